#pragma once
// The UI as the window shows it: every active canvas drawn through Dear ImGui's draw lists
// (screen canvases scaled from their reference resolution to the window, world canvases and
// 3D labels projected through the camera, the labels hidden by what stands in front of them in
// the 3D view), the immediate labels over everything, and the
// pointer routed to what it went down on. What a pointer can reach is what was drawn last.
// Each object's UI parts are found once and kept, and each text is laid out once and kept, so a
// frame walks the canvases without searching components or re-measuring unchanged text.

#include <imgui.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/canvas.h"
#include "engine/window/scene_renderer.h"
#include "engine/window/sprite_textures.h"

namespace engine {

class Camera;
class Dropdown;
class Image;
class OnScreenControl;
class Selectable;
class Slider;
class Text;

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

  // A text laid out in lines of coloured pieces, kept and drawn again while what it was laid
  // out from stays the same.
  struct TextLayout {
    struct Piece {
      std::string text;
      float size = 0;
      ImU32 colour = 0;
      float width = 0;
    };
    struct Line {
      std::vector<Piece> pieces;
      float width = 0, height = 0;
    };
    std::string text;
    bool rich = false;
    int maxVisible = -1;
    float fontSize = 0, width = 0, pixelsPerUnit = 0, alpha = 0;
    Color colour;
    bool valid = false;
    std::vector<Line> lines;
    float height = 0;
  };

  enum class Widget { None, Plain, Slider, Toggle, Dropdown, InputField };
  enum class ControlShape { None, Stick, Pad, Button };
  // What one object is made of for the UI, found once and used every frame while the object
  // keeps its components and its parent (no component search or cast per frame).
  struct ElementView {
    Ref<GameObject> object;
    std::size_t componentCount = 0;
    const Transform* parent = nullptr;
    Ref<UiRect> rect;
    Ref<Image> image;
    Ref<Text> text;
    Ref<CanvasGroup> group;
    Ref<Canvas> canvas;
    Ref<Selectable> selectable;
    Widget widget = Widget::None;
    Ref<OnScreenControl> control;
    ControlShape shape = ControlShape::None;
    bool clickTarget = false;
    std::uint64_t seen = 0;
    TextLayout textLayout;    // the Text's
    TextLayout widgetLayout;  // a widget's own text, a control's label, a text mesh
  };
  // What the objects above pass down to the ones below while a canvas is walked.
  struct Inherited {
    UiRect::Area area;        // the element's own area (its parent's when it has no rect)
    UiRect::Area canvasArea;  // the nearest canvas's, for children of objects without a rect
    bool hasRect = false;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    const GameObject* control = nullptr;  // the nearest handlers of the pointer at or above
    const GameObject* slider = nullptr;
    const GameObject* dropdown = nullptr;
    const GameObject* click = nullptr;
  };
  struct Visit {
    const GameObject* object;
    Inherited from;  // the parent's
  };

  ElementView& ViewOf(const GameObject& go);
  static void Describe(ElementView& view, const GameObject& go);
  static Inherited Inherit(const ElementView& view, const Inherited& parent);
  void PruneViews();
  void DrawCanvas(const Canvas& canvas, const CanvasMapping& mapping);
  void DrawElement(ElementView& view, const Inherited& at, const CanvasMapping& mapping);
  void DrawOpenDropdown();
  void DrawTextMeshes(const Camera* camera, const ViewProjection& view, float windowHeight);
  void DrawGuiLabels();
  void DrawText(TextLayout& layout, const std::string& text, bool rich, int maxVisible, float fontSize,
                const Color& colour, ImVec2 centre, float width, float pixelsPerUnit, float alpha,
                bool leftAligned = false, float topAlignedHeight = 0);
  void LayOut(TextLayout& layout);
  // The layout of a text, made again only when what it is laid out from changed.
  const TextLayout& LayOutOnce(TextLayout& layout, const std::string& text, bool rich, int maxVisible, float fontSize,
                               const Color& colour, float width, float pixelsPerUnit, float alpha);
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
  std::unordered_map<const GameObject*, ElementView> views_;
  std::vector<Visit> stack_;
  std::vector<const Canvas*> canvases_;
  TextLayout scratchLayout_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
