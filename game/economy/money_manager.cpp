/*
 * Holds the player's balance and passes changes on to local storage, the server sync, the labels
 * and the listeners. The balance is written in Assign, which clamps it and counts the write;
 * OnChanged then does the saving, queueing and announcing. Start takes the saved or the starting
 * money first and may then ask the server, whose answer comes back through a callback. The write
 * count lets that answer be dropped if the balance has been written in the meantime.
 */
#include "game/economy/money_manager.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/secure_prefs.h"
#include "game/core/single_instance.h"
#include "game/economy/game_performance_stats.h"
#include "game/missions/mission_trigger_helper.h"
#include "game/online/user_stats_sync_client.h"

namespace palmgrove {

namespace {
constexpr std::int64_t kMaxBalance = std::numeric_limits<std::int32_t>::max();

// Works in 64 bits so out-of-range results are caught before narrowing: -500 becomes 0 and
// 3000000000 becomes 2147483647.
std::int32_t ClampBalance(std::int64_t amount) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, 0, kMaxBalance));
}
}  // namespace

MoneyManager* MoneyManager::Instance() {
  if (!instance_) instance_ = FindObjectOfType<MoneyManager>();
  return instance_.get();
}

void MoneyManager::Awake() {
  // Instance() may have found this object before its Awake, so the comparison with this keeps it
  // from being reported as its own duplicate.
  if (instance_ && instance_.get() != this) {
    Log::Warning("[MoneyManager] Duplicate instance ditemukan. Object ini akan dihancurkan.");
  }
  RegisterSingleInstance(instance_, *this);
}

void MoneyManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void MoneyManager::Start() {
  // Read before the starting money is saved, since that creates the key. OnServerMoney later needs
  // to know whether this was a fresh game.
  startupHasSavedMoney = SecurePrefs::HasKey(SAVE_KEY);
  if (autoLoadSaatStart) {
    if (startupHasSavedMoney) {
      LoadMoney();
    } else {
      // A fresh game: the starting money is stored at once, without an upload.
      Assign(uangAwal);
      SaveMoney();
      AnnounceBalance();
      if (showDebug) {
        Log::Info(Format("[MoneyManager] Fresh start terdeteksi. Set uang awal: Rp {0:N0}", uangSaatIni));
      }
    }
    if (autoLoadDariServerSaatStart) LoadMoneyFromServer();
  } else {
    Assign(uangAwal);
    OnChanged();
  }
  RefreshAllMoneyTexts();
}

bool MoneyManager::HasEnoughMoney(std::int64_t amount) const { return amount >= 0 && uangSaatIni >= amount; }

bool MoneyManager::AddMoney(std::int64_t amount) { return Credit(amount, true); }

bool MoneyManager::RefundMoney(std::int64_t amount) { return Credit(amount, false); }

bool MoneyManager::Credit(std::int64_t amount, bool countsAsGained) {
  if (amount <= 0) return false;
  const std::int32_t before = uangSaatIni;
  // Capping the amount first keeps the 64-bit sum from overflowing. The gain is then measured from
  // the balance: 2147483000 plus 1000 stops at 2147483647, so 647 is credited. At the limit the
  // gain is 0 and the call still returns true.
  Assign(static_cast<std::int64_t>(uangSaatIni) + std::min(amount, kMaxBalance));
  const std::int64_t credited = static_cast<std::int64_t>(uangSaatIni) - before;
  if (countsAsGained) GamePerformanceStats::RecordMoneyGained(static_cast<std::int32_t>(credited));
  OnChanged();
  // Money missions follow the balance itself, not the sum of credits.
  MissionTriggerHelper::TriggerKumpulkanUang(uangSaatIni);
  if (showDebug) {
    Log::Info(Format(countsAsGained ? "[MoneyManager] +Rp {0:N0}. Total: Rp {1:N0}"
                                    : "[MoneyManager] Uang dikembalikan +Rp {0:N0}. Total: Rp {1:N0}",
                     credited, uangSaatIni));
  }
  return true;
}

bool MoneyManager::SpendMoney(std::int64_t amount) {
  if (amount <= 0 || amount > uangSaatIni) return false;
  Assign(static_cast<std::int64_t>(uangSaatIni) - amount);
  OnChanged();
  if (showDebug) Log::Info(Format("[MoneyManager] -Rp {0:N0}. Sisa: Rp {1:N0}", amount, uangSaatIni));
  return true;
}

