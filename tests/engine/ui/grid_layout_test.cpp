/*
 * Checks where a grid group places its child rects, after a frame and after direct calls to
 * Arrange.
 */
#include "engine/ui/grid_layout.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

class GridLayoutGroupTest : public testing_support::RuntimeTest {
 protected:
  GameObject* grid = CreateGameObject("Grid");
  UiRect* Cell(const char* name) {
    GameObject* go = CreateGameObject(name);
    go->transform().SetParent(&grid->transform(), false);
    // This anchor, offset and size differ from the results expected below, so a cell the group
    // missed would show.
    return go->AddComponent<UiRect>([](UiRect& r) { r.Place({0.5f, 0.5f}, {7, 7}, {30, 30}); });
  }
};

TEST_F(GridLayoutGroupTest, CellsFillRowsFromTheTopLeftSkippingHiddenAndRemovedOnes) {
  grid->AddComponent<GridLayoutGroup>([](GridLayoutGroup& g) {
    g.cellSize = {100, 50};
    g.spacing = {10, 6};
    g.paddingLeft = 8;
    g.paddingTop = 4;
    g.columnCount = 2;
  });
  UiRect* a = Cell("A");
  UiRect* hidden = Cell("Hidden");
  UiRect* b = Cell("B");
  UiRect* removed = Cell("Removed");
  UiRect* c = Cell("C");
  hidden->gameObject().SetActive(false);
  Step();
  // x is 8 + column * 110 and y is -(4 + row * 56), so B in column 1 of row 0 lands at (118, -4).
  // The hidden cell takes no slot.
  EXPECT_EQ(a->anchoredPosition, Vector2(8, -4));
  EXPECT_EQ(b->anchoredPosition, Vector2(118, -4));
  EXPECT_EQ(removed->anchoredPosition, Vector2(8, -60));
  EXPECT_EQ(c->anchoredPosition, Vector2(118, -60));
  EXPECT_EQ(c->sizeDelta, Vector2(100, 50));
  EXPECT_EQ(a->anchorMin, Vector2(0, 1));
  EXPECT_EQ(a->pivot, Vector2(0, 1));

  Destroy(&removed->gameObject());
  // No frame has run since Destroy, so Arrange itself must pass over the removed cell; C moves to
  // column 0 of row 1.
  grid->GetComponent<GridLayoutGroup>()->Arrange();
  EXPECT_EQ(c->anchoredPosition, Vector2(8, -60));

  // A column count below one lays out a single column.
  grid->GetComponent<GridLayoutGroup>()->columnCount = 0;
  grid->GetComponent<GridLayoutGroup>()->Arrange();
  EXPECT_EQ(b->anchoredPosition, Vector2(8, -60));
}

}  // namespace
