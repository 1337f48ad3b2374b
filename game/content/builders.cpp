#include "game/content/builders.h"

#include "engine/ui/canvas.h"
#include "engine/ui/on_screen_controls.h"

namespace palmgrove {

GameObject* Child(Transform& parent, const std::string& name, const Vector3& localPosition) {
  GameObject* go = CreateGameObject(name);
  go->transform().SetParent(&parent, false);
  go->transform().SetLocalPosition(localPosition);
  return go;
}

GameObject* UiChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = Child(parent, name);
  go->AddComponent<UiRect>([&](UiRect& r) {
    r.Place(anchor, position, size);
    r.pivot = anchor;
  });
  return go;
}

void AddOnScreenButtons(GameObject& parent, std::span<const OnScreenButtonSpec> buttons) {
  for (const OnScreenButtonSpec& b : buttons) {
    UiChild(parent, b.objectName, b.anchor, b.position, {b.size, b.size})
        ->AddComponent<OnScreenButton>([&](OnScreenButton& c) {
          c.controlName = b.controlName;
          c.label = b.label;
        });
  }
}

MeshRenderer* AddMesh(GameObject& go, MeshShape shape, Color color, Vector3 size, Vector3 offset) {
  return go.AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.shape = shape;
    m.color = color;
    m.size = size;
    m.offset = offset;
  });
}

}  // namespace palmgrove
