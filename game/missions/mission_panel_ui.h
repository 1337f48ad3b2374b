#pragma once
// The mission panel: one row per active mission, by sortOrder, built from a row template every
// time the panel opens and whenever the missions are loaded or reset. The rows follow the
// manager's events themselves, so progress and claims show at once.
//
// The component sits on the panel object itself: opening the panel is activating it.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class MissionManager;

class MissionPanelUI : public Behaviour {
 public:
  Template missionItemPrefab;  // a row, carrying MissionItemUI
  Ref<Transform> contentParent;
  bool refreshOnEnable = true;
  bool showDebug = false;
  std::vector<Ref<GameObject>> spawnedItems;

  void OnEnable() override;
  void OnDisable() override;

  // Destroys the rows and builds one per active mission.
  void RefreshMissionList();
  // Refreshes every row without rebuilding.
  void RefreshAllItems();
  void ClearItems();

 private:
  Ref<MissionManager> subscribedManager_;
  Subscription subscription_ = 0;
};

}  // namespace palmgrove
