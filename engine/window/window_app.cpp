/*
 * Shows a running engine in an SDL2 window: RunWindow builds a Window on the stack, opens it and
 * hands control to its frame loop. Open brings up video, GL context, UI, scene renderer and sound
 * in that order, and Close takes the graphics side down again while the context still exists. In
 * each frame, SDL events are queued into the input layer or given to the UI, pointer and vsync
 * settings are brought up to date, and the runtime is stepped before the buffers are swapped.
 * Render is registered with the runtime as its render callback and draws the scene, then the UI,
 * then reads back any screenshot that is due.
 */
#include "engine/window/window_app.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/spatial_audio.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen.h"
#include "engine/text/format.h"
#include "engine/window/audio_output.h"
#include "engine/window/gl.h"
#include "engine/window/scene_renderer.h"
#include "engine/window/sdl_keys.h"
#include "engine/window/ui_layer.h"

namespace engine {

namespace {

// Seconds on SDL's high-resolution counter. Its zero point is arbitrary, so only differences
// between two calls mean anything.
double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Buttons beyond these three, such as the side buttons, give no value, and HandleEvent then drops
// the event.
std::optional<MouseButton> MouseFromSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

// Writes the back buffer (drawn, not yet shown) as a PNG, top row first.
bool WriteScreenshot(const std::filesystem::path& file, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // Rows are read without padding, which the row offsets below rely on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  std::vector<unsigned char> flipped(pixels.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // GL's first row is the bottom one, PNG's the top one. With a height of 720, output row 0 is
  // copied from row 719 and output row 719 from row 0.
  for (int y = 0; y < height; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  }
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // the window is opaque
  return stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
}

// Owns the raw SDL and GL handles, hence no copying. It must not outlive the runtime, which it
// holds by reference.
class Window {
 public:
  Window(Runtime& runtime, const WindowOptions& options)
      : runtime_(runtime),
        options_(options),
        input_(runtime.System<InputSystem>()),
        screenshotsTaken_(options.screenshots.size(), false) {}
  // Also cleans up after an Open that stopped halfway, because Close releases just what was
  // created.
  ~Window() { Close(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Open(std::string& error);
  int Run();

 private:
  void Close();
  void PollEvents();
  void HandleEvent(const SDL_Event& e);
  void ApplyPointerState();
  void ApplySwapInterval(const QualitySettings& quality);
  void UpdateSizes();
  void Render();
  bool AllScreenshotsWritten() const;
  void WaitForFrameCap(double frameStart, const QualitySettings& quality);
  // SDL reports the mouse in window units, while drawing and the UI use drawable pixels. On a
  // display with a scale of 2, x = 100 becomes 200.
  ImVec2 ToPixels(int x, int y) const {
    return ImVec2(static_cast<float>(x) * pixelScaleX_, static_cast<float>(y) * pixelScaleY_);
  }

  Runtime& runtime_;
  WindowOptions options_;
  InputSystem& input_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  // These two flags record how far Open got, so that Close shuts down no more than was started.
  bool imguiStarted_ = false;
  bool imguiGlStarted_ = false;
  std::unique_ptr<SceneRenderer> scene_;
  UiLayer ui_;
  AudioOutput audio_;
  // The scene's projection from the current frame, kept so that the UI can be drawn against the
  // same view.
  ViewProjection view_;
  int width_ = 0, height_ = 0;  // drawable pixels
  float pixelScaleX_ = 1, pixelScaleY_ = 1;
  // Neither 0 nor 1, so the first ApplySwapInterval always reaches SDL.
  int swapInterval_ = -2;
  bool lockApplied_ = false;
  // Neither SDL_ENABLE nor SDL_DISABLE, so the first ApplyPointerState always sets the cursor.
  int visibleApplied_ = -1;
  bool closed_ = false;
  // One flag for each entry of options_.screenshots, at the same index. It means attempted, not
  // necessarily written.
  std::vector<bool> screenshotsTaken_;
  bool screenshotFailed_ = false;
  double frameTimeTotal_ = 0;
  long long framesTimed_ = 0;
};

// Each step needs the ones before it. On failure it fills `error`, returns false and leaves what
// exists so far to Close.
bool Window::Open(std::string& error) {
  // Fingers are handled as fingers; the UI and the on-screen controls tell them apart.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that show nothing to anyone; those only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // With SDL_VIDEODRIVER unset, a fallback to "dummy" is refused; with it set to "dummy", the same
  // driver is accepted.
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    error = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  // The attributes have to be set before the window is created, since SDL reads them while
  // choosing its pixel format.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // High DPI is allowed, so the drawable can have more pixels than the size asked for here.
  // UpdateSizes reads the real one.
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(64, options_.width), std::max(64, options_.height),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imguiStarted_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the UI's layout is kept between runs
  io.LogFilename = nullptr;
  ui_.LoadFonts();
  // The backend keeps its state in the current ImGui context, so it can start only after
  // CreateContext.
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "the UI's OpenGL renderer did not start";
    return false;
  }
  imguiGlStarted_ = true;
  scene_ = std::make_unique<SceneRenderer>();
  if (!scene_->Init(error)) return false;
  // Sound starts after the last step that can make Open fail.
  audio_.Open();
  UpdateSizes();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));  // NOLINT: GL's string type
  Log::Info(std::string("[Window] ") + std::to_string(width_) + "x" + std::to_string(height_) + " on " +
            (renderer ? renderer : "an unknown renderer"));
  return true;
}

// Releases in the reverse order of Open. Handles and flags are cleared on the way, so a second
// call does nothing.
void Window::Close() {
  // The renderer goes first, while the GL context it was created under is still there.
  scene_.reset();
  if (context_) ui_.ReleaseTextures();
  // The backend has to shut down before the ImGui context that holds its state is destroyed.
  if (imguiGlStarted_) ImGui_ImplOpenGL3_Shutdown();
  imguiGlStarted_ = false;
  if (imguiStarted_) ImGui::DestroyContext();
  imguiStarted_ = false;
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  // The video subsystem stays up until the process ends: quitting it unloads the GL driver,
  // whose own bookkeeping then shows up as leaks under the sanitizers' leak check.
}

// Reads both sizes again and derives the scale between them: 2560 drawable pixels over a 1280-unit
// window give 2. The size is kept at 1 or more, and a window size of zero gives a scale of 1
// rather than a division by zero.
void Window::UpdateSizes() {
  int w = 0, h = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  SDL_GetWindowSize(window_, &ww, &wh);
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  pixelScaleX_ = ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f;
  pixelScaleY_ = wh > 0 ? static_cast<float>(height_) / static_cast<float>(wh) : 1.0f;
  Screen::SetSize(width_, height_);
}

void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key counts as one press until it is released, so the system's key repeats are
      // dropped.
      if (e.key.repeat) break;
      const KeyCode key = KeyFromSdl(e.key.keysym.sym);
      if (key != KeyCode::None) input_.QueueKey(key, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT: {
      InputEvent text;
      text.type = InputEvent::Type::Text;
      text.name = e.text.text;
      input_.Queue(std::move(text));
      break;
    }
    case SDL_MOUSEMOTION: {
      const ImVec2 p = ToPixels(e.motion.x, e.motion.y);
      // While the cursor is locked, the position and hover stay where they were, and the game
      // follows the relative motion queued below.
      if (!input_.cursorLocked()) {
        // SDL measures y from the top, the input layer from the bottom: at a height of 720, y =
        // 100 becomes 620.
        input_.SetMousePosition({p.x, static_cast<float>(height_) - p.y});
        ui_.SetHover(p.x, p.y);
      }
      // The id -1 stands for the mouse; fingers pass the id SDL gave them.
      ui_.PointerMove(-1, p.x, p.y);
      // Mouse Y grows upwards, as on the platform.
      input_.QueueMouseMotion(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto button = MouseFromSdl(e.button.button);
      if (!button) break;
      const ImVec2 p = ToPixels(e.button.x, e.button.y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // The UI takes the left button first; with the cursor locked the game has the mouse.
      if (*button == MouseButton::Left) {
        if (down && !input_.cursorLocked() && ui_.PointerDown(-1, p.x, p.y)) break;
        // Releases are offered to the UI even with the cursor locked, so that a press it took
        // before the lock can still end.
        if (!down && ui_.PointerUp(-1, p.x, p.y)) break;
      }
      input_.QueueMouseButton(*button, down);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, so 0.5 across 1280 pixels is 640.
      const float x = e.tfinger.x * static_cast<float>(width_);
      const float y = e.tfinger.y * static_cast<float>(height_);
      const auto id = static_cast<long long>(e.tfinger.fingerId);
      // Fingers go to the UI layer alone; no mouse button is queued for them here.
      if (e.type == SDL_FINGERDOWN) ui_.PointerDown(id, x, y);
      if (e.type == SDL_FINGERMOTION) ui_.PointerMove(id, x, y);
      if (e.type == SDL_FINGERUP) ui_.PointerUp(id, x, y);
      break;
    }
    case SDL_WINDOWEVENT:
      // This event comes for every size change, whether the user or the program caused it.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSizes();
      break;
    default:
      break;
  }
}

void Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Passes the lock and visibility that the input layer wants on to SDL, but only when they differ
// from what was last applied. It runs before Step, so a change made during a step takes effect in
// the next frame.
void Window::ApplyPointerState() {
  if (input_.cursorLocked() != lockApplied_) {
    lockApplied_ = input_.cursorLocked();
    SDL_SetRelativeMouseMode(lockApplied_ ? SDL_TRUE : SDL_FALSE);
  }
  // A locked cursor is hidden whatever cursorVisible says.
  const int visible = input_.cursorVisible() && !input_.cursorLocked() ? SDL_ENABLE : SDL_DISABLE;
  if (visible != visibleApplied_) {
    visibleApplied_ = visible;
    SDL_ShowCursor(visible);
  }
}

void Window::ApplySwapInterval(const QualitySettings& quality) {
  const int interval = quality.vSyncCount > 0 ? 1 : 0;
  if (interval == swapInterval_) return;
  // Remembered before the attempt, so a driver that refuses vsync is warned about once and not in
  // every frame.
  swapInterval_ = interval;
  if (SDL_GL_SetSwapInterval(interval) != 0 && interval != 0) {
    Log::Warning(std::string("[Window] Vertical sync is not available: ") + SDL_GetError());
  }
}

void Window::Render() {
  view_ = scene_->Draw(width_, height_, QualitySettings::Current());
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
  // ImGui requires a positive time step, and the unscaled delta could be zero.
  io.DeltaTime = std::max(1e-4f, static_cast<float>(runtime_.time().unscaledDeltaTime));
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ui_.Draw(width_, height_, view_);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

  for (std::size_t i = 0; i < options_.screenshots.size(); ++i) {
    const Screenshot& shot = options_.screenshots[i];
    // The small tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 and
    // still count as reaching it.
    if (screenshotsTaken_[i] || runtime_.time().time + 1e-9 < shot.at) continue;
    // Marked before writing, so a failed write is not tried again in each later frame;
    // screenshotFailed_ carries the failure to the exit code.
    screenshotsTaken_[i] = true;
    if (WriteScreenshot(shot.file, width_, height_)) {
      Log::Info("[Window] Screenshot saved to " + shot.file.string());
    } else {
      Log::Error("[Window] Could not write the screenshot " + shot.file.string());
      screenshotFailed_ = true;
    }
  }
}

// Failed writes were logged when they happened, so this logs only the screenshots whose time never
// came. Either kind makes the result false.
bool Window::AllScreenshotsWritten() const {
  bool all = !screenshotFailed_;
  for (std::size_t i = 0; i < options_.screenshots.size(); ++i) {
    if (screenshotsTaken_[i]) continue;
    const Screenshot& shot = options_.screenshots[i];
    Log::Error("[Window] The screenshot " + shot.file.string() + " at " + FormatInvariant("{0:F2}", shot.at) +
               " s was not taken: the run ended at " + FormatInvariant("{0:F2}", runtime_.time().time) + " s");
    all = false;
  }
  return all;
}

// Waits until 1 / cap seconds after the frame began; a cap of zero or less means no wait. At a cap
// of 60 with 6 ms used, about 10.67 ms remain: it sleeps 9 ms, then yields in short turns for the
// rest. The long sleep stops early because SDL_Delay may overrun.
void Window::WaitForFrameCap(double frameStart, const QualitySettings& quality) {
  const int cap = quality.frameCap();
  if (cap <= 0) return;
  const double until = frameStart + 1.0 / cap;
  for (double now = Now(); now < until; now = Now()) {
    const double left = until - now;
    if (left > 0.002) {
      SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    } else {
      SDL_Delay(0);
    }
  }
}

int Window::Run() {
  runtime_.SetRenderCallback([this] { Render(); });
  AudioSystem& audio = runtime_.System<AudioSystem>();
  double previous = Now();
  double dt = 1.0 / 60.0;  // the first frame has no measured time before it
  while (!runtime_.quitRequested() && !closed_) {
    if (options_.seconds && runtime_.time().time + 1e-9 >= *options_.seconds) break;
    const double frameStart = Now();
    if (runtime_.time().frameCount > 0) {
      // Measured from one frame start to the next, so it includes the swap and any wait for the
      // frame cap.
      dt = frameStart - previous;
      // The first frames pay for shader compiles and the font atlas.
      if (runtime_.time().frameCount > 5) {
        frameTimeTotal_ += dt;
        ++framesTimed_;
      }
    }
    previous = frameStart;
    // Events are drained before the step, so this frame's step can already see them.
    PollEvents();
    const QualitySettings& quality = QualitySettings::Current();
    ApplyPointerState();
    ApplySwapInterval(quality);
    // A fixed step replaces the measured time for the game only; the frame statistics still use
    // real time.
    runtime_.Step(options_.fixedStep.value_or(dt));
    SDL_GL_SwapWindow(window_);
    audio_.Update(audio, runtime_.time().realtimeSinceStartup, ActiveListener(runtime_.scene()));
    if (!options_.fixedStep) WaitForFrameCap(frameStart, quality);
  }
  // The callback captures this Window, which is destroyed before the runtime, so it has to be
  // removed here.
  runtime_.SetRenderCallback(nullptr);
  // A run of only a few frames has timed none, and the mean would divide by zero.
  if (framesTimed_ > 0) {
    Log::Info("[Window] " + std::to_string(framesTimed_) + " frames, mean frame time " +
              FormatInvariant("{0:F2}", frameTimeTotal_ / static_cast<double>(framesTimed_) * 1000.0) + " ms");
  }
  const bool screenshotsWritten = AllScreenshotsWritten();
  runtime_.Quit();
  return screenshotsWritten ? 0 : 1;
}

}  // namespace

// The Window is destroyed on both ways out, so its graphics resources are released before the
// caller continues.
std::optional<int> RunWindow(Runtime& runtime, const WindowOptions& options, std::string& error) {
  Window window(runtime, options);
  if (!window.Open(error)) return std::nullopt;
  return window.Run();
}

}  // namespace engine
