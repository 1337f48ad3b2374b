/*
 * Switches the global time scale between 1 and a bounded multiplier. Update watches the shortcut
 * and calls ToggleTimeCheat, while SetTimeScaleMultiplier can change the speed during a run. Both
 * read the value through Multiplier, so the public field may hold something out of range.
 */
#include "game/extras/cheat_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/single_instance.h"
#include "game/online/ban_checker.h"

namespace palmgrove {

namespace {
Ref<CheatManager> instance_;

// The ban screen stops the game's time; the speed-up must not start it again.
bool BanScreenHoldsGame() {
  const BanChecker* checker = BanChecker::Instance();
  return checker && checker->IsBanned();
}
}  // namespace

CheatManager* CheatManager::Instance() { return instance_.get(); }

void CheatManager::Awake() {
  // If registration fails, the object is not marked to outlive its scene.
  if (!RegisterSingleInstance(instance_, *this)) return;
  DontDestroyOnLoad(&gameObject());
}

void CheatManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void CheatManager::Update() {
  const bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  if (ctrl && Input::GetKeyDown(timeCheatToggleKey)) ToggleTimeCheat();
}

float CheatManager::Multiplier() const {
  // The finite test comes first because clamping would let NaN through. NaN and infinity give 1,
  // 0.5 gives 1 and 250 gives 100.
  return std::isfinite(timeScaleMultiplier) ? std::clamp(timeScaleMultiplier, 1.0f, 100.0f) : 1.0f;
}

void CheatManager::ToggleTimeCheat() {
  // Returns before active flips, so the flag does not change without the time scale.
  if (BanScreenHoldsGame()) return;
  active = !active;
  if (active) {
    Time::SetTimeScale(Multiplier());
    Log::Info(Format("[CheatManager] ⏩ Time Cheat ACTIVE: Speed x{0}", Multiplier()));
  } else {
    Time::SetTimeScale(1);
    Log::Info("[CheatManager] ⏸️ Time Cheat INACTIVE: Speed Normal (x1)");
  }
}

void CheatManager::SetTimeScaleMultiplier(float multiplier) {
  timeScaleMultiplier = multiplier;
  // Otherwise the value is only stored, and the next switch-on uses it.
  if (active && !BanScreenHoldsGame()) Time::SetTimeScale(Multiplier());
}

}  // namespace palmgrove
