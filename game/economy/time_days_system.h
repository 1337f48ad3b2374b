#pragma once
// The day clock: the seconds the game has been played (game time, so it stops while the game is
// paused or closed), a day number derived from them (a day is 30 minutes of play, the first
// day is day 0), shown on the HUD with the progress toward the next day. A new day sets the
// day mission and queues a statistics upload; both values are stored every 30 s of play, when
// the application is paused, at exit and when the clock is switched off.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TimeDaysSystem : public Behaviour {
 public:
  // The mission whose progress is the day number.
  static constexpr const char* DAY_MISSION_ID = "mission_capai_day_5";

  float minutesPerDay = 30;         // a day lasts at least 1 s however short this is
  Ref<Text> dayText;                // shows dayTextPrefix + the day; optional
  Ref<Image> dayProgressFillImage;  // its fill shows the progress toward the next day; optional
  std::string dayTextPrefix = "Day ";
  float autoSaveInterval = 30;  // s of play between two storages (at least 1)
  bool showDebug = false;
  // In double precision: a float clock gains time after about 73 hours of play (a frame's
  // time rounds up to the float's step) and stops after about 146 (it rounds to nothing).
  double totalPlaytimeSeconds = 0;
  std::int32_t currentDay = 0;

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDisable() override;

  std::int32_t GetCurrentDay() const { return currentDay; }
  // How far into the current day the play time is, 0..1.
  float GetProgressToNextDay01() const;
  double SecondsPerDay() const;

 private:
  // floor(play time ÷ seconds per day), within the 32-bit range.
  std::int32_t DayOfPlaytime() const;
  void OnNewDay();
  void Draw();
  void Store();

  double storageTimer_ = 0;  // s of play since the last storage
};

}  // namespace palmgrove
