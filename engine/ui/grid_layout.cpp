/*
 * Rewrites the anchors, pivot, position and size of each child it places, so values set there by
 * hand last only until the next pass.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

void GridLayoutGroup::Arrange() {
  const int columns = std::max(1, columnCount);
  int index = 0;
  for (Transform* child : transform().children()) {
    GameObject& cell = child->gameObject();
    if (!cell.activeSelf() || cell.IsDestroyPending()) continue;
    UiRect* rect = cell.GetComponent<UiRect>();
    if (!rect) continue;
    // With 3 columns, the fifth placed child has index 4 and lands in column 1, row 1. Skipped
    // children do not advance the index, so they leave no gap.
    const int column = index % columns;
    const int row = index / columns;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->anchoredPosition = {paddingLeft + static_cast<float>(column) * (cellSize.x + spacing.x),
                              -(paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y))};
    rect->sizeDelta = cellSize;
    ++index;
  }
}

}  // namespace engine
