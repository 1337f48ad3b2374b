#pragma once
// The interface sound set: five sources set up by the scene, started on request.

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class SFX : public Behaviour {
 public:
  Ref<AudioSource> cash;
  Ref<AudioSource> gagal;
  Ref<AudioSource> pop;
  Ref<AudioSource> kling;
  Ref<AudioSource> eat;

  // The registered set, or the first active one in the scene; none when there is none.
  static SFX* Instance();

  void Awake() override;
  void OnDestroy() override;

  void PlayCash() { Restart(cash); }
  void PlayGagal() { Restart(gagal); }
  void PlayPop() { Restart(pop); }
  void PlayKling() { Restart(kling); }
  void PlayEat() { Restart(eat); }

 private:
  static void Restart(const Ref<AudioSource>& source);
  static inline Ref<SFX> instance_;
};

}  // namespace palmgrove
