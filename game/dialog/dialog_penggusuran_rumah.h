#pragma once
// The house-eviction negotiation: starts its dialog on the runner and gives the dialog six
// functions that lead into two paths of three outcomes each. The negotiation's success checks
// the player's money against the deal; it takes nothing itself (what the deal does to the
// balance is wired to onNegotiationSuccess). A second start while its dialog runs is refused.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/files/resources.h"
#include "game/dialog/dialog_behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class DialogPenggusuranRumah : public Behaviour {
 public:
  // "Dialog System"
  Ref<Quillmoor::DialogBehaviour> dialogBehaviour;
  engine::TextAssetRef jsonFile;  // the negotiation's dialog
  bool autoStart = false;
  // "Events - Dialog Lifecycle"
  WiredEvent<> onDialogStarted;
  WiredEvent<> onDialogFinished;
  // "Events - Jalur Negosiasi"
  WiredEvent<> onNegotiationSuccess;  // "Negosiasi berhasil - deal 5 juta"
  WiredEvent<> onNegotiationPending;  // "Negosiasi ditunda - minta persetujuan atasan"
  WiredEvent<> onNegotiationFailed;   // "Negosiasi gagal - terlalu mahal"
  // "Negotiation Settings"
  std::int32_t dealAmount = 5000000;  // rupiah
  // "Events - Jalur Penggusuran Paksa"
  WiredEvent<> onForceEvictionPostponed;  // "Penggusuran ditunda - maaf hanya menjalankan tugas"
  WiredEvent<> onForceEvictionCancelled;  // "Penggusuran dibatalkan - mundur cari jalan lain"
  WiredEvent<> onForceEvictionExecuted;   // "Penggusuran dijalankan - keras tanpa kompromi"

  void Start() override;

  void StartDialog() { StartDialogFromAsset(jsonFile, "StartDialog"); }
  // `caller` names who asked, for the log.
  void StartDialogFromAsset(const engine::TextAssetRef& asset, const std::string& caller);

  bool IsDialogRunning() const { return isDialogRunning; }

  // What the dialog calls.
  void OnNegotiationSuccess();
  void OnNegotiationPending();
  void OnNegotiationFailed();
  void OnForceEvictionPostponed();
  void OnForceEvictionCancelled();
  void OnForceEvictionExecuted();

 private:
  void BindFunctions(Quillmoor::DialogBehaviour& runner);

  bool isDialogRunning = false;
};

}  // namespace palmgrove
