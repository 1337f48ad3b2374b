/*
 * Checks how a vertical group stacks its child rows, after a frame and after a direct call to
 * Arrange.
 */
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

class VerticalLayoutGroupTest : public testing_support::RuntimeTest {
 protected:
  GameObject* list = CreateGameObject("List");
  UiRect* Row(const char* name, float height) {
    GameObject* go = CreateGameObject(name);
    go->transform().SetParent(&list->transform(), false);
    return go->AddComponent<UiRect>([height](UiRect& r) { r.Place({0.5f, 0.5f}, {12, 40}, {200, height}); });
  }
};

TEST_F(VerticalLayoutGroupTest, RowsStackFromTheTopInChildOrderSkippingHiddenAndRemovedOnes) {
  list->AddComponent<VerticalLayoutGroup>([](VerticalLayoutGroup& l) {
    l.paddingTop = 10;
    l.spacing = 4;
  });
  UiRect* a = Row("A", 60);
  UiRect* hidden = Row("Hidden", 500);
  UiRect* b = Row("B", 30);
  UiRect* removed = Row("Removed", 500);
  UiRect* c = Row("C", 20);
  hidden->gameObject().SetActive(false);
  Step();
  EXPECT_EQ(a->anchoredPosition.y, -10);
  // A row starts below the top padding, the heights of the shown rows before it and one spacing
  // for each of them: B at 10 + 60 + 4 = 74, C at 108 + 500 + 4 = 612.
  EXPECT_EQ(b->anchoredPosition.y, -74);
  EXPECT_EQ(removed->anchoredPosition.y, -108);
  EXPECT_EQ(c->anchoredPosition.y, -612);
  EXPECT_EQ(a->anchorMin.y, 1);
  EXPECT_EQ(a->pivot.y, 1);
  EXPECT_EQ(a->anchoredPosition.x, 12);  // across the list nothing changes

  Destroy(&removed->gameObject());
  // No frame has run since Destroy, yet the row must already be left out, so C takes over its
  // place at 108.
  list->GetComponent<VerticalLayoutGroup>()->Arrange();
  EXPECT_EQ(c->anchoredPosition.y, -108);
}

}  // namespace
