/*
 * Moves small game values in and out of the preference store along two paths. Static calls read or
 * write one group of keys directly; the saver object instead asks the live inventory, money,
 * watering and tool level objects for their share. The timer, a pause and the exit all end in
 * Save, which refreshes its references, collects inside one batch and then flushes. Several static
 * calls also consult the saver's debug flag, and so may create it.
 */
#include "game/core/save_manager_prefs.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/core/notification_ui.h"
#include "game/core/secure_prefs.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/money_manager.h"
#include "game/tools/tool_level_manager.h"
#include "game/tools/watering_tool.h"

namespace palmgrove {

namespace {
// clang-format off
constexpr const char* kSavedLine = "[SaveManagerPrefs] Stats pemain disimpan: stamina={0:F1}, lapar/haus={1:F1}, levelKekuatan={2}, dayaKekuatan={3:F1}";
constexpr const char* kLoadedLine = "[SaveManagerPrefs] Stats pemain dimuat: stamina={0:F1}, lapar/haus={1:F1}, levelKekuatan={2}, dayaKekuatan={3:F1}";
// clang-format on
}  // namespace

// Builds the saver when none is registered, which is why DebugOn can use the result without a null
// test.
SaveManagerPrefs* SaveManagerPrefs::Instance() {
  if (SaveManagerPrefs* existing = instance_.get()) return existing;
  GameObject* go = CreateGameObject("SaveManagerPrefs");
  // Registered before Awake, so that a build in progress cannot make a second one.
  SaveManagerPrefs* saver = go->AddComponent<SaveManagerPrefs>([](SaveManagerPrefs& s) { instance_ = &s; });
  DontDestroyOnLoad(go);
  if (saver->showDebug) Log::Info("[SaveManagerPrefs] Instance dibuat otomatis.");
  return saver;
}

void SaveManagerPrefs::Awake() {
  // A saver built by Instance is already registered when this runs, so only a different registered
  // one marks this as a duplicate. Returning early leaves flushFailed_ at 0, so OnDestroy has
  // nothing to unsubscribe.
  if (instance_ && instance_.get() != this) {
    if (showDebug) Log::Info("[SaveManagerPrefs] Instance duplikat dihancurkan.");
    Destroy(&gameObject());
    return;
  }
  instance_ = this;
  DontDestroyOnLoad(&gameObject());
  // Whoever's write it was, the player learns that progress is not being kept.
  flushFailed_ = Runtime::Current().prefs().OnFlushFailed().Add([](const std::string&) {
    if (NotificationUI* toast = NotificationUI::Instance()) toast->ShowNotification(GAGAL_SIMPAN_TEXT);
  });
  if (showDebug) Log::Info("[SaveManagerPrefs] Instance diinisialisasi saat dibuat.");
}

void SaveManagerPrefs::Start() {
  CariReferensi();
  if (!autoSaveAktif) return;
  // The editor keeps the period at 10 s or more; a shorter one would save every frame.
  const float interval = std::max(10.0f, autoSaveInterval);
  // The same value is the first delay and the period: a setting of 4 is raised to 10 and saves at
  // 10, 20 and 30 s.
  InvokeRepeating([this] { AutoSave(); }, interval, interval);
  if (showDebug) Log::Info(Format("[SaveManagerPrefs] Auto-save aktif setiap {0} detik.", interval));
}

void SaveManagerPrefs::OnApplicationPause(bool paused) {
  // Mobile systems may end a suspended application without any quit call, so the write happens on
  // the way into the pause. Resuming writes nothing.
  if (paused) Save();
}

void SaveManagerPrefs::OnApplicationQuit() { Save(); }

// References to scene components are looked up again at every save, so the saver keeps working
// across scene changes.
void SaveManagerPrefs::CariReferensi() {
  // Only empty references are looked up, so one that was assigned or found earlier is kept and the
  // scene-wide search is skipped while a watering tool is known.
  if (!inventoryManager) inventoryManager = InventoryManager::Instance();
  if (!moneyManager) moneyManager = MoneyManager::Instance();
  if (!wateringTool) wateringTool = FindObjectOfType<WateringTool>();
}

void SaveManagerPrefs::Save() {
  CariReferensi();
  // The item counts, the money and the rest reach the file in one transaction.
  PrefsBatch batch;
  // A manager that is absent is passed over, so this save leaves its stored values as they were.
  if (InventoryManager* inventory = inventoryManager.get()) inventory->Simpan();
  // A money manager that has not had its first frame has not read the stored balance yet:
  // saving it then would write its empty balance over the player's money.
  if (MoneyManager* money = moneyManager.get(); money && money->started()) {
    money->SaveMoney();
    money->QueueSyncMoneyToServer();
  }
  if (WateringTool* can = wateringTool.get()) SecurePrefs::SetFloat(WATER_PERCENT_KEY, can->GetCurrentWaterPercent());
  if (ToolLevelManager* levels = ToolLevelManager::Instance()) levels->SaveLevels();
  SecurePrefs::Save();
  // The batch is still in scope at this point, so the success line is handed to WhenStored instead
  // of being logged at once.
  if (showDebug) PlayerPrefs::WhenStored([] { Log::Info("[SaveManagerPrefs] Semua data berhasil disimpan."); });
}

void SaveManagerPrefs::AutoSave() {
  Save();
  if (showDebug) Log::Info("[SaveManagerPrefs] Auto-save selesai.");
}

void SaveManagerPrefs::Load() {
  CariReferensi();
  if (InventoryManager* inventory = inventoryManager.get()) inventory->MuatDariSave();
  if (MoneyManager* money = moneyManager.get()) {
    money->LoadMoney();
    money->LoadMoneyFromServer();
  }
  if (ToolLevelManager* levels = ToolLevelManager::Instance()) {
    // Levels are read before they are applied; the other way round, the tools would get the levels
    // held before the load.
    levels->LoadLevels();
    levels->ApplyAllLevels();
  }
  if (showDebug) Log::Info("[SaveManagerPrefs] Semua data berhasil dimuat.");
}

void SaveManagerPrefs::OnDestroy() {
  // Left subscribed, this handler would show its toast as well as that of a later saver. Zero
  // means no subscription was made.
  if (flushFailed_ != 0) Runtime::Current().prefs().OnFlushFailed().Remove(flushFailed_);
  flushFailed_ = 0;
  // A duplicate being destroyed must not clear the registration of the saver that stays.
  if (instance_.get() == this) instance_.reset();
}

// Asking for the flag creates the saver if needed, so even a plain LoadFruitCount can bring the
// persistent object into being.
bool SaveManagerPrefs::DebugOn() { return Instance()->showDebug; }

void SaveManagerPrefs::SaveFruitCount(int jumlah) {
  SecurePrefs::SetInt(FRUIT_COUNT_KEY, jumlah);
  SecurePrefs::Save();
  // Raised after the store has the number, so a handler that calls LoadFruitCount gets the new
  // one. An unchanged count raises it too.
  if (OnFruitCountChanged.HasHandlers()) OnFruitCountChanged.Invoke(jumlah);
  if (DebugOn()) PlayerPrefs::WhenStored([jumlah] { Log::Info(Format("[SaveManagerPrefs] Jumlah buah disimpan: {0}", jumlah)); });
}

int SaveManagerPrefs::LoadFruitCount() {
  const int count = SecurePrefs::GetInt(FRUIT_COUNT_KEY, 0);
  if (DebugOn()) Log::Info(Format("[SaveManagerPrefs] Jumlah buah dimuat: {0}", count));
  return count;
}

void SaveManagerPrefs::SavePlayerStats(float stamina, float laparHaus, int levelKekuatan, float dayaKekuatan) {
  SecurePrefs::SetFloat(PLAYER_STAMINA_KEY, stamina);
  SecurePrefs::SetFloat(PLAYER_HUNGER_THIRST_KEY, laparHaus);
  SecurePrefs::SetInt(PLAYER_STRENGTH_LEVEL_KEY, levelKekuatan);
  SecurePrefs::SetFloat(PLAYER_STRENGTH_POWER_KEY, dayaKekuatan);
  SecurePrefs::Save();
  if (DebugOn()) {
    // The text is formatted now and the callback owns the finished string, so it does not depend
    // on this call's parameters still existing.
    PlayerPrefs::WhenStored([line = Format(kSavedLine, stamina, laparHaus, levelKekuatan, dayaKekuatan)] {
      Log::Info(line);
    });
  }
}

void SaveManagerPrefs::LoadPlayerStats(float& stamina, float& laparHaus, int& levelKekuatan, float& dayaKekuatan) {
  // Missing keys give 0, 0, level 1 and power 1. These look the same as stored values, so
  // HasSavedPlayerStats is the way to tell a new player from a saved one.
  stamina = SecurePrefs::GetFloat(PLAYER_STAMINA_KEY, 0.0f);
  laparHaus = SecurePrefs::GetFloat(PLAYER_HUNGER_THIRST_KEY, 0.0f);
  levelKekuatan = SecurePrefs::GetInt(PLAYER_STRENGTH_LEVEL_KEY, 1);
  dayaKekuatan = SecurePrefs::GetFloat(PLAYER_STRENGTH_POWER_KEY, 1.0f);
  if (DebugOn()) {
    Log::Info(Format(kLoadedLine, stamina, laparHaus, levelKekuatan, dayaKekuatan));
  }
}

bool SaveManagerPrefs::HasSavedPlayerStats() {
  // One key of the four is enough; LoadPlayerStats then fills the others with its defaults.
  return SecurePrefs::HasKey(PLAYER_STAMINA_KEY) || SecurePrefs::HasKey(PLAYER_HUNGER_THIRST_KEY) ||
         SecurePrefs::HasKey(PLAYER_STRENGTH_LEVEL_KEY) || SecurePrefs::HasKey(PLAYER_STRENGTH_POWER_KEY);
}

void SaveManagerPrefs::ResetPlayerStats() {
  // With all four keys gone HasSavedPlayerStats turns false. The fruit count and the day values
  // are kept.
  SecurePrefs::DeleteKey(PLAYER_STAMINA_KEY);
  SecurePrefs::DeleteKey(PLAYER_HUNGER_THIRST_KEY);
  SecurePrefs::DeleteKey(PLAYER_STRENGTH_LEVEL_KEY);
  SecurePrefs::DeleteKey(PLAYER_STRENGTH_POWER_KEY);
  SecurePrefs::Save();
  if (DebugOn()) Log::Info("[SaveManagerPrefs] Stats pemain direset.");
}

void SaveManagerPrefs::SaveDaySystem(double totalPlaytimeSeconds, int currentDay) {
  // A play time of -5 is stored as 0. With 0.0 as the first argument, std::max also turns a NaN
  // into 0.
  SecurePrefs::SetDouble(TOTAL_PLAYTIME_SECONDS_KEY, std::max(0.0, totalPlaytimeSeconds));
  SecurePrefs::SetInt(DAY_COUNT_KEY, std::max(0, currentDay));
  SecurePrefs::Save();
}

void SaveManagerPrefs::LoadDaySystem(double& totalPlaytimeSeconds, int& currentDay) {
  // Clamped again on reading, so callers get no negative time or day whatever the store holds.
  totalPlaytimeSeconds = std::max(0.0, SecurePrefs::GetDouble(TOTAL_PLAYTIME_SECONDS_KEY, 0.0));
  currentDay = std::max(0, SecurePrefs::GetInt(DAY_COUNT_KEY, 0));
}

}  // namespace palmgrove
