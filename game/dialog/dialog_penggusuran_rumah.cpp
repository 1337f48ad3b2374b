/*
 * Plays the eviction dialog and turns the functions it calls into events for other objects to
 * react to. StartDialogFromAsset checks its preconditions, wakes the runner, binds the functions
 * and starts the dialog; the callback given to the runner ends the run. isDialogRunning spans that
 * time and blocks a second start. The outcome handlers log and raise their event, and only the
 * negotiation's success depends on a further condition, the player's money.
 */
#include "game/dialog/dialog_penggusuran_rumah.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/economy/money_manager.h"

namespace palmgrove {

using Quillmoor::DialogBehaviour;

void DialogPenggusuranRumah::Start() {
  if (autoStart) StartDialog();
}

void DialogPenggusuranRumah::StartDialogFromAsset(const engine::TextAssetRef& asset, const std::string& caller) {
  // All refusals come before any state is changed or an event is raised, so a refused start needs
  // no finish event.
  if (isDialogRunning) {
    Log::Warning("[DialogPenggusuranRumah] Dialog masih berjalan, tidak bisa start ulang. Caller: " + caller);
    return;
  }
  DialogBehaviour* runner = dialogBehaviour.get();
  if (!runner) {
    Log::Error("[DialogPenggusuranRumah] DialogBehaviour is not assigned! Caller: " + caller);
    return;
  }
  if (!asset) {
    Log::Error("[DialogPenggusuranRumah] Dialog asset is not assigned! Caller: " + caller);
    return;
  }
  // The runner may sit on an inactive object or be disabled; both are switched on before it is
  // asked to start.
  if (!runner->gameObject().activeSelf()) runner->gameObject().SetActive(true);
  if (!runner->enabled()) runner->SetEnabled(true);
  // Set before the start event and the runner's start, so a listener that tries to start the
  // dialog again from within either is refused.
  isDialogRunning = true;
  BindFunctions(*runner);
  onDialogStarted.Invoke();

  const Ref<DialogPenggusuranRumah> self(this);
  const bool started = runner->StartDialogFromJsonAsset(asset, {}, [self](Quillmoor::DialogVariablesHandler*) {
    DialogPenggusuranRumah* s = self.get();
    if (!s) return;
    // Cleared before the finish event, so a listener may start the next dialog right away.
    s->isDialogRunning = false;
    Log::Info("[DialogPenggusuranRumah] Dialog selesai.");
    s->onDialogFinished.Invoke();
  });
  if (!started) {
    isDialogRunning = false;
    // The start was announced: its end follows, so wiring that froze the player lets go.
    onDialogFinished.Invoke();
  }
}

void DialogPenggusuranRumah::BindFunctions(DialogBehaviour& runner) {
  const Ref<DialogPenggusuranRumah> self(this);
  // Wraps a member function in a callable that looks the object up at call time and does nothing
  // once it is gone.
  const auto bind = [&](const char* name, void (DialogPenggusuranRumah::*function)()) {
    runner.BindExternalFunction(name, [self, function] {
      if (DialogPenggusuranRumah* s = self.get()) (s->*function)();
    });
  };
  // These strings are the names the dialog's JSON has to use; renaming a method does not change
  // them, and changing one here breaks dialogs that call it.
  bind("OnNegotiationSuccess", &DialogPenggusuranRumah::OnNegotiationSuccess);
  bind("OnNegotiationPending", &DialogPenggusuranRumah::OnNegotiationPending);
  bind("OnNegotiationFailed", &DialogPenggusuranRumah::OnNegotiationFailed);
  bind("OnForceEvictionPostponed", &DialogPenggusuranRumah::OnForceEvictionPostponed);
  bind("OnForceEvictionCancelled", &DialogPenggusuranRumah::OnForceEvictionCancelled);
  bind("OnForceEvictionExecuted", &DialogPenggusuranRumah::OnForceEvictionExecuted);
}

void DialogPenggusuranRumah::OnNegotiationSuccess() {
  const MoneyManager* money = MoneyManager::Instance();
  if (!money) {
    Log::Error("[DialogPenggusuranRumah] MoneyManager tidak ditemukan. Negosiasi tidak bisa lanjut.");
    return;
  }
  // With the default deal of 5000000 and a balance that does not suffice, only the warning is
  // logged and no outcome event is raised.
  if (money->HasEnoughMoney(dealAmount)) {
    Log::Info(Format("[DialogPenggusuranRumah] Negosiasi berhasil - Deal Rp {0:N0}!", dealAmount));
    onNegotiationSuccess.Invoke();
  } else {
    Log::Warning(Format("[DialogPenggusuranRumah] Uang tidak cukup untuk deal. Dibutuhkan Rp {0:N0}.", dealAmount));
  }
}

void DialogPenggusuranRumah::OnNegotiationPending() {
  Log::Info("[DialogPenggusuranRumah] Negosiasi ditunda - Menunggu persetujuan atasan");
  onNegotiationPending.Invoke();
}

void DialogPenggusuranRumah::OnNegotiationFailed() {
  Log::Info("[DialogPenggusuranRumah] Negosiasi gagal - Nenek menolak");
  onNegotiationFailed.Invoke();
}

void DialogPenggusuranRumah::OnForceEvictionPostponed() {
  Log::Info("[DialogPenggusuranRumah] Penggusuran ditunda");
  onForceEvictionPostponed.Invoke();
}

void DialogPenggusuranRumah::OnForceEvictionCancelled() {
  Log::Info("[DialogPenggusuranRumah] Penggusuran dibatalkan - Cari jalan lain");
  onForceEvictionCancelled.Invoke();
}

void DialogPenggusuranRumah::OnForceEvictionExecuted() {
  Log::Info("[DialogPenggusuranRumah] Penggusuran dijalankan secara paksa!");
  onForceEvictionExecuted.Invoke();
}

}  // namespace palmgrove
