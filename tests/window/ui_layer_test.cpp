// The UI layer without a display: canvases drawn into Dear ImGui's draw lists and the pointer
// sent to what was drawn. The layer keeps what each object is made of between frames; a change
// to an object (a component added, a canvas group switched, a new parent) shows in the next frame.

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "engine/window/ui_layer.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;

class UiLayerTest : public testing_support::RuntimeTest {
 protected:
  UiLayerTest() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    io.DeltaTime = 1.0f / 60.0f;
    ui_.LoadFonts();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    canvas_ = CreateGameObject("Canvas");
    canvas_->AddComponent<Canvas>();
  }
  ~UiLayerTest() override { ImGui::DestroyContext(); }

  void Frame() {
    Step();
    ImGui::NewFrame();
    ui_.Draw(1280, 720, ViewProjection{});
    ImGui::EndFrame();
  }
  // A click at a point of the canvas (origin bottom left): whether the UI took it.
  bool ClickAt(float x, float y) {
    const bool taken = ui_.PointerDown(-1, x, 720 - y);
    ui_.PointerUp(-1, x, 720 - y);
    return taken;
  }
  GameObject* Element(const char* name, GameObject& parent, Vector2 position, Vector2 size) {
    GameObject* go = CreateGameObject(name);
    go->transform().SetParent(&parent.transform(), false);
    go->AddComponent<UiRect>([&](UiRect& r) {
      r.Place({0, 0}, position, size);
      r.pivot = {0, 0};
    });
    return go;
  }

  UiLayer ui_;
  GameObject* canvas_ = nullptr;
};

TEST_F(UiLayerTest, ClicksReachWhatIsDrawnAsItIsNow) {
  GameObject* panel = Element("Panel", *canvas_, {100, 100}, {300, 200});
  GameObject* face = Element("Face", *panel, {20, 20}, {100, 60});
  face->AddComponent<Image>();
  Frame();
  EXPECT_TRUE(ClickAt(150, 150)) << "an image blocks the pointer";
  EXPECT_FALSE(ClickAt(600, 600));

  // A button added to the drawn object takes the clicks from the next frame on.
  auto* button = face->AddComponent<Button>();
  Frame();
  EXPECT_TRUE(ClickAt(150, 150));
  EXPECT_EQ(button->clickCount, 1);

  // A canvas group above that lets the pointer through, then one that fades the panel out.
  auto* group = panel->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Frame();
  EXPECT_FALSE(ClickAt(150, 150));
  group->blocksRaycasts = true;
  group->alpha = 0;
  Frame();
  EXPECT_FALSE(ClickAt(150, 150)) << "nothing of an invisible panel is drawn";
  group->alpha = 1;
  group->interactable = false;
  Frame();
  EXPECT_TRUE(ClickAt(150, 150));
  EXPECT_EQ(button->clickCount, 1) << "a group that forbids interaction keeps the button from clicking";
  group->interactable = true;

  // Moved under another panel, the face is laid out in that panel's area.
  GameObject* other = Element("Other", *canvas_, {700, 300}, {300, 200});
  face->transform().SetParent(&other->transform(), false);
  Frame();
  EXPECT_FALSE(ClickAt(150, 150));
  EXPECT_TRUE(ClickAt(750, 350));
  EXPECT_EQ(button->clickCount, 2);

  // A destroyed object is gone from the pointer's reach; a new one in its place is reached.
  Destroy(face);
  Frame();
  EXPECT_FALSE(ClickAt(750, 350));
  auto* replacement = Element("Replacement", *other, {20, 20}, {100, 60})->AddComponent<Button>();
  Frame();
  EXPECT_TRUE(ClickAt(750, 350));
  EXPECT_EQ(replacement->clickCount, 1);
}

// A label inside a button hands its clicks to the button, the nearest clickable above it.
TEST_F(UiLayerTest, ALabelInsideAButtonClicksTheButton) {
  GameObject* buttonObject = Element("Beli", *canvas_, {100, 100}, {200, 80});
  auto* button = buttonObject->AddComponent<Button>();
  GameObject* caption = Element("BeliLabel", *buttonObject, {0, 0}, {200, 80});
  caption->AddComponent<Image>();
  caption->AddComponent<Text>([](Text& t) { t.text = "Beli"; });
  Frame();
  EXPECT_TRUE(ClickAt(200, 140));
  EXPECT_EQ(button->clickCount, 1);
}

}  // namespace
