// The settings of the farm: the performance manager with its panel ("Pengaturan" on the HUD),
// the obstacle spawner's panel opened from it, the loading panel of the obstacle field, and the
// reward-money button with the advertisement facade behind it.

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/quality_settings.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/farm_scene.h"
#include "game/obstacles/spawn_loading_ui.h"
#include "game/obstacles/spawn_settings_ui.h"
#include "game/settings/ad_manager.h"
#include "game/settings/performance_manager.h"
#include "game/settings/performance_settings_saver.h"
#include "game/settings/performance_settings_ui.h"
#include "game/settings/reward_money_button_ui.h"

namespace palmgrove {

namespace {
const Color kPanelColor{0.1f, 0.12f, 0.1f, 0.95f};
const Color kWidgetColor{0.92f, 0.92f, 0.88f, 1};
// Step from one row to the next; labels and controls are 40 high, so 6 stay free between them.
constexpr float kRowHeight = 46;
constexpr float kLabelWidth = 250;

// One row of a panel: its label at the left and the control's object beside it.
GameObject* Row(GameObject& panel, int row, float top, const std::string& name, const std::string& label,
                float controlWidth) {
  // Positions count down from the panel's top edge, so y falls as the row number grows: with top
  // at -66, row 3 lies at -66 - 46 * 3 = -204. Callers number the rows themselves, and two rows
  // with the same number would cover each other.
  const float y = top - kRowHeight * static_cast<float>(row);
  Label(panel, name + "Label", {0, 1}, {24, y}, {kLabelWidth, 40}, 22, label)->alignment = TextAlignment::TopLeft;
  // The control starts where the label's column ends, 24 + 250 = 274 from the left edge. The
  // object comes back bare, and the caller adds the component that makes it a dropdown, slider or
  // toggle.
  return UiChild(panel, name, {0, 1}, {24 + kLabelWidth, y}, {controlWidth, 40});
}

Dropdown* DropdownRow(GameObject& panel, int row, float top, const std::string& name, const std::string& label) {
  GameObject* go = Row(panel, row, top, name, label, 300);
  Background(*go, kWidgetColor);
  return go->AddComponent<Dropdown>();
}

Slider* SliderRow(GameObject& panel, int row, float top, const std::string& name, const std::string& label) {
  return Row(panel, row, top, name, label, 360)->AddComponent<Slider>();
}

Toggle* ToggleRow(GameObject& panel, int row, float top, const std::string& name, const std::string& label) {
  GameObject* go = Row(panel, row, top, name, label, 40);
  go->AddComponent<Image>([](Image& i) { i.color = kWidgetColor; });
  return go->AddComponent<Toggle>();
}

// The listener outlives this call, so it keeps a Ref to the panel and tests it at each click; with
// an empty Ref the click does nothing.
void HideOnClick(Button& button, GameObject& panel) {
  const Ref<GameObject> shown(&panel);
  button.onClick.AddPersistentListener([shown] {
    if (shown) shown->SetActive(false);
  });
}

void BuildPerformanceManager() {
  // Until the settings apply on the first frame, the window draws without vertical sync, which a
  // virtual display cannot give.
  QualitySettings::Current().vSyncCount = 0;
  GameObject* go = CreateGameObject("PerformanceManager");
  go->AddComponent<PerformanceManager>([](PerformanceManager& m) {
    // "performance.showFpsCounter" (settings.json or PALMGROVE_PERFORMANCE_SHOWFPSCOUNTER): 1
    // draws the frame rate in the top-left corner.
    m.showFPSCounter = Settings::GetNumber("performance.showFpsCounter", 0, 1).value_or(0) >= 1;
    m.logSettings = true;
  });
  go->AddComponent<PerformanceSettingsSaver>();
}

// The spawner's panel at the right of the screen, opened by its button in the settings panel.
GameObject* BuildSpawnSettingsPanel(GameObject& canvas, Button& openButton) {
  GameObject* panel = UiChild(canvas, "SpawnSettingsPanel", {1, 0.5f}, {-12, -40}, {380, 600});
  Background(*panel, kPanelColor);
  Label(*panel, "SpawnJudulText", {0.5f, 1}, {0, -12}, {300, 40}, 28, "PENGHALANG");
  Button* close = CaptionedButton(*panel, "SpawnCloseButton", {1, 1}, {-12, -12}, {44, 44}, "X");
  constexpr float kTop = -64;
  constexpr float kSliderRowHeight = 74;  // the label above, the slider under it
  constexpr float kToggleRowHeight = 44;
  // Hands back two things: the slider as the result and its label through the reference to a
  // pointer. The label gets no caption here; it goes to SpawnSettingsUI together with the slider.
  auto sliderRow = [&](int row, const std::string& name, Text*& text) {
    const float y = kTop - kSliderRowHeight * static_cast<float>(row);
    text = Label(*panel, name + "Text", {0, 1}, {24, y}, {332, 30}, 20);
    text->alignment = TextAlignment::TopLeft;
    return UiChild(*panel, name, {0, 1}, {24, y - 32}, {332, 36})->AddComponent<Slider>();
  };
  auto toggleRow = [&](int row, const std::string& name, const std::string& label) {
    // The toggles start under the four slider rows: -64 - 74 * 4 = -360, then -404 and -448. The 4
    // has to match the number of sliderRow calls, or the two groups overlap.
    const float y = kTop - kSliderRowHeight * 4 - kToggleRowHeight * static_cast<float>(row);
    Label(*panel, name + "Label", {0, 1}, {24, y}, {260, 40}, 20, label)->alignment = TextAlignment::TopLeft;
    GameObject* box = UiChild(*panel, name, {1, 1}, {-24, y}, {36, 36});
    box->AddComponent<Image>([](Image& i) { i.color = kWidgetColor; });
    return box->AddComponent<Toggle>();
  };
  Text* distanceText = nullptr;
  Text* countText = nullptr;
  Text* perFrameText = nullptr;
  Text* intervalText = nullptr;
  Slider* distance = sliderRow(0, "CullingDistanceSlider", distanceText);
  Slider* count = sliderRow(1, "SpawnCountSlider", countText);
  Slider* perFrame = sliderRow(2, "ObjPerFrameSlider", perFrameText);
  Slider* interval = sliderRow(3, "CullIntervalSlider", intervalText);
  Toggle* async = toggleRow(0, "AsyncSpawningToggle", "Async Spawning");
  Toggle* grid = toggleRow(1, "SpatialGridToggle", "Spatial Grid");
  Toggle* frustum = toggleRow(2, "FrustumCullingToggle", "Frustum Culling");
  // The buttons hang from the bottom edge and reach 20 + 48 = 68 up. In a panel 600 high their top
  // is 532 below the upper edge, clear of the last toggle's label, which ends at 448 + 40 = 488.
  Button* apply = CaptionedButton(*panel, "SpawnApplyButton", {0, 0}, {24, 20}, {158, 48}, "Terapkan");
  Button* reset = CaptionedButton(*panel, "SpawnResetButton", {1, 0}, {-24, 20}, {158, 48}, "Reset");

  // The component sits on the canvas rather than on the panel it controls, so hiding the panel
  // does not deactivate the object that holds it. The callback captures this function's locals by
  // reference and therefore has to run before AddComponent returns.
  canvas.AddComponent<SpawnSettingsUI>([&](SpawnSettingsUI& s) {
    s.settingsPanel = panel;
    s.toggleButton = &openButton;
    s.cullingDistanceSlider = distance;
    s.cullingDistanceText = distanceText;
    s.spawnCountSlider = count;
    s.spawnCountText = countText;
    s.objectsPerFrameSlider = perFrame;
    s.objectsPerFrameText = perFrameText;
    s.cullingIntervalSlider = interval;
    s.cullingIntervalText = intervalText;
    s.asyncSpawningToggle = async;
    s.spatialGridToggle = grid;
    s.frustumCullingToggle = frustum;
    s.applyButton = apply;
    s.resetButton = reset;
    s.closeButton = close;
  });
  // The caller needs the panel to close it along with the settings panel.
  return panel;
}

// Works in a fixed order: first the button and the panel with its widgets, then the component that
// receives them, then the spawner's panel, which needs the penghalang button, and last the
// listeners, which need both panels. The spawner's panel is attached to the canvas beside this
// one.
void BuildPerformancePanel(GameObject& canvas) {
  Button* open = CaptionedButton(canvas, "PengaturanButton", {1, 1}, {-24, -232}, {160, 48}, "Pengaturan");
  GameObject* panel = UiChild(canvas, "PengaturanPanel", {0, 0.5f}, {176, 0}, {700, 600});
  Background(*panel, kPanelColor);
  Label(*panel, "PengaturanJudulText", {0.5f, 1}, {0, -12}, {500, 44}, 32, "PENGATURAN");
  Button* tutup = CaptionedButton(*panel, "TutupPengaturanButton", {1, 1}, {-12, -12}, {44, 44}, "X");
  constexpr float kTop = -66;
  Dropdown* preset = DropdownRow(*panel, 0, kTop, "PresetDropdown", "Kualitas");
  Dropdown* fps = DropdownRow(*panel, 1, kTop, "FpsDropdown", "Batas FPS");
  Dropdown* texture = DropdownRow(*panel, 2, kTop, "TextureDropdown", "Tekstur");
  Toggle* shadow = ToggleRow(*panel, 3, kTop, "ShadowToggle", "Bayangan");
  Slider* audio = SliderRow(*panel, 4, kTop, "AudioSlider", "Volume Suara");
  Slider* musik = SliderRow(*panel, 5, kTop, "MusikSlider", "Volume Musik");
  Slider* jarak = SliderRow(*panel, 6, kTop, "JarakRenderSlider", "Jarak Pandang");
  Slider* resolusi = SliderRow(*panel, 7, kTop, "ResolusiSlider", "Resolusi");
  // The last row ends at 66 + 46 * 8 + 40 = 474 below the top, and the buttons begin at 600 - 68 =
  // 532. One more row would fit, from 480 to 520; a second one would run into the buttons.
  Slider* sensitivitas = SliderRow(*panel, 8, kTop, "SensitivitasSlider", "Sensitivitas Kamera");
  Button* terapkan = CaptionedButton(*panel, "TerapkanButton", {0, 0}, {24, 20}, {200, 48}, "Terapkan");
  Button* reset = CaptionedButton(*panel, "ResetPengaturanButton", {0.5f, 0}, {0, 20}, {200, 48}, "Reset");
  Button* penghalang = CaptionedButton(*panel, "PenghalangButton", {1, 0}, {-24, 20}, {200, 48}, "Penghalang");

  canvas.AddComponent<PerformanceSettingsUI>([&](PerformanceSettingsUI& ui) {
    ui.presetDropdown = preset;
    ui.fpsDropdown = fps;
    ui.textureDropdown = texture;
    ui.shadowToggle = shadow;
    ui.audioSlider = audio;
    ui.musikSlider = musik;
    ui.jarakRenderSlider = jarak;
    ui.resolusiSlider = resolusi;
    ui.cameraSensitivitySlider = sensitivitas;
    ui.terapkanButton = terapkan;
    ui.resetButton = reset;
    ui.closeButton = tutup;
  });
  GameObject* spawnPanel = BuildSpawnSettingsPanel(canvas, *penghalang);
  // Hidden until the first click on the open button, which flips this state.
  panel->SetActive(false);

  // Opening and closing are the scene's: the button toggles the panel; closing it, by the button
  // or by X, also closes the spawner's panel opened from it.
  const Ref<GameObject> shown(panel);
  // Both Refs are copied into the listener, because these locals are gone by the time of the first
  // click.
  const Ref<GameObject> spawnShown(spawnPanel);
  open->onClick.AddPersistentListener([shown, spawnShown] {
    if (!shown) return;
    shown->SetActive(!shown->activeSelf());
    // The state is read again after the flip, so the branch runs only when this click has closed
    // the panel. Opening it leaves the spawner's panel as it was.
    if (!shown->activeSelf() && spawnShown) spawnShown->SetActive(false);
  });
  HideOnClick(*tutup, *panel);
  // A second listener on the same button; each one hides its own panel, since hiding the settings
  // panel does not reach the other, which is not its child.
  HideOnClick(*tutup, *spawnPanel);
}

void BuildSpawnLoadingPanel(GameObject& canvas) {
  GameObject* panel = UiChild(canvas, "SpawnLoadingPanel", {0.5f, 1}, {0, -120}, {460, 110});
  Background(*panel, kPanelColor);
  Text* status = Label(*panel, "SpawnStatusText", {0.5f, 1}, {0, -8}, {420, 32}, 22);
  Slider* bar =
      UiChild(*panel, "SpawnProgressBar", {0.5f, 0.5f}, {0, -6}, {400, 18})->AddComponent<Slider>([](Slider& s) {
        // The slider serves as a progress bar, so the player must not be able to drag it.
        s.interactable = false;
      });
  Text* percent = Label(*panel, "SpawnProgressText", {0.5f, 0}, {0, 6}, {200, 30}, 22);
  // As with the settings components, the script sits on the canvas and not on the panel it is
  // given, so it stays on an active object while the panel is hidden.
  canvas.AddComponent<SpawnLoadingUI>([&](SpawnLoadingUI& l) {
    l.loadingPanel = panel;
    l.progressBar = bar;
    l.progressText = percent;
    l.statusText = status;
  });
}

// The claim button under the settings button, with the claims left and the amount beside it.
void BuildRewardMoney(GameObject& canvas) {
  CreateGameObject("AdManager")->AddComponent<AdManager>();
  Text* caption = nullptr;
  // The button starts with an empty caption, and the call returns the caption's Text through its
  // last argument. The next line dereferences that pointer, so the argument cannot be dropped.
  Button* button = CaptionedButton(canvas, "RewardMoneyButton", {1, 1}, {-24, -288}, {220, 52}, "", &caption);
  caption->fontSize = 20;
  // Measured from the right edge, the button covers 24 to 244, and these two texts end at 252,
  // which leaves a gap of 8. They are 26 high each and start at 288 and 314, so together they
  // match the button's height of 52.
  Text* sesi = Label(canvas, "RewardSesiText", {1, 1}, {-252, -288}, {140, 26}, 18);
  Text* jumlah = Label(canvas, "RewardJumlahText", {1, 1}, {-252, -314}, {140, 26}, 18);
  // Under the button: 288 + 52 = 340, and 4 more for the gap.
  Text* cooldown = Label(canvas, "RewardCooldownText", {1, 1}, {-24, -344}, {220, 26}, 18);
  button->gameObject().AddComponent<RewardMoneyButtonUI>([&](RewardMoneyButtonUI& r) {
    r.textTombol = caption;
    r.textCooldown = cooldown;
    r.textSesiTersisa = sesi;
    r.textJumlahUang = jumlah;
    // Taken from the button's own object, so the script works on the background that the button
    // shows.
    r.backgroundTombol = button->gameObject().GetComponent<Image>();
  });
}
}  // namespace

// The two canvases are separate because the sorting order belongs to a whole canvas: the claim
// button keeps the default order, while the panels need a higher one.
void BuildFarmSettings() {
  BuildPerformanceManager();
  // The claim button sits with the HUD; the panels above every other screen.
  GameObject* hud = CreateGameObject("RewardMoneyCanvas");
  hud->AddComponent<Canvas>();
  hud->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  BuildRewardMoney(*hud);
  GameObject* canvas = CreateGameObject("PengaturanCanvas");
  // Higher than the 10 of the statistics canvas, so an open settings panel covers the statistics
  // panel.
  canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 20; });
  canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  // Both panels and the scripts that run them share this canvas object, so deactivating it would
  // stop them all.
  BuildPerformancePanel(*canvas);
  BuildSpawnLoadingPanel(*canvas);
}

}  // namespace palmgrove
