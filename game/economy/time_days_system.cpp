#include "game/economy/time_days_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/save_manager_prefs.h"
#include "game/missions/mission_manager.h"
#include "game/online/user_stats_sync_client.h"

namespace palmgrove {

namespace {
constexpr double kMinSecondsPerDay = 1;
constexpr double kMinAutoSaveInterval = 1;  // s, as the editor holds it
}  // namespace

double TimeDaysSystem::SecondsPerDay() const {
  return std::max(kMinSecondsPerDay, static_cast<double>(minutesPerDay) * 60.0);
}

std::int32_t TimeDaysSystem::DayOfPlaytime() const {
  const double day = std::floor(totalPlaytimeSeconds / SecondsPerDay());
  return static_cast<std::int32_t>(std::clamp(day, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

float TimeDaysSystem::GetProgressToNextDay01() const {
  const double perDay = SecondsPerDay();
  return static_cast<float>(std::clamp(std::fmod(totalPlaytimeSeconds, perDay) / perDay, 0.0, 1.0));
}

// A stored day ahead of the play time stands until the first step of play replaces it.
void TimeDaysSystem::Start() {
  SaveManagerPrefs::LoadDaySystem(totalPlaytimeSeconds, currentDay);
  currentDay = std::max(currentDay, DayOfPlaytime());
  Draw();
}

void TimeDaysSystem::Update() {
  const double frame = Time::deltaTimeAsDouble();
  if (frame <= 0) return;  // the game's time stands still
  totalPlaytimeSeconds += frame;
  const std::int32_t day = DayOfPlaytime();
  if (day != currentDay) {
    currentDay = day;
    OnNewDay();
  }
  Draw();
  storageTimer_ += frame;
  if (storageTimer_ >= std::max(kMinAutoSaveInterval, static_cast<double>(autoSaveInterval))) {
    storageTimer_ = 0;
    Store();
  }
}

void TimeDaysSystem::OnNewDay() {
  if (showDebug) Log::Info(Format("[TimeDaysSystem] Hari sekarang: {0}", currentDay));
  if (MissionManager* missions = MissionManager::Instance()) missions->SetProgress(DAY_MISSION_ID, currentDay);
  if (UserStatsSyncClient* client = UserStatsSyncClient::Instance()) client->QueueSyncCurrentStats();
}

void TimeDaysSystem::Draw() {
  if (Text* text = dayText.get()) text->text = dayTextPrefix + std::to_string(currentDay);
  if (Image* fill = dayProgressFillImage.get()) fill->SetFillAmount(GetProgressToNextDay01());
}

void TimeDaysSystem::OnApplicationPause(bool paused) {
  if (paused) Store();
}

void TimeDaysSystem::OnApplicationQuit() { Store(); }

// Switched off in play or removed with its scene; the end of the run has stored (a quit) or
// must store nothing (a crash).
void TimeDaysSystem::OnDisable() {
  if (!Runtime::Current().ending()) Store();
}

// Before its first frame the clock has not read the stored play time: storing its zero then
// would throw the player's time away.
void TimeDaysSystem::Store() {
  if (started()) SaveManagerPrefs::SaveDaySystem(totalPlaytimeSeconds, currentDay);
}

}  // namespace palmgrove
