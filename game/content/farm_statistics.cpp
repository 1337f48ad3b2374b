// The day clock on the HUD (the day in the top-left column under the screens' buttons, with a
// bar filling toward the next day) and the lifetime statistics, read in a panel the "Statistik"
// button opens.

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/farm_scene.h"
#include "game/economy/game_performance_stats.h"
#include "game/economy/time_days_system.h"

namespace palmgrove {

namespace {
const Color kPanelColor{0.1f, 0.12f, 0.1f, 0.95f};

void BuildDayClock(GameObject& canvas) {
  Text* day = Label(canvas, "DayText", {0, 1}, {24, -190}, {140, 32}, 26);
  GameObject* bar = UiChild(canvas, "DayProgressBar", {0, 1}, {24, -226}, {140, 10});
  Background(*bar, {0, 0, 0, 0.5f})->raycastTarget = false;
  GameObject* fill = Child(*bar, "DayProgressFill");
  fill->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  Image* fillImage = fill->AddComponent<Image>([](Image& i) {
    i.color = {1.0f, 0.85f, 0.35f, 1};
    i.type = ImageType::Filled;
    i.fillAmount = 0;
    i.raycastTarget = false;
  });
  CreateGameObject("TimeDaysSystem")->AddComponent<TimeDaysSystem>([&](TimeDaysSystem& t) {
    t.dayText = day;
    t.dayProgressFillImage = fillImage;
  });
}

void BuildStatisticsPanel(GameObject& canvas) {
  Button* open = CaptionedButton(canvas, "StatistikButton", {0, 1}, {24, -132}, {140, 48}, "Statistik");
  GameObject* panel = UiChild(canvas, "StatistikPanel", {0.5f, 0.5f}, {0, 0}, {700, 330});
  Background(*panel, kPanelColor);
  Label(*panel, "StatistikJudulText", {0.5f, 1}, {0, -12}, {500, 44}, 32, "STATISTIK");
  Button* tutup = CaptionedButton(*panel, "TutupStatistikButton", {1, 1}, {-12, -12}, {44, 44}, "X");
  Text* text = Label(*panel, "StatistikText", {0, 1}, {28, -76}, {644, 230}, 24);
  text->alignment = TextAlignment::TopLeft;
  panel->SetActive(false);

  CreateGameObject("GamePerformanceStats")->AddComponent<GamePerformanceStats>([&](GamePerformanceStats& s) {
    s.statsText = text;
  });

  const Ref<GameObject> shown(panel);
  tutup->onClick.AddPersistentListener([shown] {
    if (shown) shown->SetActive(false);
  });
  // Opened with the figures of this moment rather than those of the last redraw.
  open->onClick.AddPersistentListener([shown] {
    if (!shown) return;
    shown->SetActive(!shown->activeSelf());
    if (GamePerformanceStats* stats = GamePerformanceStats::Instance(); stats && shown->activeSelf()) {
      stats->RefreshAndRender();
    }
  });
}
}  // namespace

void BuildFarmStatistics() {
  GameObject* canvas = CreateGameObject("StatistikCanvas");
  canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 10; });
  canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  BuildDayClock(*canvas);
  BuildStatisticsPanel(*canvas);
}

}  // namespace palmgrove
