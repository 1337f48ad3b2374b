/*
 * Builds and clears the rows of the mission list. A rebuild runs when the panel is enabled, if
 * refreshOnEnable is set, and at each OnMissionsLoaded while it stays enabled. It drops the
 * tracked rows, asks the manager for the active missions and hands each one to a new row's Setup.
 * RefreshAllItems only redraws rows that already exist.
 */
#include "game/missions/mission_panel_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/template_rows.h"
#include "game/missions/mission_item_ui.h"
#include "game/missions/mission_manager.h"

namespace palmgrove {

void MissionPanelUI::OnEnable() {
  if (MissionManager* manager = MissionManager::Instance()) {
    Ref<MissionPanelUI> self(this);
    subscribedManager_ = manager;
    subscription_ = manager->OnMissionsLoaded.Add([self] {
      if (self) self->RefreshMissionList();
    });
  }
  if (refreshOnEnable) RefreshMissionList();
}

void MissionPanelUI::OnDisable() {
  // Removes the handler from the manager it was added to, which need not be the one Instance()
  // returns now.
  if (MissionManager* manager = subscribedManager_.get()) manager->OnMissionsLoaded.Remove(subscription_);
  subscribedManager_.reset();
}

void MissionPanelUI::RefreshMissionList() {
  MissionManager* manager = MissionManager::Instance();
  if (!manager) {
    Log::Warning("[MissionPanelUI] MissionManager tidak ditemukan!");
    return;
  }
  if (!missionItemPrefab) {
    Log::Error("[MissionPanelUI] missionItemPrefab belum di-assign!");
    return;
  }
  Transform* parent = contentParent.get();
  if (!parent) {
    Log::Error("[MissionPanelUI] contentParent belum di-assign!");
    return;
  }
  // Cleared only after the checks above, so a missing manager, template or parent leaves the
  // present rows in place.
  ClearItems();
  // The list holds shared pointers, so each mission stays alive through the loop even if the
  // manager's own list changes.
  const std::vector<MissionAsset> missions = manager->GetActiveMissions();
  for (const MissionAsset& mission : missions) {
    GameObject* row = Instantiate(missionItemPrefab, Vector3::zero(), Quaternion::identity(), parent);
    row->SetActive(true);
    MissionItemUI* item = row->GetComponent<MissionItemUI>();
    if (!item) {
      // Left in place, such a row would pile up untracked at every rebuild.
      Log::Warning("[MissionPanelUI] missionItemPrefab tidak punya komponen MissionItemUI!");
      Destroy(row);
      continue;
    }
    spawnedItems.emplace_back(row);
    item->Setup(*mission);
  }
  if (showDebug) Log::Info(Format("[MissionPanelUI] {0} misi ditampilkan.", missions.size()));
}

void MissionPanelUI::RefreshAllItems() {
  for (const Ref<GameObject>& row : spawnedItems) {
    // A row whose destruction is pending can still be reached through its Ref, but needs no
    // redraw.
    if (!row || row->IsDestroyPending()) continue;
    if (MissionItemUI* item = row->GetComponent<MissionItemUI>()) item->RefreshUI();
  }
}

void MissionPanelUI::ClearItems() { DestroyRows(spawnedItems); }

}  // namespace palmgrove
