#pragma once
// The loading panel of the obstacle field: shown exactly while the spawner places or loads
// obstacles over frames, with a progress bar, the percentage and a status line.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class RandomSpawnManager;

class SpawnLoadingUI : public Behaviour {
 public:
  Ref<GameObject> loadingPanel;  // kept on another object than this component
  Ref<Slider> progressBar;       // 0..1
  Ref<Text> progressText;
  Ref<Text> statusText;
  bool showDebug = true;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnSpawnProgress(float progress);
  void OnSpawnComplete();
  void SetLoadingVisible(bool visible);

  // The percentage as the panel shows it: halves go to the even neighbour ("12%" for 0.125).
  static std::string PercentText(float progress);

 private:
  void Info(const char* text) const;

  Ref<RandomSpawnManager> spawner_;
  Subscription progressSubscription_ = 0;
  Subscription completeSubscription_ = 0;
};

}  // namespace palmgrove
