/*
 * Builds game objects in code for the world and the interface. Child creates and parents an
 * object, UiChild adds a UiRect to it, and the label and button helpers build on UiChild. Each
 * helper returns the object or component it made, except AddOnScreenButtons, so callers can go on
 * configuring it.
 */
#include "game/content/builders.h"

#include "engine/ui/canvas.h"
#include "engine/ui/on_screen_controls.h"

namespace palmgrove {

GameObject* Child(Transform& parent, const std::string& name, const Vector3& localPosition) {
  GameObject* go = CreateGameObject(name);
  // Parented first, so that the position set next is relative to the parent.
  go->transform().SetParent(&parent, false);
  go->transform().SetLocalPosition(localPosition);
  return go;
}

GameObject* UiChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = Child(parent, name);
  go->AddComponent<UiRect>([&](UiRect& r) {
    r.Place(anchor, position, size);
    // With the anchor {0.5, 0.5} and position {0, 0}, as the captions below use, the element sits
    // centred in its parent.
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

Text* Label(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, float fontSize,
            const std::string& text) {
  return UiChild(parent, name, anchor, position, size)->AddComponent<Text>([&](Text& t) {
    t.fontSize = fontSize;
    t.text = text;
  });
}

Image* Background(GameObject& go, Color color) {
  return go.AddComponent<Image>([&](Image& i) { i.color = color; });
}

Button* CaptionedButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                        const std::string& text, Text** caption) {
  GameObject* go = UiChild(parent, name, anchor, position, size);
  Background(*go, kButtonColor);
  Button* button = go->AddComponent<Button>();
  // The caption is a centred child as large as the button. A button named "Play" gets the child
  // "PlayLabel", where UiTextButton would name it "PlayText".
  Text* label = Label(*go, name + "Label", {0.5f, 0.5f}, {0, 0}, size, 24, text);
  if (caption) *caption = label;
  return button;
}

Button* UiTextButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     const Color& face, const std::string& caption) {
  GameObject* go = UiChild(parent, name, anchor, position, size);
  Background(*go, face);
  Label(*go, name + "Text", {0.5f, 0.5f}, {0, 0}, size, 26, caption);
  return go->AddComponent<Button>();
}

// Size and offset are set on the renderer; the object's transform is left as it was.
MeshRenderer* AddMesh(GameObject& go, MeshShape shape, Color color, Vector3 size, Vector3 offset) {
  return go.AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.shape = shape;
    m.color = color;
    m.size = size;
    m.offset = offset;
  });
}

}  // namespace palmgrove
