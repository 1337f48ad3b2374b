/*
 * Draws the game's UI into ImGui's draw lists each frame and answers pointer events from what was
 * drawn. Draw goes from back to front: text meshes, canvases, the open dropdown, then labels.
 * Canvas elements and dropdown rows leave hit regions as they are drawn, and the pointer methods
 * search these from the last backwards, so the topmost one wins. Pointer calls between frames
 * therefore work on the latest Draw's regions. Component lookups and laid-out text are cached per
 * object. Canvas units count up from the bottom left, window pixels down from the top left, and
 * CanvasMapping converts between them.
 */
#include "engine/window/ui_layer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "engine/core/runtime.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui_label.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "engine/window/gl.h"
#include "engine/window/rich_text.h"

namespace engine {

namespace {

// The size at which glyphs are rasterised into the atlas. Text drawn at other sizes is scaled from
// it, so much larger text looks softer.
constexpr float kFontPixels = 40;

// Rounds to the nearest byte, so 0.5 becomes 128. Clamping lets callers pass brightened values,
// such as an alpha multiplied by 1.8, without overflow into the next channel.
ImU32 ToU32(const Color& c, float alpha = 1) {
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Positive or negative depending on the side of the line from o to a on which b lies, and zero on
// the line itself.
float Cross(ImVec2 o, ImVec2 a, ImVec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// A point is inside a convex quad when it lies on the same side of all four edges. Either winding
// is accepted, which matters for world canvases seen from behind, and points on an edge count as
// inside.
bool InQuad(const std::array<ImVec2, 4>& q, ImVec2 p) {
  bool anyPositive = false, anyNegative = false;
  for (std::size_t i = 0; i < 4; ++i) {
    const float c = Cross(q[i], q[(i + 1) % 4], p);
    anyPositive = anyPositive || c > 0;
    anyNegative = anyNegative || c < 0;
  }
  return !(anyPositive && anyNegative);
}

// Zero-width joiners and emoji variation selectors have no glyph of their own.
std::string WithoutInvisibleMarks(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The marks are three bytes long in UTF-8. The test on i + 2 keeps a sequence cut off at the
    // end from being read past it, and the loop's own step skips the third byte.
    if (i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xEF && static_cast<unsigned char>(s[i + 1]) == 0xB8 &&
        (static_cast<unsigned char>(s[i + 2]) & 0xF0) == 0x80) {
      i += 2;  // U+FE00..U+FE0F
      continue;
    }
    if (i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        static_cast<unsigned char>(s[i + 2]) == 0x8D) {
      i += 2;  // U+200D
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace

// On screen canvases this is a scale and a flip: with both scales 2 and a window 1080 high, (100,
// 100) maps to (200, 880). World canvases go through the camera, and the call fails for a point
// behind it.
bool CanvasMapping::Map(Vector2 p, ImVec2& out) const {
  if (!world) {
    out = ImVec2(p.x * scaleX, windowHeight - p.y * scaleY);
    return true;
  }
  const Vector3 w = origin + right * p.x + up * p.y;
  float x = 0, y = 0, depth = 0;
  if (!view || !view->ToScreen(w, windowHeight, x, y, depth)) return false;
  out = ImVec2(x, y);
  return true;
}

// Inverts the screen mapping. World canvases have no inverse here and give (0, 0), as does an axis
// whose scale is zero.
Vector2 CanvasMapping::Unmap(ImVec2 s) const {
  if (world) return {};
  return {scaleX > 0 ? s.x / scaleX : 0, scaleY > 0 ? (windowHeight - s.y) / scaleY : 0};
}

// Window pixels per canvas unit. Screen canvases take the smaller axis so that text is not
// stretched past its box. On world canvases one unit upwards is projected and measured, so the
// result depends on the place, and is 0 where that cannot be projected.
float CanvasMapping::TextScale(Vector2 at) const {
  if (!world) return std::min(scaleX, scaleY);
  ImVec2 a, b;
  if (!Map(at, a) || !Map({at.x, at.y + 1}, b)) return 0;
  return std::hypot(b.x - a.x, b.y - a.y);
}

void UiLayer::LoadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  // Latin with its accents, punctuation, currency, arrows and the symbol blocks the game's
  // texts use (warning signs, check marks, stars).
  static const ImWchar ranges[] = {0x0020, 0x024F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0x2190, 0x21FF,
                                   0x2300, 0x23FF, 0x25A0, 0x25FF, 0x2600, 0x27BF, 0};
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"};
  for (const char* path : candidates) {
    // The overload with an error code does not throw, so an unreadable path just moves on to the
    // next candidate.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    // ImGui keeps the pointer to the ranges until the atlas is built, which is why the array is
    // static. Characters outside these ranges have no glyph.
    font_ = io.Fonts->AddFontFromFileTTF(path, kFontPixels, nullptr, ranges);
    if (font_) return;
  }
  ImFontConfig config;
  config.SizePixels = 13;
  // The built-in font is the last resort, so text still appears on machines that have neither
  // file.
  font_ = io.Fonts->AddFontDefault(&config);
}

// Regions must be added in drawing order, since HitTest takes a later one to lie on top. The
// handler may be an ancestor of the element that the quad belongs to.
void UiLayer::AddRegion(const std::array<ImVec2, 4>& quad, const GameObject& handler, Kind kind, const CanvasMapping& m,
                        int option) {
  regions_.push_back(Region{quad, Ref<GameObject>(const_cast<GameObject*>(&handler)), kind, option, m});
}

// Regions whose object was destroyed since the last Draw are passed over. The pointer returned
// refers into regions_, so it must not be kept beyond the next Draw.
const UiLayer::Region* UiLayer::HitTest(ImVec2 p) const {
  for (auto it = regions_.rbegin(); it != regions_.rend(); ++it) {
    if (it->object && InQuad(it->quad, p)) return &*it;
  }
  return nullptr;
}

void UiLayer::Draw(int windowWidth, int windowHeight, const ViewProjection& view) {
  draw_ = ImGui::GetBackgroundDrawList();
  regions_.clear();
  ++frame_;
  const float height = static_cast<float>(windowHeight);
  const Camera* camera = Camera::main();

  DrawTextMeshes(camera, view, height);

  // Canvases: the world's from far to near, then the screen's by sorting order.
  canvases_.clear();
  for (const Canvas* c : Runtime::Current().scene().FindObjectsOfType<Canvas>()) {
    if (!c->enabled()) continue;
    const Transform* parent = c->transform().parent();
    // DrawCanvas walks the whole tree below a canvas, so a nested one listed here would be drawn
    // twice.
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;  // drawn with its root
    canvases_.push_back(c);
  }
  const Vector3 eye = camera ? camera->transform().position() : Vector3{};
  // Screen canvases come after the world's and so cover them. The sort is stable, which keeps
  // canvases with equal order from swapping places between frames.
  std::stable_sort(canvases_.begin(), canvases_.end(), [&](const Canvas* a, const Canvas* b) {
    const bool aWorld = a->renderMode == CanvasRenderMode::WorldSpace;
    const bool bWorld = b->renderMode == CanvasRenderMode::WorldSpace;
    if (aWorld != bWorld) return aWorld;
    if (aWorld) {
      return Vector3::Distance(a->transform().position(), eye) > Vector3::Distance(b->transform().position(), eye);
    }
    return a->sortingOrder < b->sortingOrder;
  });
  for (const Canvas* c : canvases_) {
    CanvasMapping m;
    m.windowHeight = height;
    // Keeps the divisions below away from zero when a canvas has no usable reference size.
    const Vector2 ref{std::max(1.0f, c->referenceResolution.x), std::max(1.0f, c->referenceResolution.y)};
    if (c->renderMode == CanvasRenderMode::WorldSpace) {
      if (!view.valid) continue;
      const Transform& t = c->transform();
      const Vector3 scale = t.lossyScale();
      m.world = true;
      m.view = &view;
      // right and up become the world length of one canvas unit. With a world scale of 0.01 and a
      // reference of 800 by 600, a unit is 0.01 and the origin lies 4 to the left of the transform
      // and 3 below it, which centres the canvas there.
      m.right = t.right() * (c->worldScale * scale.x);
      m.up = t.up() * (c->worldScale * scale.y);
      m.origin = t.position() - m.right * (ref.x * 0.5f) - m.up * (ref.y * 0.5f);
    } else {
      // The axes scale separately, so the reference area fills the window at any shape. A 1920 by
      // 1080 window over 1280 by 720 gives 1.5 for both.
      m.scaleX = static_cast<float>(windowWidth) / ref.x;
      m.scaleY = height / ref.y;
    }
    DrawCanvas(*c, m);
  }
  // Runs after the canvases, because they record where the dropdown's box lies this frame, and
  // because the list and its regions must end up on top of them.
  DrawOpenDropdown();
  DrawGuiLabels();
  PruneViews();
}

// Stamps the view with the current frame, which keeps PruneViews from dropping it. A rebuilt view
// also loses its laid-out text.
UiLayer::ElementView& UiLayer::ViewOf(const GameObject& go) {
  ElementView& view = views_[&go];
  const Transform* parent = go.transform().parent();
  // A view made for another object at this address, or for this one before it gained or lost a
  // component or moved to another parent, is made afresh.
  if (view.object.get() != &go || view.componentCount != go.components().size() || view.parent != parent) {
    view = ElementView{};
    Describe(view, go);
  }
  view.seen = frame_;
  return view;
}

// Casts every component once and keeps the first of each kind, so that drawing needs no type
// lookups per frame. The component count and the parent are recorded for ViewOf to notice changes.
void UiLayer::Describe(ElementView& view, const GameObject& go) {
  view.object = const_cast<GameObject*>(&go);
  view.componentCount = go.components().size();
  view.parent = go.transform().parent();
  for (const auto& owned : go.components()) {
    Component* c = owned.get();
    if (auto* rect = dynamic_cast<UiRect*>(c); rect && !view.rect) view.rect = rect;
    if (auto* image = dynamic_cast<Image*>(c); image && !view.image) view.image = image;
    if (auto* text = dynamic_cast<Text*>(c); text && !view.text) view.text = text;
    if (auto* group = dynamic_cast<CanvasGroup*>(c); group && !view.group) view.group = group;
    if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && !view.canvas) view.canvas = canvas;
    if (dynamic_cast<PointerClickTarget*>(c)) view.clickTarget = true;
    if (auto* selectable = dynamic_cast<Selectable*>(c); selectable && !view.selectable) {
      view.selectable = selectable;
      // The kind is taken from the very component stored as selectable, which is what permits the
      // static casts in DrawElement.
      view.widget = dynamic_cast<Slider*>(c)       ? Widget::Slider
                    : dynamic_cast<Toggle*>(c)     ? Widget::Toggle
                    : dynamic_cast<Dropdown*>(c)   ? Widget::Dropdown
                    : dynamic_cast<InputField*>(c) ? Widget::InputField
                                                   : Widget::Plain;
    }
    if (auto* control = dynamic_cast<OnScreenControl*>(c); control && !view.control) {
      view.control = control;
      view.shape = dynamic_cast<OnScreenStick*>(c)      ? ControlShape::Stick
                   : dynamic_cast<OnScreenTouchPad*>(c) ? ControlShape::Pad
                                                        : ControlShape::Button;
    }
  }
}

void UiLayer::PruneViews() {
  // Views of objects not drawn for a while are let go (destroyed or hidden objects).
  constexpr std::uint64_t kKeepFrames = 600;
  // Sweeps once every 600 frames and drops views unseen for more than 600. A view last used in
  // frame 610 passes the sweep at 1200 and goes at 1800.
  if (frame_ % kKeepFrames != 0) return;
  std::erase_if(views_, [this](const auto& entry) { return entry.second.seen + kKeepFrames < frame_; });
}

// Works out what an element hands down: its area, its group state and the nearest object of each
// handler kind. The parent's state comes in by reference and is copied, so siblings do not affect
// each other.
UiLayer::Inherited UiLayer::Inherit(const ElementView& view, const Inherited& parent) {
  Inherited at = parent;
  const GameObject& go = *view.object;
  if (const Canvas* canvas = view.canvas.get()) {
    at.canvasArea = {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
  }
  // Laid out as UiRect::WorldArea lays it out; without a rect an element fills its parent's.
  if (const UiRect* rect = view.rect.get()) {
    if (parent.hasRect) {
      at.area = rect->AreaIn(parent.area);
    } else {
      at.area = view.canvas ? at.canvasArea : rect->AreaIn(at.canvasArea);
    }
    at.hasRect = true;
  } else {
    at.area = parent.hasRect ? parent.area : at.canvasArea;
    at.hasRect = false;
  }
  if (const CanvasGroup* g = view.group.get(); g && g->enabled()) {
    // A group alpha of 0.5 under a parent at 0.5 gives 0.25. If the group ignores its parents, the
    // last line of this block puts it back to 0.5.
    at.alpha *= g->alpha;
    at.interactable = g->ignoreParentGroups ? g->interactable : at.interactable && g->interactable;
    at.blocksRaycasts = g->ignoreParentGroups ? g->blocksRaycasts : at.blocksRaycasts && g->blocksRaycasts;
    if (g->ignoreParentGroups) at.alpha = g->alpha;
  }
  // An element with a handler of its own replaces the inherited one of that kind, so the nearest
  // ancestor wins within a kind.
  if (view.control) at.control = &go;
  if (view.widget == Widget::Slider) at.slider = &go;
  if (view.widget == Widget::Dropdown) at.dropdown = &go;
  if (view.clickTarget) at.click = &go;
  return at;
}

// Walks the tree parent first with its own stack instead of recursion. Each entry carries the
// state inherited from its parent, so no second walk up the tree is needed.
void UiLayer::DrawCanvas(const Canvas& canvas, const CanvasMapping& mapping) {
  Inherited root;
  root.canvasArea = {0, 0, canvas.referenceResolution.x, canvas.referenceResolution.y};
  root.area = root.canvasArea;
  stack_.clear();
  stack_.push_back(Visit{&canvas.gameObject(), root});
  while (!stack_.empty()) {
    // Copied, because popping it and pushing the children may overwrite or move the stack's
    // storage.
    const Visit visit = stack_.back();
    stack_.pop_back();
    const GameObject* go = visit.object;
    // Skips the children along with the object, as they are pushed further down.
    if (!go->activeInHierarchy() || go->IsDestroyPending()) continue;
    ElementView& view = ViewOf(*go);
    const Inherited at = Inherit(view, visit.from);
    // An invisible element leaves no region either, but its children are still visited: one whose
    // group ignores its parents can be visible again.
    if (at.alpha > 0.001f) DrawElement(view, at, mapping);
    // Children in order, the later ones on top.
    const auto& children = go->transform().children();
    // The stack returns the last entry first, so pushing in reverse makes the first child come out
    // first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack_.push_back(Visit{&(*it)->gameObject(), at});
  }
}

// Paints from back to front: image, widget parts, on-screen control, text. The hit region is added
// last. An element with none of these four leaves no region, and one with a corner behind the
// camera is left out whole.
void UiLayer::DrawElement(ElementView& view, const Inherited& at, const CanvasMapping& m) {
  const GameObject& go = *view.object;
  // A disabled image or label is neither drawn nor in the pointer's way.
  const Image* image = view.image.get();
  if (image && !image->enabled()) image = nullptr;
  Text* text = view.text.get();
  if (text && !text->enabled()) text = nullptr;
  const Selectable* selectable = view.selectable.get();
  const OnScreenControl* control = view.control.get();
  if (!image && !text && !selectable && !control) return;
  const float alpha = at.alpha;
  const UiRect::Area& area = at.area;

  auto quadOf = [&](float x0, float y0, float x1, float y1, std::array<ImVec2, 4>& q) {
    // The corners run bottom left, bottom right, top right, top left. The image coordinates, the
    // boxes, the dropdown list and SetSlider all depend on that order.
    return m.Map({x0, y0}, q[0]) && m.Map({x1, y0}, q[1]) && m.Map({x1, y1}, q[2]) && m.Map({x0, y1}, q[3]);
  };
  std::array<ImVec2, 4> quad;
  if (!quadOf(area.x, area.y, area.x + area.width, area.y + area.height, quad)) return;
  const Vector2 centreUnits{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
  ImVec2 centre;
  m.Map(centreUnits, centre);
  const float unit = m.TextScale(centreUnits);
  auto fill = [&](const std::array<ImVec2, 4>& q, ImU32 col) { draw_->AddQuadFilled(q[0], q[1], q[2], q[3], col); };

  // Pointer feedback: a little lighter under the mouse, darker while held.
  bool pressed = false;
  // Several pointers can be down at once, and any of them holding this object counts.
  for (const auto& [id, press] : presses_) pressed = pressed || press.object.get() == &go;
  const bool hovered = InQuad(quad, hover_);
  // The widget's own flag, its enabled state and the groups above it must all agree.
  const bool interactable = selectable && selectable->interactable && selectable->isActiveAndEnabled() && at.interactable;
  Color tint = Color::white();
  if (selectable) {
    tint = interactable ? selectable->normalColor : selectable->disabledColor;
    // Multiplying darkens whatever colour the widget has. Pressed takes precedence over hovered,
    // so the two factors are not combined.
    if (interactable && pressed) tint = Multiply(tint, {0.78f, 0.78f, 0.78f, 1});
    if (interactable && hovered && !pressed) tint = Multiply(tint, {0.92f, 0.92f, 0.92f, 1});
  }
  if (image) {
    const Color c = Multiply(image->color, tint);
    const ImU32 col = ToU32(c, alpha);
    const float amount = image->type == ImageType::Filled ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
    const GLuint texture = sprites_.Get(image->sprite);
    // The texture is used for complete images. Partly filled ones take one of the plain colour
    // branches below.
    if (texture && amount >= 0.999f) {
      // Rows of an image run from the top: the quad's bottom left takes the image's last row.
      draw_->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), quad[0], quad[1], quad[2],
                          quad[3], ImVec2(0, 1), ImVec2(1, 1), ImVec2(1, 0), ImVec2(0, 0), col);
    } else if (amount >= 0.999f) {
      fill(quad, col);
    } else if (image->fillMethod == FillMethod::Horizontal) {
      std::array<ImVec2, 4> q;
      if (quadOf(area.x, area.y, area.x + area.width * amount, area.y + area.height, q)) fill(q, col);
    } else if (image->fillMethod == FillMethod::Vertical) {
      std::array<ImVec2, 4> q;
      if (quadOf(area.x, area.y, area.x + area.width, area.y + area.height * amount, q)) fill(q, col);
    } else if (amount > 0.0f) {
      // Radial: a pie from the bottom, clockwise, cut to the rectangle.
      constexpr int kSteps = 72;
      // A full pie has 72 slices of 5 degrees. A quarter gets 18, and rounding up keeps a slice
      // from being wider than 5 degrees.
      const int steps = std::max(1, static_cast<int>(std::ceil(kSteps * amount)));
      auto edgePoint = [&](float turn) {
        const float a = turn * 2.0f * std::numbers::pi_v<float>;
        // Turn 0 points straight down and a quarter turn points left, which is clockwise as seen
        // on the screen.
        const float dx = -std::sin(a), dy = -std::cos(a);
        const float hx = area.width * 0.5f, hy = area.height * 0.5f;
        // The distance to the side that the ray meets first. For a 100 by 100 area at turn 0, dx
        // is 0 and drops out, and 50 / 1 puts the point in the middle of the bottom edge. The
        // small threshold avoids dividing by almost nothing.
        const float t = std::min(std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : FLT_MAX,
                                 std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : FLT_MAX);
        ImVec2 out;
        m.Map({centreUnits.x + dx * t, centreUnits.y + dy * t}, out);
        return out;
      };
      ImVec2 previous = edgePoint(0);
      for (int i = 1; i <= steps; ++i) {
        const ImVec2 next = edgePoint(amount * static_cast<float>(i) / static_cast<float>(steps));
        draw_->AddTriangleFilled(centre, previous, next, col);
        previous = next;
      }
    }
  }

  // Widgets draw their own parts where no image stands in for them.
  const float rounding = 4.0f * unit;
  const ImU32 boxColour = ToU32(Multiply({0.93f, 0.93f, 0.93f, 0.95f}, tint), alpha);
  const bool screenAligned = !m.world;
  auto box = [&](ImU32 col) {
    if (screenAligned) {
      // ImGui wants the top left and bottom right corners, which are 3 and 1 here. Rounded
      // rectangles cannot be tilted, so world canvases get a plain quad.
      draw_->AddRectFilled(quad[3], quad[1], col, rounding);
    } else {
      fill(quad, col);
    }
  };
  // In canvas units: a box 30 high gets text of 18, and from 40 upwards it stays at 24.
  const float widgetFont = std::min(24.0f, area.height * 0.6f);
  switch (view.widget) {
    case Widget::Slider: {
      const auto* slider = static_cast<const Slider*>(selectable);
      // Clamped, so a value outside the slider's range cannot push the knob off the track.
      const float t = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
      const float y0 = area.y + area.height * 0.35f, y1 = area.y + area.height * 0.65f;
      std::array<ImVec2, 4> track, filled;
      if (quadOf(area.x, y0, area.x + area.width, y1, track)) fill(track, ToU32({0.3f, 0.3f, 0.3f, 0.8f}, alpha));
      if (quadOf(area.x, y0, area.x + area.width * t, y1, filled)) fill(filled, ToU32({0.3f, 0.7f, 0.35f, 1}, alpha));
      ImVec2 knob;
      if (m.Map({area.x + area.width * t, centreUnits.y}, knob)) {
        draw_->AddCircleFilled(knob, area.height * 0.5f * unit, ToU32(Multiply(Color::white(), tint), alpha));
      }
      break;
    }
    case Widget::Toggle: {
      const auto* toggle = static_cast<const Toggle*>(selectable);
      const float side = std::min(area.width, area.height);
      std::array<ImVec2, 4> q;
      if (quadOf(area.x, centreUnits.y - side * 0.5f, area.x + side, centreUnits.y + side * 0.5f, q)) {
        fill(q, boxColour);
        if (toggle->isOn()) {
          auto lerp = [](ImVec2 from, ImVec2 to, float t) {
            return ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
          };
          // Going from a quarter to three quarters of the diagonal leaves a centred mark half as
          // wide as the box.
          draw_->AddRectFilled(lerp(q[3], q[1], 0.25f), lerp(q[3], q[1], 0.75f), ToU32({0.2f, 0.6f, 0.25f, 1}, alpha));
        }
      }
      break;
    }
    case Widget::Dropdown: {
      const auto* dropdown = static_cast<const Dropdown*>(selectable);
      if (!image) box(boxColour);
      // A value outside the options shows an empty choice with the arrow after it.
      const int v = dropdown->value();
      static const std::string kNone;
      const std::string& shown =
          v >= 0 && v < static_cast<int>(dropdown->options.size()) ? dropdown->options[static_cast<std::size_t>(v)] : kNone;
      DrawText(view.widgetLayout, shown + "  \xE2\x96\xBE", false, -1, widgetFont, {0.15f, 0.15f, 0.15f, 1}, centre,
               area.width * unit * 0.9f, unit, alpha, true);
      // Kept for DrawOpenDropdown, which runs later in the same frame and hangs the list under
      // this quad.
      if (openDropdown_.get() == dropdown) {
        openDropdownQuad_ = quad;
        openDropdownScale_ = unit;
      }
      break;
    }
    case Widget::InputField: {
      const auto* field = static_cast<const InputField*>(selectable);
      if (!image) box(ToU32(Multiply({1, 1, 1, 0.95f}, tint), alpha));
      const float width = area.width * unit * 0.9f;
      if (field->allSelected() && font_) {
        // The selected text, marked as selected: typing replaces it.
        const float size = std::clamp(widgetFont * unit, 1.0f, 400.0f);
        // Measured at the size LayOut would use, with the same clamping, so the marking is as wide
        // as the drawn text.
        const float w = font_->CalcTextSizeA(size, FLT_MAX, 0, field->text().c_str()).x;
        const ImVec2 from(centre.x - width * 0.5f, centre.y - size * 0.5f);
        draw_->AddRectFilled(from, ImVec2(from.x + w, from.y + size), ToU32({0.55f, 0.7f, 1, 0.9f}, alpha));
      }
      // Half a second on, half a second off. The caret is part of the text, so each blink has the
      // line laid out again. It is hidden while everything is selected.
      const bool caret = field->isFocused() && !field->allSelected() && std::fmod(ImGui::GetTime(), 1.0) < 0.5;
      DrawText(view.widgetLayout, caret ? field->text() + "|" : field->text(), false, -1, widgetFont,
               {0.1f, 0.1f, 0.1f, 1}, centre, width, unit, alpha, true);
      break;
    }
    case Widget::Plain:
      if (!image) box(boxColour);
      break;
    case Widget::None:
      break;
  }

  if (control) {
    const float radius = std::min(area.width, area.height) * 0.5f * unit;
    const Color base = control->color;
    const float emphasis = control->held() ? 1.6f : 1.0f;
    switch (view.shape) {
      case ControlShape::Stick: {
        draw_->AddCircleFilled(centre, radius, ToU32(base, alpha));
        const Vector2 k = static_cast<const OnScreenStick*>(control)->knobOffset();
        // The offset counts upwards in canvas units and pixels count downwards, hence the minus.
        const ImVec2 knob(centre.x + k.x * unit, centre.y - k.y * unit);
        draw_->AddCircleFilled(knob, radius * 0.45f, ToU32({base.r, base.g, base.b, base.a * 1.8f}, alpha));
        break;
      }
      case ControlShape::Pad:
        fill(quad, ToU32({base.r, base.g, base.b, base.a * 0.3f * emphasis}, alpha));
        break;
      default:
        draw_->AddCircleFilled(centre, radius, ToU32({base.r, base.g, base.b, base.a * emphasis}, alpha));
        break;
    }
    if (!control->label.empty()) {
      DrawText(view.widgetLayout, control->label, false, -1, 22, Color::white(), centre, area.width * unit, unit, alpha);
    }
  }

  if (text) {
    // Top-left text passes its area's height, which makes DrawText start at the upper edge.
    // Otherwise the lines are centred both ways.
    const bool topLeft = text->alignment == TextAlignment::TopLeft;
    DrawText(view.textLayout, text->text, text->richText, text->maxVisibleCharacters, text->fontSize, text->color,
             centre, area.width * unit, unit, alpha, topLeft, topLeft ? area.height * unit : 0);
  }

  // What the pointer can reach: raycast images, widgets and controls, handled by the nearest
  // widget at or above them.
  const bool target = (image && image->raycastTarget) || selectable || control;
  if (!target || !at.blocksRaycasts) return;
  // Between different kinds the order of these tests decides, not nearness: a click target placed
  // inside a slider still works the slider.
  if (at.control) {
    AddRegion(quad, *at.control, Kind::Control, m);
  } else if (at.slider) {
    AddRegion(quad, *at.slider, Kind::Slider, m);
  } else if (at.dropdown) {
    AddRegion(quad, *at.dropdown, Kind::Dropdown, m);
  } else if (at.click) {
    AddRegion(quad, *at.click, Kind::Click, m);
  } else {
    // Has no action, but it takes the press, so that nothing behind the element receives it.
    AddRegion(quad, go, Kind::Blocker, m);
  }
}

// A destroyed or hidden dropdown closes its list here, so no row can be picked for it later.
void UiLayer::DrawOpenDropdown() {
  Dropdown* dropdown = openDropdown_.get();
  if (!dropdown || !dropdown->gameObject().activeInHierarchy()) {
    openDropdown_.reset();
    return;
  }
  const std::array<ImVec2, 4>& q = openDropdownQuad_;
  // Corner 3 lies above corner 0, so this is the height of the closed box, which each row repeats.
  const float rowHeight = std::fabs(q[0].y - q[3].y);
  const float width = std::fabs(q[1].x - q[0].x);
  CanvasMapping none;
  for (std::size_t i = 0; i < dropdown->options.size(); ++i) {
    // Rows grow downwards from the box's lower edge. With that edge at 300 and rows 40 high,
    // option 2 covers 380 to 420.
    const float top = q[0].y + rowHeight * static_cast<float>(i);
    const ImVec2 a(q[0].x, top), b(q[0].x + width, top + rowHeight);
    const bool current = static_cast<int>(i) == dropdown->value();
    const bool hovered = hover_.x >= a.x && hover_.x <= b.x && hover_.y >= a.y && hover_.y <= b.y;
    const Color back = hovered ? Color(0.8f, 0.88f, 1, 1) : (current ? Color(0.9f, 0.9f, 0.9f, 1) : Color::white());
    draw_->AddRectFilled(a, b, ToU32(back));
    draw_->AddRect(a, b, ToU32({0.6f, 0.6f, 0.6f, 1}));
    // A font size of 1 lets the scale argument carry the height in pixels. The rows share one
    // scratch layout, so it is laid out anew whenever the text differs from the row before.
    DrawText(scratchLayout_, dropdown->options[i], false, -1, 1, {0.1f, 0.1f, 0.1f, 1},
             ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), width * 0.9f,
             std::min(24.0f * openDropdownScale_, rowHeight * 0.6f), 1, true);
    // The region belongs to the dropdown's own object, which is how PointerDown tells a click on
    // the list from one beside it. The row travels as the option index, so no mapping is needed.
    AddRegion({ImVec2(a.x, b.y), ImVec2(b.x, b.y), ImVec2(b.x, a.y), a}, dropdown->gameObject(), Kind::DropdownOption,
              none, static_cast<int>(i));
  }
}

namespace {

// The depth buffer holds the 3D view when the UI is drawn. A world label is drawn with the depth
// test on and every fragment of it at one depth (its own point's), so what stands in front of the
// label hides it. ImGui places its vertices at depth 0.5 of the depth range: a range of [d, d]
// puts them all at d. The depth travels in the callback's data pointer.
void* DepthAsData(float depth) {
  // Copies the float's bits unchanged, so BeginLabelDepth gets back exactly the same depth.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &depth, sizeof bits);
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(bits));  // NOLINT: a value, not an address
}

// ImGui calls this while the draw list is rendered, long after DrawTextMeshes has returned. State
// set directly in that method would be gone by the time the text reaches GL.
void BeginLabelDepth(const ImDrawList* /*list*/, const ImDrawCmd* cmd) {
  const auto bits = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(cmd->UserCallbackData));  // NOLINT
  float depth = 0;
  std::memcpy(&depth, &bits, sizeof depth);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Labels test depth but do not write it, so they cannot hide one another or the UI that follows.
  glDepthMask(GL_FALSE);
  glDepthRange(depth, depth);
}

// Puts back the full depth range and turns the test off, otherwise the 3D view would hide parts of
// the canvases drawn next.
void EndLabelDepth(const ImDrawList* /*list*/, const ImDrawCmd* /*cmd*/) {
  glDepthRange(0.0, 1.0);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

// How far a label has faded into the fog, in steps (its laid-out text is kept while it stays).
float FogAlpha(const RenderSettings* settings, float distance) {
  if (!settings || !settings->fog) return 1;
  // The lower limit avoids a division by zero when the fog starts and ends at the same distance.
  const float span = std::max(settings->fogEndDistance - settings->fogStartDistance, 0.001f);
  const float fog = std::clamp((distance - settings->fogStartDistance) / span, 0.0f, 1.0f);
  // Sixteen steps. With fog from 50 to 150, distances of 100 and 103 both give 0.5, so LayOutOnce
  // can reuse the text while the camera moves a little.
  return std::round((1.0f - fog) * 16.0f) / 16.0f;
}

}  // namespace

// Labels are drawn in one of two ways. Billboards become ordinary upright text at a projected
// point. The others are laid out flat at a fixed size, and their vertices are then projected one
// by one, so they lie in their plane with perspective.
void UiLayer::DrawTextMeshes(const Camera* camera, const ViewProjection& view, float windowHeight) {
  if (!view.valid || !camera) return;
  // A line of text stands this many metres tall per unit of character size.
  constexpr float kLineMetres = 5.0f;
  // Lying labels are laid out at this many pixels a line, then placed in their plane.
  constexpr float kPlanarPixels = 64.0f;
  const Vector3 cameraUp = camera->transform().up();
  const RenderSettings* settings = Runtime::Current().FindSystem<RenderSettings>();
  bool drewAny = false;
  Runtime::Current().scene().ForEachObjectOfType<TextMesh>([&](const TextMesh& t) {
    if (!t.enabled() || t.text.empty()) return;
    const Transform& at = t.transform();
    const Vector3 origin = at.position();
    const float distance = Vector3::Distance(origin, view.eye);
    if (distance > view.drawDistance) return;
    const float alpha = FogAlpha(settings, distance);
    if (alpha <= 0) return;
    const float lineMetres = t.characterSize * kLineMetres;
    // The layout is kept in the object's view, and fetching it marks the view as used this frame.
    TextLayout& layout = ViewOf(t.gameObject()).widgetLayout;
    float x = 0, y = 0, depth = 0, x2 = 0, y2 = 0;
    if (t.billboard) {
      if (!view.ToScreen(origin, windowHeight, x, y, depth)) return;
      // The camera's up direction shows a line at its full height, so the distance between the two
      // projected points is the text size in pixels.
      if (!view.ToScreen(origin + cameraUp * lineMetres, windowHeight, x2, y2, depth)) return;
      const float pixels = std::hypot(x2 - x, y2 - y);
      // Below 2 pixels nothing is readable, and 400 is the largest size that LayOut produces.
      if (pixels < 2 || pixels > 400) return;
      // Every label sets its own depth this way. The next callback overrides the last, so a single
      // reset after the loop is enough.
      draw_->AddCallback(BeginLabelDepth, DepthAsData(view.DepthOf(origin)));
      DrawText(layout, t.text, true, -1, 1, t.color, ImVec2(x, y), FLT_MAX, pixels, alpha);
      drewAny = true;
      return;
    }
    // Read from its front only: the camera looks along the label's forward.
    if (Vector3::Dot(view.eye - origin, at.forward()) >= 0) return;
    // World length per laid-out pixel. The second vector points down because text lines advance
    // downwards.
    const Vector3 right = at.right() * (lineMetres / kPlanarPixels);
    const Vector3 down = at.up() * (-lineMetres / kPlanarPixels);
    const TextLayout& laid = LayOutOnce(layout, t.text, true, -1, 1, t.color, FLT_MAX, kPlanarPixels, alpha);
    float widest = 0;
    // The label is centred on its origin, so half the widest line and half the height reach its
    // corners.
    for (const TextLayout::Line& l : laid.lines) widest = std::max(widest, l.width);
    // Its nearest corner decides the depth: the wall it hangs on never hides it.
    float nearest = 1;
    for (const float cx : {-0.5f, 0.5f}) {
      for (const float cy : {-0.5f, 0.5f}) {
        nearest = std::min(nearest, view.DepthOf(origin + right * (cx * widest) + down * (cy * laid.height)));
      }
    }
    ImDrawList& list = *draw_;
    list.AddCallback(BeginLabelDepth, DepthAsData(nearest));
    // Marks where this label's vertices begin, so the loop below moves these and leaves earlier
    // text alone.
    const int first = list.VtxBuffer.Size;
    // Laid out in the middle of the window (ImGui drops glyphs outside it), then moved.
    const ImVec2 mid(ImGui::GetIO().DisplaySize.x * 0.5f, windowHeight * 0.5f);
    DrawText(layout, t.text, true, -1, 1, t.color, mid, FLT_MAX, kPlanarPixels, alpha);
    for (int i = first; i < list.VtxBuffer.Size; ++i) {
      ImDrawVert& v = list.VtxBuffer[i];
      // The offset from the middle of the window, in pixels, becomes an offset in the label's
      // plane.
      const Vector3 world = origin + right * (v.pos.x - mid.x) + down * (v.pos.y - mid.y);
      if (!view.ToScreen(world, windowHeight, x, y, depth)) x = y = -100000;  // behind the eye: off screen
      v.pos = ImVec2(x, y);
    }
    drewAny = true;
  });
  // Added only if some label changed the depth state.
  if (drewAny) draw_->AddCallback(EndLabelDepth, nullptr);
}

// Labels go to ImGui's foreground list, above everything else drawn here. Their rectangles are
// window pixels already, and they leave no hit regions.
void UiLayer::DrawGuiLabels() {
  const GuiLabels* labels = Runtime::Current().FindSystem<GuiLabels>();
  if (!labels) return;
  ImDrawList* top = ImGui::GetForegroundDrawList();
  for (const GuiLabel& l : labels->labels()) {
    const std::string text = WithoutInvisibleMarks(l.text);
    const float size = std::clamp(l.fontSize, 4.0f, 200.0f);
    // A dark copy one pixel down and to the right is drawn first, which keeps the text legible on
    // bright backgrounds. A wrap width of 0 means no wrapping.
    top->AddText(font_, size, ImVec2(l.rect.x + 1, l.rect.y + 1), IM_COL32(0, 0, 0, 160), text.c_str(),
                 text.c_str() + text.size(), l.rect.width > 0 ? l.rect.width : 0.0f);
    top->AddText(font_, size, ImVec2(l.rect.x, l.rect.y), ToU32(l.color), text.c_str(), text.c_str() + text.size(),
                 l.rect.width > 0 ? l.rect.width : 0.0f);
  }
}

const UiLayer::TextLayout& UiLayer::LayOutOnce(TextLayout& layout, const std::string& text, bool rich, int maxVisible,
                                               float fontSize, const Color& colour, float width, float pixelsPerUnit,
                                               float alpha) {
  // Every value that LayOut reads has to be compared here and copied below, or a change to it
  // would leave old text on screen. Floats are compared exactly: any difference just costs a new
  // layout.
  const bool same = layout.valid && layout.text == text && layout.rich == rich && layout.maxVisible == maxVisible &&
                    layout.fontSize == fontSize && layout.colour == colour && layout.width == width &&
                    layout.pixelsPerUnit == pixelsPerUnit && layout.alpha == alpha;
  if (!same) {
    layout.text = text;
    layout.rich = rich;
    layout.maxVisible = maxVisible;
    layout.fontSize = fontSize;
    layout.colour = colour;
    layout.width = width;
    layout.pixelsPerUnit = pixelsPerUnit;
    layout.alpha = alpha;
    LayOut(layout);
  }
  return layout;
}

// The centre and width are in pixels, the font size in units. Callers that pass FLT_MAX as the
// width must leave the text centred, because left alignment subtracts half the width.
void UiLayer::DrawText(TextLayout& layout, const std::string& text, bool rich, int maxVisible, float fontSize,
                       const Color& colour, ImVec2 centre, float width, float pixelsPerUnit, float alpha,
                       bool leftAligned, float topAlignedHeight) {
  if (text.empty() || !font_) return;
  LayOutOnce(layout, text, rich, maxVisible, fontSize, colour, width, pixelsPerUnit, alpha);
  // Text that grows as it is revealed starts at the top, so its first lines stay where they are.
  float y = topAlignedHeight > 0 ? centre.y - topAlignedHeight * 0.5f : centre.y - layout.height * 0.5f;
  for (const TextLayout::Line& l : layout.lines) {
    float x = leftAligned ? centre.x - width * 0.5f : centre.x - l.width * 0.5f;
    for (const TextLayout::Piece& p : l.pieces) {
      draw_->AddText(font_, p.size, ImVec2(x, y + l.height - p.size), p.colour, p.text.c_str(),
                     p.text.c_str() + p.text.size());
      x += p.width;
    }
    y += l.height;
  }
}

// Words wrapped into lines no wider than the layout's width, each piece measured once.
void UiLayer::LayOut(TextLayout& layout) {
  layout.valid = true;
  // There is always at least one line, so back() below is valid even for empty text.
  layout.lines.assign(1, TextLayout::Line{});
  const float wrap = layout.width > 1 ? layout.width : FLT_MAX;
  for (const TextRun& run : ParseRichText(layout.text, layout.rich, layout.maxVisible, layout.fontSize)) {
    // Units times the run's factor times pixels per unit: 24 * 1 * 1.5 gives 36 pixels.
    const float size = std::clamp(layout.fontSize * run.size * layout.pixelsPerUnit, 1.0f, 400.0f);
    const ImU32 col = ToU32(run.colour.value_or(layout.colour), layout.alpha);
    const std::string visible = WithoutInvisibleMarks(run.text);
    std::size_t i = 0;
    while (i < visible.size()) {
      if (visible[i] == '\n') {
        // Gives a line without words the height of the current size, so blank lines still take up
        // room.
        layout.lines.back().height = std::max(layout.lines.back().height, size);
        layout.lines.emplace_back();
        ++i;
        continue;
      }
      // A word and the spaces after it.
      std::size_t end = i;
      while (end < visible.size() && visible[end] != ' ' && visible[end] != '\n') ++end;
      while (end < visible.size() && visible[end] == ' ') ++end;
      std::string word = visible.substr(i, end - i);
      // The spaces after the word are measured with it, so they count towards the wrap.
      const float w = font_->CalcTextSizeA(size, FLT_MAX, 0, word.c_str(), word.c_str() + word.size()).x;
      TextLayout::Line* line = &layout.lines.back();
      // With a wrap at 100, a line at 70 and a word of 40, the word starts a new line. A word
      // wider than the wrap stays on an empty line, since moving it would only leave a blank one
      // above.
      if (line->width > 0 && line->width + w > wrap) line = &layout.lines.emplace_back();
      // Pieces carry their own size, colour and width, so DrawText has nothing left to measure.
      line->pieces.push_back({std::move(word), size, col, w});
      line->width += w;
      line->height = std::max(line->height, size);
      i = end;
    }
  }
  layout.height = 0;
  for (const TextLayout::Line& l : layout.lines) layout.height += l.height;
}

// Projects the pointer onto the quad's bottom edge, which also works on tilted world canvases.
// From (100, 500) to (300, 500) a pointer at x = 250 gives 0.75, which is 7.5 on a slider from 0
// to 10. A pointer beyond an end gives that end's value.
void UiLayer::SetSlider(Slider& slider, const Region& region, ImVec2 p) {
  const ImVec2 a = region.quad[0], b = region.quad[1];
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float lengthSquared = dx * dx + dy * dy;
  // An edge without length has no direction to project onto.
  if (lengthSquared <= 0) return;
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f);
  slider.UserSetValue(slider.minValue + (slider.maxValue - slider.minValue) * t);
}

// Returns true when the UI takes the press, so the caller can leave the rest to the game. Controls
// and sliders react at once, while clicks and dropdowns wait for PointerUp.
bool UiLayer::PointerDown(long long pointer, float x, float y) {
  const ImVec2 p(x, y);
  const Region* hit = HitTest(p);
  // A click anywhere else ends typing in the focused field.
  if (InputField* field = InputField::Focused()) {
    // Comparing with the field's own object lets a click inside it go on editing.
    if (!hit || hit->object.get() != &field->gameObject()) field->EndEdit();
  }
  // An open list closes on any click that is not on it; that click does nothing else.
  if (openDropdown_ && (!hit || hit->object.get() != &openDropdown_->gameObject())) {
    openDropdown_.reset();
    return true;
  }
  if (!hit) return false;
  // Copies the region instead of pointing to it, because Draw rebuilds regions_ while the pointer
  // is still held.
  Press press{hit->object, hit->kind, hit->option, hit->mapping, *hit};
  presses_[pointer] = press;
  GameObject* go = hit->object.get();
  if (hit->kind == Kind::Control) {
    if (auto* c = go->GetComponent<OnScreenControl>()) c->PointerDown(hit->mapping.Unmap(p));
  } else if (hit->kind == Kind::Slider) {
    if (auto* s = go->GetComponent<Slider>()) SetSlider(*s, *hit, p);
  }
  return true;
}

// Goes by what was pressed, not by what lies under the pointer now, so a drag goes on after
// leaving the element. Pointers that did not start on the UI are ignored.
void UiLayer::PointerMove(long long pointer, float x, float y) {
  const auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  GameObject* go = it->second.object.get();
  if (!go) return;
  const ImVec2 p(x, y);
  if (it->second.kind == Kind::Control) {
    if (auto* c = go->GetComponent<OnScreenControl>()) c->PointerDrag(it->second.mapping.Unmap(p));
  } else if (it->second.kind == Kind::Slider) {
    // Uses the quad from the moment of the press, as the element may have moved or been hidden
    // since.
    if (auto* s = go->GetComponent<Slider>()) SetSlider(*s, it->second.region, p);
  }
}

// Returns true for any pointer that was pressed on the UI, even if nothing is triggered, so the
// game does not take the release for its own.
bool UiLayer::PointerUp(long long pointer, float x, float y) {
  const auto it = presses_.find(pointer);
  if (it == presses_.end()) return false;
  const Press press = it->second;
  // Forgotten before any handler runs, so a handler that leads back here finds no stale press.
  presses_.erase(it);
  GameObject* go = press.object.get();
  if (!go) return true;
  if (press.kind == Kind::Control) {
    // Released wherever the pointer is, otherwise a stick dragged past its edge would stay held.
    if (auto* c = go->GetComponent<OnScreenControl>()) c->PointerUp();
    return true;
  }
  // A click counts where the pointer went down and came up on the same thing.
  const Region* hit = HitTest(ImVec2(x, y));
  // All rows of a list share the dropdown's object, so the option index is what tells one row from
  // another.
  if (!hit || hit->object.get() != go || hit->option != press.option) return true;
  if (press.kind == Kind::Click) {
    for (auto* target : go->GetComponents<PointerClickTarget>()) {
      // The targets are asked in turn until one reports the click as handled.
      if (target->OnPointerClick()) break;
    }
  } else if (press.kind == Kind::Dropdown) {
    auto* dropdown = go->GetComponent<Dropdown>();
    // This only marks the list as open. It is drawn, and gets its regions, in the next Draw.
    if (dropdown && dropdown->IsInteractable()) openDropdown_ = dropdown;
  } else if (press.kind == Kind::DropdownOption) {
    if (auto* dropdown = go->GetComponent<Dropdown>()) dropdown->UserSelect(press.option);
    openDropdown_.reset();
  }
  return true;
}

}  // namespace engine
