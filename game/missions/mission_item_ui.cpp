/*
 * Fills one mission row and keeps it in step with the mission manager. Setup stores the mission id
 * and writes the texts that do not follow progress, while RefreshUI reads the progress afresh and
 * derives the visible state from it. Between OnEnable and OnDisable the manager's events call
 * RefreshUI when they carry the row's own id. A click on the claim button goes to the manager,
 * which decides whether the reward is paid.
 */
#include "game/missions/mission_item_ui.h"

#include "engine/core/game_object.h"
#include "engine/text/format.h"
#include "game/missions/mission_manager.h"

namespace palmgrove {

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
}  // namespace

void MissionItemUI::Awake() {
  backgroundImage = GetComponent<Image>();
  if (claimButton) {
    Ref<MissionItemUI> self(this);
    claimButton->onClick.AddListener([self] {
      if (self) self->OnClaimClicked();
    });
  }
}

void MissionItemUI::OnEnable() {
  MissionManager* manager = MissionManager::Instance();
  if (!manager) return;
  Ref<MissionItemUI> self(this);
  auto refresh = [self](const std::string& missionId) {
    if (self) self->OnMissionEvent(missionId);
  };
  // The manager is remembered so that OnDisable removes the handlers from the one they were added
  // to, even if Instance() returns another by then.
  subscribedManager_ = manager;
  progressSubscription_ = manager->OnMissionProgressChanged.Add(refresh);
  claimSubscription_ = manager->OnMissionClaimed.Add(refresh);
}

void MissionItemUI::OnDisable() {
  if (MissionManager* manager = subscribedManager_.get()) {
    manager->OnMissionProgressChanged.Remove(progressSubscription_);
    manager->OnMissionClaimed.Remove(claimSubscription_);
  }
  subscribedManager_.reset();
}

void MissionItemUI::OnMissionEvent(const std::string& missionId) {
  if (missionId == currentMissionId) RefreshUI();
}

void MissionItemUI::Setup(const MissionData& mission) {
  currentMissionId = mission.missionId;
  if (judulText) judulText->text = mission.judulMisi;
  if (deskripsiText) deskripsiText->text = mission.deskripsiMisi;
  if (hadiahText) hadiahText->text = Format(formatHadiah, mission.hadiahUang);
  if (ikonMisi) {
    const bool hasIcon = !mission.ikonMisi.empty();
    if (hasIcon) ikonMisi->sprite = mission.ikonMisi;
    ikonMisi->gameObject().SetActive(hasIcon);
  }
  // Every row is made from one template: its claim button is named after the mission, so that a
  // scripted click finds the row it means.
  if (claimButton) claimButton->gameObject().name = "Klaim_" + mission.missionId;
  RefreshUI();
}

void MissionItemUI::RefreshUI() {
  MissionManager* manager = MissionManager::Instance();
  // Before Setup the id is empty, so an early refresh leaves the row as it is.
  if (currentMissionId.empty() || !manager) return;
  const MissionData* mission = manager->GetMissionData(currentMissionId);
  if (!mission) return;
  const MissionProgressData progress = manager->GetProgressData(currentMissionId);
  const std::int32_t target = mission->Target();
  if (progressBar) {
    progressBar->maxValue = static_cast<float>(target);
    progressBar->SetValue(static_cast<float>(progress.currentProgress));
  }
  if (progressText) progressText->text = Format("{0}/{1}", progress.currentProgress, target);

  // Claimed wins over complete: with a target of 10, progress 4 shows only the bar, 10 unclaimed
  // adds the button, and a claimed entry shows neither, whatever its progress.
  const bool complete = progress.currentProgress >= target;
  const bool claimed = progress.isClaimed;
  Show(panelCompleted, complete && !claimed);
  Show(panelClaimed, claimed);
  Show(checkmarkIcon, claimed);
  if (claimButton) {
    claimButton->gameObject().SetActive(complete && !claimed);
    claimButton->interactable = complete && !claimed;
  }
  if (progressBar) progressBar->gameObject().SetActive(!claimed);
  if (backgroundImage) backgroundImage->color = claimed ? colorClaimed : (complete ? colorComplete : colorInProgress);
}

void MissionItemUI::OnClaimClicked() {
  MissionManager* manager = MissionManager::Instance();
  if (currentMissionId.empty() || !manager) return;
  // A successful claim already refreshes a subscribed row through OnMissionClaimed; this call also
  // covers a row that found no manager when it was enabled.
  if (manager->ClaimMission(currentMissionId)) RefreshUI();
}

}  // namespace palmgrove