void MoneyManager::SetMoney(std::int64_t amount) {
  Assign(amount);
  OnChanged();
}

void MoneyManager::Assign(std::int64_t amount) {
  uangSaatIni = ClampBalance(amount);
  ++changeCount_;
}

void MoneyManager::OnChanged() {
  if (autoSaveSaatBerubah) SaveMoney();
  QueueSyncMoneyToServer();
  AnnounceBalance();
}

void MoneyManager::QueueSyncMoneyToServer() {
  if (UserStatsSyncClient* client = UserStatsSyncClient::Instance()) client->QueueSyncMoney(uangSaatIni);
}

void MoneyManager::LoadMoneyFromServer() {
  if (UserStatsSyncClient* client = UserStatsSyncClient::Instance()) client->LoadMoneyFromServer(ServerMoneyCallback());
}

void MoneyManager::AnnounceBalance() {
  RefreshAllMoneyTexts();
  OnMoneyChanged.Invoke(uangSaatIni);
}

void MoneyManager::SaveMoney() {
  SecurePrefs::SetInt(SAVE_KEY, uangSaatIni);
  SecurePrefs::Save();
}

void MoneyManager::LoadMoney() {
  Assign(SecurePrefs::GetInt(SAVE_KEY, uangAwal));
  AnnounceBalance();
}

std::function<void(bool, int)> MoneyManager::ServerMoneyCallback() {
  Ref<MoneyManager> self(this);
  // Taken when the request is made, for comparison when the answer comes: a request at count 3
  // followed by one purchase finds 4.
  const std::uint64_t changesAtRequest = changeCount_;
  return [self, changesAtRequest](bool success, int money) {
    if (MoneyManager* manager = self.get()) manager->OnServerMoney(success, money, changesAtRequest);
  };
}

void MoneyManager::OnServerMoney(bool success, int money, std::uint64_t changesAtRequest) {
  if (!success) {
    if (showDebug) Log::Info("[MoneyManager] Load money dari server gagal, tetap pakai data lokal.");
    return;
  }
  if (changeCount_ != changesAtRequest) {
    // The player earned or spent while the answer was on its way: the local balance is newer.
    if (showDebug) Log::Info("[MoneyManager] Saldo berubah sejak permintaan ke server, jawaban server diabaikan.");
    return;
  }
  // With no save at startup and the balance still at the starting money, an answer of 0 or less
  // does not wipe it out; the local amount is queued for upload instead. With a save, an answer of
  // 0 is taken over.
  if (money <= 0 && !startupHasSavedMoney && uangSaatIni == ClampBalance(uangAwal)) {
    if (showDebug) {
      Log::Info("[MoneyManager] Fresh start: server mengembalikan 0, pertahankan uang awal lokal dan sync ke server.");
    }
    QueueSyncMoneyToServer();
    return;
  }
  // OnChanged is bypassed so that the value just received is not queued for upload again. It is
  // saved even when autoSaveSaatBerubah is off.
  Assign(money);
  SaveMoney();
  AnnounceBalance();
  if (showDebug) Log::Info(Format("[MoneyManager] Money berhasil dimuat dari server: Rp {0:N0}", uangSaatIni));
}

void MoneyManager::RegisterMoneyText(Text* label) {
  if (!label) return;
  const bool present = std::any_of(daftarUangText.begin(), daftarUangText.end(),
                                   [label](const Ref<Text>& t) { return t.get() == label; });
  if (!present) daftarUangText.emplace_back(label);
  label->text = Format(formatUang, uangSaatIni);
}

void MoneyManager::UnregisterMoneyText(Text* label) {
  std::erase_if(daftarUangText, [label](const Ref<Text>& t) { return t.get() == label; });
}

void MoneyManager::RefreshAllMoneyTexts() {
  const std::string shown = Format(formatUang, uangSaatIni);
  // Walks backwards because erasing shifts the later entries down: removing index 2 of 5 moves 3
  // and 4, which were already visited.
  for (auto i = daftarUangText.size(); i-- > 0;) {
    if (Text* label = daftarUangText[i].get()) {
      label->text = shown;
    } else {
      daftarUangText.erase(daftarUangText.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace palmgrove
