#pragma once
// The developer's time speed-up: Ctrl+T runs the game ten times as fast (every timer that counts
// game time with it) and back. One instance lives across scene changes, and with it the time
// scale it set. While the ban screen holds the game still, the shortcut does nothing.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/input/key_code.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class CheatManager : public Behaviour {
 public:
  float timeScaleMultiplier = 10;  // 1..100
  KeyCode timeCheatToggleKey = KeyCode::T;

  static CheatManager* Instance();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void ToggleTimeCheat();
  // Stores the multiplier (brought into 1..100) and applies it at once while the speed-up is on.
  void SetTimeScaleMultiplier(float multiplier);
  bool isTimeCheatActive() const { return active; }

 private:
  float Multiplier() const;

  bool active = false;
};

}  // namespace palmgrove
