#pragma once
// The player's money: one balance in whole rupiah, kept in the encrypted store under
// "uang_pemain". Every credit and debit of the game goes through here; the balance labels of the
// interface follow it and a change event tells everyone else.
//
// Money arithmetic is done in 64 bits and the balance saturates at the 32-bit maximum, so no
// sum of prices or rewards can wrap it around.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class MoneyManager : public Behaviour {
 public:
  static constexpr const char* SAVE_KEY = "uang_pemain";

  int uangAwal = 100000;  // starting money of a fresh game
  bool autoLoadSaatStart = true;
  bool autoLoadDariServerSaatStart = true;
  bool autoSaveSaatBerubah = true;
  int tambahUangCepat100k = 100000;
  int tambahUangCepat500k = 500000;
  int kurangUangCepat100k = 100000;
  std::vector<Ref<Text>> daftarUangText;
  std::string formatUang = "Rp {0:N0}";
  bool showDebug = false;

  // Raised with the new balance after every change.
  Event<int> OnMoneyChanged;

  // The registered manager, else the first one in the scene (remembered); none without one.
  static MoneyManager* Instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  int GetMoney() const { return uangSaatIni; }
  bool HasEnoughMoney(std::int64_t amount) const;
  // A credit of money earned; false for 0 or less.
  bool AddMoney(std::int64_t amount);
  // Money handed back (a purchase that could not be completed). Like AddMoney, but it is not
  // money gained, so the lifetime statistics leave it out.
  bool RefundMoney(std::int64_t amount);
  // A debit; false for 0 or less or more than the balance.
  bool SpendMoney(std::int64_t amount);
  void SetMoney(std::int64_t amount);

  void SaveMoney();
  void LoadMoney();
  // Hands the balance to the statistics client, which coalesces uploads (skipped without one).
  void QueueSyncMoneyToServer();
  void SyncMoneyToServerNow() { QueueSyncMoneyToServer(); }
  // Asks the statistics client for the server's stored money and reconciles with it.
  void LoadMoneyFromServer();

  // The callback for one download of the server's stored money, made when the request goes
  // out. It takes (success, money) and adopts the server's balance only while the local one has
  // not changed since then, so money earned or spent while waiting is never undone.
  std::function<void(bool, int)> ServerMoneyCallback();

  void RegisterMoneyText(Text* label);
  void UnregisterMoneyText(Text* label);
  void RefreshAllMoneyTexts();

  // Quick amounts the scene may bind to developer buttons.
  void TambahUang100000() { AddMoney(tambahUangCepat100k); }
  void TambahUang500000() { AddMoney(tambahUangCepat500k); }
  void KurangUang100000() { SpendMoney(kurangUangCepat100k); }

 private:
  bool Credit(std::int64_t amount, bool countsAsGained);
  void Assign(std::int64_t amount);
  void OnChanged();
  void AnnounceBalance();
  void OnServerMoney(bool success, int money, std::uint64_t changesAtRequest);

  std::int32_t uangSaatIni = 0;  // never below 0
  bool startupHasSavedMoney = false;
  std::uint64_t changeCount_ = 0;  // bumped by every assignment of the balance
  static inline Ref<MoneyManager> instance_;
};

}  // namespace palmgrove
