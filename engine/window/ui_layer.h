#pragma once
// The UI as the window shows it: every active canvas drawn through Dear ImGui's draw lists
// (screen canvases scaled from their reference resolution to the window, world canvases and
// 3D labels projected through the camera), the immediate labels over everything, and the
// pointer routed to what it went down on. What a pointer can reach is what was drawn last.

#include <imgui.h>

#include <array>
#include <map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/window/scene_renderer.h"
#include "engine/window/sprite_textures.h"

namespace engine {

class Canvas;
class Dropdown;
class OnScreenControl;
class Slider;

// How canvas units (origin bottom left) land on the window (pixels, origin top left).
struct CanvasMapping {
  bool world = false;
  float scaleX = 1, scaleY = 1, windowHeight = 0;  // screen canvases
  Vector3 origin, right, up;                       // world canvases: a canvas unit in metres
  const ViewProjection* view = nullptr;
  bool Map(Vector2 canvasPoint, ImVec2& out) const;
  // Back from window pixels to canvas units (screen canvases).
  Vector2 Unmap(ImVec2 screen) const;
  // Pixels per canvas unit, for text.
  float TextScale(Vector2 at) const;
};

class UiLayer {
 public:
  // Loads the label font (a system TrueType font where one is found).
  void LoadFonts();
  // Draws this frame's UI into the ImGui frame and records what the pointer can reach.
  void Draw(int windowWidth, int windowHeight, const ViewProjection& view);

  // The pointer (mouse: id -1; fingers: their id) in window pixels, origin top left. Down and
  // up return whether the UI took the pointer, so the game does not see it.
  bool PointerDown(long long pointer, float x, float y);
  void PointerMove(long long pointer, float x, float y);
  bool PointerUp(long long pointer, float x, float y);
  void SetHover(float x, float y) { hover_ = ImVec2(x, y); }
  // Frees the images' textures while the GL context still exists.
  void ReleaseTextures() { sprites_.Release(); }

 private:
  enum class Kind { Blocker, Click, Slider, Dropdown, DropdownOption, Control };
  struct Region {
    std::array<ImVec2, 4> quad;  // bottom left, bottom right, top right, top left
    Ref<GameObject> object;      // what handles the pointer (or blocks it)
    Kind kind = Kind::Blocker;
    int option = -1;
    CanvasMapping mapping;
  };
  struct Press {
    Ref<GameObject> object;
    Kind kind = Kind::Blocker;
    int option = -1;
    CanvasMapping mapping;
    Region region;
  };

  void DrawCanvas(const Canvas& canvas, const CanvasMapping& mapping);
  void DrawElement(const GameObject& go, const CanvasMapping& mapping, float alpha);
  void DrawOpenDropdown();
  void DrawTextMeshes(const ViewProjection& view, float windowHeight);
  void DrawGuiLabels();
  void DrawText(const std::string& text, bool rich, int maxVisible, float fontSize, const Color& colour, ImVec2 centre,
                float width, float pixelsPerUnit, float alpha, bool leftAligned = false, float topAlignedHeight = 0);
  void AddRegion(const std::array<ImVec2, 4>& quad, const GameObject& handler, Kind kind, const CanvasMapping& m,
                 int option = -1);
  const Region* HitTest(ImVec2 p) const;
  void SetSlider(Slider& slider, const Region& region, ImVec2 p);

  ImDrawList* draw_ = nullptr;
  ImFont* font_ = nullptr;
  std::vector<Region> regions_;
  std::map<long long, Press> presses_;
  Ref<Dropdown> openDropdown_;
  std::array<ImVec2, 4> openDropdownQuad_{};
  float openDropdownScale_ = 1;
  ImVec2 hover_{-1, -1};
  SpriteTextures sprites_;
};

}  // namespace engine
