#pragma once
// Small helpers for assembling content in code, as the editor would: children at a local
// position, UI rectangles anchored in their parent, and flat-coloured meshes.

#include <span>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderers.h"
#include "game/engine_aliases.h"

namespace palmgrove {

GameObject* Child(Transform& parent, const std::string& name, const Vector3& localPosition = {});
inline GameObject* Child(GameObject& parent, const std::string& name, const Vector3& localPosition = {}) {
  return Child(parent.transform(), name, localPosition);
}

// A UI element whose pivot is its anchor: `position` is measured from that corner or edge.
GameObject* UiChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);

// Square on-screen buttons of the controls layer, each placed as UiChild places it.
struct OnScreenButtonSpec {
  std::string objectName;
  const char* controlName;
  const char* label;
  Vector2 anchor;
  Vector2 position;
  float size;
};
void AddOnScreenButtons(GameObject& parent, std::span<const OnScreenButtonSpec> buttons);

MeshRenderer* AddMesh(GameObject& go, MeshShape shape, Color color, Vector3 size, Vector3 offset = {});

}  // namespace palmgrove
