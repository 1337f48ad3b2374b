/*
 * Resolves a UI element's rectangle by climbing to the root and applying the anchors on the way
 * back down, and combines canvas group settings from an object upwards. Nothing is cached, so each
 * call follows the current hierarchy.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"

namespace engine {

UiRect::Area UiRect::WorldArea() const {
  Area parentArea;
  const Transform* parent = transform().parent();
  // Only the direct parent is asked: if it has no UiRect, the element is laid out against the
  // whole canvas size.
  const UiRect* parentRect = parent ? parent->gameObject().GetComponent<UiRect>() : nullptr;
  if (parentRect) {
    parentArea = parentRect->WorldArea();
  } else {
    const Canvas* canvas = GetComponentInParent<Canvas>(true);
    const Vector2 size = canvas ? canvas->referenceResolution : Vector2{1280, 720};
    parentArea = {0, 0, size.x, size.y};
    if (canvas && &canvas->gameObject() == &gameObject()) return parentArea;  // the canvas itself
  }
  return AreaIn(parentArea);
}

UiRect::Area UiRect::AreaIn(const Area& parentArea) const {
  const float ax0 = parentArea.x + parentArea.width * anchorMin.x;
  const float ay0 = parentArea.y + parentArea.height * anchorMin.y;
  const float ax1 = parentArea.x + parentArea.width * anchorMax.x;
  const float ay1 = parentArea.y + parentArea.height * anchorMax.y;
  // In a parent 800 wide at x 0, anchors 0 and 1 with sizeDelta -20 give w = 780; a pivot of 0.5
  // lies at 400, so the left edge is at 10.
  const float w = (ax1 - ax0) + sizeDelta.x;
  const float h = (ay1 - ay0) + sizeDelta.y;
  const float pivotX = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  const float pivotY = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

bool GroupsAllowInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    // A disabled group is passed over entirely, its ignoreParentGroups included.
    if (!g || !g->enabled()) continue;
    if (!g->interactable) return false;
    if (g->ignoreParentGroups) break;
  }
  return true;
}

float GroupAlpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    alpha *= g->alpha;
    // The group's own alpha is already in the product: 0.5 under a parent of 0.2 gives 0.5, not
    // 0.1.
    if (g->ignoreParentGroups) break;
  }
  return alpha;
}

}  // namespace engine
