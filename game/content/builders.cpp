#include "game/content/builders.h"

#include "engine/ui/canvas.h"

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

Text* UiLabel(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
              const std::string& text, float fontSize) {
  return UiChild(parent, name, anchor, position, size)->AddComponent<Text>([&](Text& t) {
    t.text = text;
    t.fontSize = fontSize;
  });
}

Button* UiTextButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     const Color& face, const std::string& caption) {
  GameObject* go = UiChild(parent, name, anchor, position, size);
  go->AddComponent<Image>([&](Image& i) { i.color = face; });
  UiLabel(*go, name + "Text", {0.5f, 0.5f}, {0, 0}, size, caption, 26);
  return go->AddComponent<Button>();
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
