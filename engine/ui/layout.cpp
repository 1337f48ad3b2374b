/*
 * Changes only the vertical anchors, pivot and position of the children; their sizes and
 * horizontal placement stay as they were.
 */
#include "engine/ui/layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

void VerticalLayoutGroup::Arrange() {
  float y = -paddingTop;
  for (Transform* child : transform().children()) {
    GameObject& row = child->gameObject();
    if (!row.activeSelf() || row.IsDestroyPending()) continue;
    UiRect* rect = row.GetComponent<UiRect>();
    if (!rect) continue;
    rect->anchorMin.y = rect->anchorMax.y = 1;
    rect->pivot.y = 1;
    rect->anchoredPosition.y = y;
    // Without padding, heights 40 and 30 and spacing 5 put the next rows at -45 and -80.
    y -= rect->sizeDelta.y + spacing;
  }
}

}  // namespace engine
