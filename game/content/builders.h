#pragma once
// Small helpers for assembling content in code, as the editor would: children at a local
// position, UI rectangles anchored in their parent, and flat-coloured meshes.

#include <span>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderers.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

GameObject* Child(Transform& parent, const std::string& name, const Vector3& localPosition = {});
inline GameObject* Child(GameObject& parent, const std::string& name, const Vector3& localPosition = {}) {
  return Child(parent.transform(), name, localPosition);
}

// A UI element whose pivot is its anchor: `position` is measured from that corner or edge.
GameObject* UiChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);
// A label in a UI child of its own.
Text* Label(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, float fontSize,
            const std::string& text = {});
// A flat-coloured image behind the element.
Image* Background(GameObject& go, Color color);
// The face colour of the interface's buttons.
inline constexpr Color kButtonColor{0.25f, 0.45f, 0.25f, 1.0f};
// A button with its caption in a child label; `caption` receives that label when asked for.
Button* CaptionedButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                        const std::string& text, Text** caption = nullptr);

// A button with a face of its own colour and its caption in the label "<name>Text".
Button* UiTextButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     const Color& face, const std::string& caption);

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
