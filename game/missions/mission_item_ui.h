#pragma once
// One row of the mission panel: title, description, reward, a progress bar with "{0}/{1}" and a
// claim button, coloured by state: in progress, completed (the claim button shows), claimed
// (grey, a check mark, no bar and no button).

#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/math/color.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"
#include "game/missions/mission_data.h"

namespace palmgrove {

class MissionManager;

class MissionItemUI : public Behaviour {
 public:
  Ref<Text> judulText;
  Ref<Text> deskripsiText;
  Ref<Text> progressText;
  Ref<Text> hadiahText;
  Ref<Slider> progressBar;  // 0 to the target
  Ref<Button> claimButton;
  Ref<Text> claimButtonText;
  Ref<GameObject> checkmarkIcon;   // shown once claimed
  Ref<Image> ikonMisi;             // the mission's icon
  Ref<GameObject> panelCompleted;  // shown while completed and not yet claimed
  Ref<GameObject> panelClaimed;    // shown once claimed
  Color colorInProgress{0.2f, 0.4f, 0.8f, 1};
  Color colorComplete{0.2f, 0.7f, 0.3f, 1};
  Color colorClaimed{0.5f, 0.5f, 0.5f, 1};
  std::string formatHadiah = "{0:N0}";
  std::string currentMissionId;
  Ref<Image> backgroundImage;  // the image on the row's own object

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Shows a mission.
  void Setup(const MissionData& mission);
  // Progress and state.
  void RefreshUI();
  void OnClaimClicked();

 private:
  void OnMissionEvent(const std::string& missionId);

  Ref<MissionManager> subscribedManager_;
  Subscription progressSubscription_ = 0;
  Subscription claimSubscription_ = 0;
};

}  // namespace palmgrove
