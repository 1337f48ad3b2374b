/*
 * Drives the loading panel from two sources: the spawner's isSpawning flag, polled in Update,
 * decides whether the panel is shown, while the spawner's two events fill in the progress and hide
 * the panel at the end. Start finds the spawner and subscribes; without a spawner it only hides
 * the panel, and Update then has nothing to poll. OnDestroy takes both subscriptions back.
 */
#include "game/obstacles/spawn_loading_ui.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/obstacles/random_spawn_manager.h"

namespace palmgrove {

std::string SpawnLoadingUI::PercentText(float progress) {
  // nearbyint rounds in the default mode, to nearest with halves to even.
  return Format("{0}%", static_cast<long long>(std::nearbyint(static_cast<double>(progress) * 100.0)));
}

void SpawnLoadingUI::Start() {
  SetLoadingVisible(false);
  RandomSpawnManager* spawner = RandomSpawnManager::Instance();
  if (!spawner) {
    Log::Warning("[SpawnLoadingUI] RandomSpawnManager.Instance not found!");
    return;
  }
  spawner_ = spawner;
  const Ref<SpawnLoadingUI> self(this);
  // The handlers hold a Ref and test it, so a notice that arrives once this component is gone is
  // dropped.
  progressSubscription_ = spawner->OnSpawnProgress.Add([self](float progress) {
    if (self) self->OnSpawnProgress(progress);
  });
  completeSubscription_ = spawner->OnSpawnComplete.Add([self] {
    if (self) self->OnSpawnComplete();
  });
  Info("[SpawnLoadingUI] Subscribed to RandomSpawnManager events");
}

void SpawnLoadingUI::Update() {
  const RandomSpawnManager* spawner = spawner_.get();
  if (!spawner || !loadingPanel) return;
  // Acts only when the panel and the flag disagree, so SetActive and the log line run once per
  // change, not every frame.
  if (loadingPanel->activeSelf() == spawner->isSpawning) return;
  SetLoadingVisible(spawner->isSpawning);
  if (spawner->isSpawning) Info("[SpawnLoadingUI] Showing loading panel");
}

void SpawnLoadingUI::OnDestroy() {
  // Uses the spawner kept by Start, not Instance(), because the subscription numbers belong to
  // that object's events.
  if (RandomSpawnManager* spawner = spawner_.get()) {
    spawner->OnSpawnProgress.Remove(progressSubscription_);
    spawner->OnSpawnComplete.Remove(completeSubscription_);
  }
  spawner_.reset();
}

void SpawnLoadingUI::OnSpawnProgress(float progress) {
  if (progressBar) progressBar->SetValue(progress);
  if (progressText) progressText->text = PercentText(progress);
  if (statusText) statusText->text = "Loading environment...";
}

void SpawnLoadingUI::OnSpawnComplete() {
  SetLoadingVisible(false);
  Info("[SpawnLoadingUI] Spawn complete! Hiding loading panel");
}

void SpawnLoadingUI::SetLoadingVisible(bool visible) {
  if (loadingPanel) loadingPanel->SetActive(visible);
}

void SpawnLoadingUI::Info(const char* text) const {
  if (showDebug) Log::Info(text);
}

}  // namespace palmgrove
