#pragma once
// The root of a UI tree, and the rectangle every UI element is laid out in.

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Behaviour {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // Screen canvases are laid out at this size and scaled to the window.
  Vector2 referenceResolution{1280, 720};
  // World canvases: metres per UI unit.
  float worldScale = 0.01f;
};

// A screen rectangle relative to the parent's, as the platform's rect transform: anchors (0..1
// of the parent), pivot, position of the pivot from the anchor point, and size beyond the
// anchors' span. Units are those of the canvas's reference resolution.
class UiRect : public Behaviour {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  struct Area {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left origin
    bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
  };
  // This element's area in canvas units, from the canvas down.
  Area WorldArea() const;
  // This element's area laid out in its parent's area (canvas units).
  Area AreaIn(const Area& parentArea) const;

  // Convenience for content: a rect at `position` (pivot from the anchor) of `size`.
  void Place(Vector2 anchor, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
  }
  // Fills the parent.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
  }
};

// Fades and locks a UI subtree.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// True when every canvas group above (and on) the object lets it be clicked.
bool GroupsAllowInteraction(const GameObject& object);
// The product of the canvas groups' alphas above (and on) the object.
float GroupAlpha(const GameObject& object);

}  // namespace engine
