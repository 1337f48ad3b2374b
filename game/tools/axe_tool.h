#pragma once
// The axe in the player's hand, the tool that clears the land. A click swings it: the swing's
// animation opens and closes the blade's hit window through clip events. Swings need the
// cooldown between them; the axe level decides the damage and the cooldown. The axe acts only
// while its hand object is active.

#include <cstdint>

#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class AxeHitbox;

class AxeTool : public Behaviour {
 public:
  Ref<Animator> animator;        // empty: the one on this object
  Ref<AxeHitbox> axeHitbox;      // empty: the first one among the axe's children
  std::int32_t damage = 1;       // per hit at level 1
  Ref<AudioSource> audioSource;  // empty: this object's own, else a new one
  ClipRef swingSfx;
  float swingCooldown = 0.5f;  // s between swings at level 1
  float lastSwingTime = -999;  // game time of the last swing
  bool canSwing = true;

  void Start() override;
  void Update() override;
  // An axe put away mid-swing closes its blade's window: its clip stops before the event that
  // would close it.
  void OnDisable() override;

  // Called by the swing clip's events.
  void EnableHitbox();
  void DisableHitbox();

  // The damage and the cooldown of the axe's level (the level-1 values without tool levels).
  std::int32_t GetDamage() const;
  float GetSwingCooldown() const;
  void SetCanSwing(bool allowed) { canSwing = allowed; }

 private:
  void TrySwing();
};

}  // namespace palmgrove
