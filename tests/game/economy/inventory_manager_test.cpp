/*
 * Exercises the item store: looking items up by id, adding, removing and using them, and keeping
 * their counts in the encrypted store under a weighted checksum. Tests build the store through
 * `Start`, which records its notices and runs one frame, so the stored counts are loaded before a
 * test acts. Persistence tests write through `Simpan` or straight into the encrypted store, and a
 * new `Start` then reads the result, often after a simulated crash. The effects tests put vitals,
 * missions and a sound in the scene before the store starts. Counts are held in memory until
 * saved, except the watering can's, which is read from the can itself.
 */
#include "game/economy/inventory_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/prefs/player_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/economy/shop_world.h"
#include "game/missions/mission_manager.h"
#include "game/player/player_stats.h"
#include "game/tools/watering_tool.h"
#include "support/test_runtime.h"

using namespace engine;
using economy_test::Catalogue;
using economy_test::Item;
using palmgrove::InventoryManager;
using palmgrove::ItemAsset;
using palmgrove::ItemData;
using palmgrove::KategoriItem;
using palmgrove::MissionData;
using palmgrove::MissionManager;
using palmgrove::MissionType;
using palmgrove::PlayerStats;
using palmgrove::SecurePrefs;
using palmgrove::SFX;
using palmgrove::TipeRestore;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Holds the default catalogue and one shared record of notices. `Start` may run several times
// within a test; the record is not emptied in between, so a test clears it before checking what a
// later store sends.
class InventoryManagerTest : public testing_support::RuntimeTest {
 protected:
  // A store over `catalogue`, through its first frame (which loads the stored counts).
  InventoryManager* Start(std::vector<ItemAsset> catalogue, bool antiCheat = true) {
    // The catalogue goes in through the setup callback, so the component has it before it
    // registers its items. The argument is moved from and is empty afterwards.
    InventoryManager* inventory =
        CreateGameObject("InventoryManager")->AddComponent<InventoryManager>([&](InventoryManager& i) {
          i.daftarItem = std::move(catalogue);
          i.antiCheatAktif = antiCheat;
        });
    // Both listeners are attached after the component exists but before the first step, which is
    // why the notice sent by loading lands in `events` as the first "*".
    inventory->OnItemBerubah.Add([this](const std::string& id) { events.push_back(id); });
    inventory->OnInventoryBerubah.Add([this] { events.push_back("*"); });
    Step();
    return inventory;
  }
  InventoryManager* Start() { return Start(items.all()); }

  // The checksum the store keeps for these counts.
  static std::int32_t ChecksumOf(std::initializer_list<std::pair<const char*, std::int32_t>> counts) {
    // Unsigned arithmetic makes wrapping on large sums well defined, and the cast at the end gives
    // the signed form in which the checksum is stored. Five of `bibit_sawit`, for instance, give
    // 34440 × 5 = 172200. Counts of 0 add nothing, so callers list only the items they hold.
    std::uint32_t sum = 0;
    for (const auto& [id, count] : counts) {
      sum += static_cast<std::uint32_t>(InventoryManager::BobotChecksum(id)) * static_cast<std::uint32_t>(count);
    }
    return static_cast<std::int32_t>(sum);
  }

  Catalogue items;
  // Item notices and whole-inventory notices share one list, with "*" for the latter, so that
  // their order can be checked as well as their number.
  std::vector<std::string> events;
};

TEST_F(InventoryManagerTest, TheCatalogueIsLookedUpByIdAndADuplicateIsIgnored) {
  auto second = Item("air_mineral", "Air Kedua", KategoriItem::Minuman);
  InventoryManager* inventory = Start({items.bibit, items.air, nullptr, second});
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[InventoryManager] Duplikat itemId: air_mineral. Item kedua diabaikan."));
  // Four entries go in and two are registered: the null entry is skipped, and the second
  // `air_mineral` is refused because the first one holds the id.
  EXPECT_TRUE(log().Contains("[InventoryManager] 2 item terdaftar."));
  EXPECT_EQ(inventory->AmbilData("air_mineral"), items.air.get());
  EXPECT_EQ(inventory->AmbilData(""), nullptr);
  EXPECT_EQ(inventory->AmbilData("batu"), nullptr);
  EXPECT_EQ(inventory->AmbilJumlah("batu"), 0);
  EXPECT_EQ(inventory->AmbilSemuaItem().size(), 4u);  // the list itself
}

TEST_F(InventoryManagerTest, AddingStopsAtTheStackLimitAndReportsWhatWasAdded) {
  InventoryManager* inventory = Start();
  inventory->SetJumlah("bibit_sawit", 97);
  events.clear();
  // From 97 only 2 of the 5 fit below the limit of 99. A partial add still returns true, so a
  // caller that needs the real amount has to compare the counts before and after.
  EXPECT_TRUE(inventory->TambahItem("bibit_sawit", 5));
  EXPECT_EQ(inventory->AmbilJumlah("bibit_sawit"), 99);
  EXPECT_TRUE(log().Contains("[InventoryManager] +2 Bibit Sawit → total 99"));
  EXPECT_EQ(events, (std::vector<std::string>{"bibit_sawit", "*"}));

  events.clear();
  // With no room at all the result is false and no notice goes out, unlike the partial add above.
  EXPECT_FALSE(inventory->TambahItem("bibit_sawit", 1));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[InventoryManager] Bibit Sawit sudah penuh (99)."));
  EXPECT_TRUE(events.empty());

  // A huge amount is capped, never wrapped around.
  EXPECT_TRUE(inventory->TambahItem("air_mineral", 5));
  // With 5 already held, a 32-bit sum would wrap to -2,147,483,644, so the room left has to be
  // worked out before adding.
  EXPECT_TRUE(inventory->TambahItem("air_mineral", kMax));
  EXPECT_EQ(inventory->AmbilJumlah("air_mineral"), 99);
}

TEST_F(InventoryManagerTest, RefusedAddsAndRemovesChangeNothing) {
  InventoryManager* inventory = Start();
  // Sets the stock without raising a notice, so the check on `events` further down finds nothing
  // but the one from loading.
  inventory->SetJumlah("roti_manis", 2);
  log().Clear();
  // A null `warning` is an expectation too: the refused call must leave the log completely empty.
  struct Case {
    const char* id;
    std::int32_t amount;
    const char* warning;  // none: silent
  };
  const Case adds[] = {
      {"roti_manis", 0, nullptr},
      {"roti_manis", -3, nullptr},
      {"", 1, nullptr},
      {"batu", 1, "[InventoryManager] ItemId tidak ditemukan: batu"},
      {"penyiram", 1, "[InventoryManager] Penyiram tidak bisa ditambah manual. Gunakan Sumur."},
  };
  for (const Case& c : adds) {
    log().Clear();
    EXPECT_FALSE(inventory->TambahItem(c.id, c.amount)) << c.id << " " << c.amount;
    if (c.warning) {
      EXPECT_TRUE(log().Has(LogLevel::Warning, c.warning)) << c.id;
    } else {
      EXPECT_TRUE(log().entries().empty()) << c.id << " " << c.amount;
    }
  }
  log().Clear();
  // Removing is quieter than adding: an unknown id and the watering can draw warnings when added,
  // but none here.
  for (const char* id : {"", "batu", "penyiram"}) EXPECT_FALSE(inventory->KurangiItem(id, 1)) << id;
  EXPECT_FALSE(inventory->KurangiItem("roti_manis", 0));
  EXPECT_TRUE(log().entries().empty());

  // Removing is all or nothing: asking for 3 of 2 takes none, whereas adding takes as many as fit.
  EXPECT_FALSE(inventory->KurangiItem("roti_manis", 3));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[InventoryManager] Roti Manis tidak cukup (2 < 3)."));
  EXPECT_EQ(inventory->AmbilJumlah("roti_manis"), 2);
  EXPECT_TRUE(events.size() == 1 && events[0] == "*");  // only the load's notice

  // Taking exactly what is left is allowed and ends at 0; only a larger amount is refused.
  EXPECT_TRUE(inventory->KurangiItem("roti_manis", 2));
  EXPECT_TRUE(log().Contains("[InventoryManager] -2 Roti Manis → total 0"));
  EXPECT_EQ(events, (std::vector<std::string>{"*", "roti_manis", "*"}));
}

TEST_F(InventoryManagerTest, SetJumlahClampsSilently) {
  InventoryManager* inventory = Start();
  events.clear();
  // The limit belongs to the item: 50 cigarettes become 12, while seeds may go up to 99.
  inventory->SetJumlah("rokok_kretek", 50);
  EXPECT_EQ(inventory->AmbilJumlah("rokok_kretek"), 12);
  inventory->SetJumlah("rokok_kretek", -4);
  EXPECT_EQ(inventory->AmbilJumlah("rokok_kretek"), 0);
  // The can and unknown ids are ignored. The can's count comes from its water level, so there is
  // no stored number to set.
  inventory->SetJumlah("penyiram", 40);
  inventory->SetJumlah("batu", 40);
  EXPECT_EQ(inventory->AmbilJumlah("penyiram"), 0);
  // Setting a count sends no notice, so anything that redraws on these events will not learn of
  // it.
  EXPECT_TRUE(events.empty());
  RestartAfterCrash();
  EXPECT_FALSE(SecurePrefs::HasKey("Inv_rokok_kretek"));  // nothing written
}

TEST_F(InventoryManagerTest, SavedCountsComeBackAfterARestartWithoutTheWateringCan) {
  InventoryManager* inventory = Start();
  inventory->TambahItem("bibit_sawit", 3);
  inventory->TambahItem("rokok_kretek", 2);
  inventory->Simpan();
  // Only the two non-zero counts are listed, 3 × 34440 for the seeds plus 2 × the cigarettes'
  // weight; the rest would add 0.
  const std::int32_t checksum = ChecksumOf({{"bibit_sawit", 3}, {"rokok_kretek", 2}});
  EXPECT_TRUE(log().Contains("[InventoryManager] Inventory disimpan. Checksum: " + std::to_string(checksum)));

  RestartAfterCrash();  // the save was flushed
  EXPECT_EQ(SecurePrefs::GetInt("Inv_Checksum"), checksum);
  // The fallback of -1 shows that a count of 0 is written as an entry of its own when saving, not
  // left out.
  EXPECT_EQ(SecurePrefs::GetInt("Inv_air_mineral", -1), 0);
  EXPECT_FALSE(SecurePrefs::HasKey("Inv_penyiram"));
  log().Clear();
  events.clear();
  inventory = Start();
  EXPECT_EQ(inventory->AmbilJumlah("bibit_sawit"), 3);
  EXPECT_EQ(inventory->AmbilJumlah("rokok_kretek"), 2);
  EXPECT_TRUE(log().Contains("[InventoryManager] Inventory dimuat dari save. Ada data"));
  // Loading sends one notice for the whole inventory and none for single items, however many
  // counts came back.
  EXPECT_EQ(events, std::vector<std::string>{"*"});
}

// The expected weights are literals on purpose: `ChecksumOf` calls the same hash, so the other
// tests would follow a changed one without failing.
TEST_F(InventoryManagerTest, TheChecksumWeightIsTheSameInEveryBuild) {
  // Stored checksums depend on it: a changed hash would wipe every player's items.
  EXPECT_EQ(InventoryManager::BobotChecksum("bibit_sawit"), 34440);
  EXPECT_EQ(InventoryManager::BobotChecksum(""), 0x9DC5);
}

TEST_F(InventoryManagerTest, AStoredCountAboveTheLimitLoadsAsTheLimit) {
  SecurePrefs::SetInt("Inv_rokok_kretek", 40);
  // The checksum is made for 12, not for the stored 40. It matches only if loading first cuts the
  // count to the limit and then sums the result; summing the raw 40 would reset the inventory.
  SecurePrefs::SetInt("Inv_Checksum", ChecksumOf({{"rokok_kretek", 12}}));
  InventoryManager* inventory = Start();
  EXPECT_EQ(inventory->AmbilJumlah("rokok_kretek"), 12);
  EXPECT_FALSE(log().ContainsPart("CHECKSUM MISMATCH"));
}

TEST_F(InventoryManagerTest, ChangedOrRemovedCountsEmptyTheInventory) {
  // `tamper` runs after a matching set of counts and checksum is stored and before the store loads
  // it.
  struct Case {
    const char* name;
    std::function<void()> tamper;
  };
  const Case cases[] = {
      {"changed", [] { SecurePrefs::SetInt("Inv_bibit_sawit", 60); }},
      {"removed", [] { SecurePrefs::DeleteKey("Inv_bibit_sawit"); }},
      {"forged", [] { PlayerPrefs::SetString(SecurePrefs::ObfuscateKey("Inv_bibit_sawit"), "AAAA"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SecurePrefs::SetInt("Inv_bibit_sawit", 5);
    // This second item matters: when the seeds' entry is deleted they load as 0, and an inventory
    // of nothing but zeros is not verified. The 4 bottles keep the check active.
    SecurePrefs::SetInt("Inv_air_mineral", 4);
    SecurePrefs::SetInt("Inv_Checksum", ChecksumOf({{"bibit_sawit", 5}, {"air_mineral", 4}}));
    c.tamper();
    log().Clear();
    events.clear();
    InventoryManager* inventory = Start();
    EXPECT_TRUE(log().Has(LogLevel::Warning,
                          "[InventoryManager] ⚠ CHECKSUM MISMATCH! Kemungkinan data dimanipulasi. Reset inventory."));
    EXPECT_TRUE(log().Contains("[InventoryManager] Semua item direset ke 0."));
    EXPECT_EQ(inventory->AmbilJumlah("bibit_sawit"), 0);
    EXPECT_EQ(inventory->AmbilJumlah("air_mineral"), 0);
    // A load that ends in a reset still sends a single notice, not one for the load and another
    // for the reset.
    EXPECT_EQ(events, std::vector<std::string>{"*"});
    RestartAfterCrash();  // the reset was flushed
    // The reset deletes the entries instead of writing zeros, and removes the checksum with them,
    // so the next start finds nothing to compare.
    EXPECT_FALSE(SecurePrefs::HasKey("Inv_air_mineral"));
    EXPECT_FALSE(SecurePrefs::HasKey("Inv_Checksum"));
  }
}

// Three separate reasons to skip the check, each tried after a restart so that one case does not
// run on the previous one's store object.
TEST_F(InventoryManagerTest, NothingIsVerifiedWithoutAChecksumWithoutCountsOrWithTheCheckOff) {
  // First run: counts but no checksum yet.
  SecurePrefs::SetInt("Inv_roti_manis", 3);
  EXPECT_EQ(Start()->AmbilJumlah("roti_manis"), 3);
  RestartAfterCrash();
  // Every count 0: any checksum passes.
  SecurePrefs::DeleteKey("Inv_roti_manis");
  SecurePrefs::SetInt("Inv_Checksum", 777);
  log().Clear();
  Start();
  EXPECT_TRUE(log().Contains("[InventoryManager] Inventory dimuat dari save. Kosong"));
  // The checksum entry is still there, which shows that the load really passed: a reset would have
  // deleted it.
  EXPECT_TRUE(SecurePrefs::HasKey("Inv_Checksum"));
  RestartAfterCrash();
  // The check off: a mismatch loads as stored.
  SecurePrefs::SetInt("Inv_roti_manis", 8);
  log().Clear();
  EXPECT_EQ(Start(items.all(), false)->AmbilJumlah("roti_manis"), 8);
  EXPECT_FALSE(log().ContainsPart("CHECKSUM MISMATCH"));
}

// Saving and loading have to count a repeated id alike. With 7 seeds, one pass over registered
// items gives 7 × 34440 = 241080, while a pass over the raw list would give 482160; mixing the two
// would fail the check and empty the inventory.
TEST_F(InventoryManagerTest, ACatalogueListingAnIdTwiceKeepsTheSavedCounts) {
  auto again = Item("bibit_sawit", "Bibit Lagi", KategoriItem::BibitSawit);
  std::vector<ItemAsset> catalogue = items.all();
  catalogue.push_back(again);
  InventoryManager* inventory = Start(catalogue);
  inventory->TambahItem("bibit_sawit", 7);
  inventory->Simpan();
  RestartAfterCrash();
  inventory = Start(catalogue);
  EXPECT_FALSE(log().ContainsPart("CHECKSUM MISMATCH"));
  EXPECT_EQ(inventory->AmbilJumlah("bibit_sawit"), 7);
}

TEST_F(InventoryManagerTest, ResetEmptiesEveryCountAndDeletesTheStoredEntries) {
  InventoryManager* inventory = Start();
  inventory->TambahItem("air_mineral", 2);
  inventory->Simpan();
  events.clear();
  inventory->ResetSemuaItem();
  EXPECT_EQ(inventory->AmbilJumlah("air_mineral"), 0);
  // The whole reset is announced once, without a notice for each emptied item.
  EXPECT_EQ(events, std::vector<std::string>{"*"});
  RestartAfterCrash();
  EXPECT_FALSE(SecurePrefs::HasKey("Inv_air_mineral"));
  EXPECT_FALSE(SecurePrefs::HasKey("Inv_Checksum"));
}

TEST_F(InventoryManagerTest, CountsChangedBeforeTheFirstFrameNeitherLoseNorOverwriteTheStoredOnes) {
  SecurePrefs::SetInt("Inv_bibit_sawit", 4);
  SecurePrefs::SetInt("Inv_Checksum", ChecksumOf({{"bibit_sawit", 4}}));
  // Built by hand because `Start` runs the first frame, and this test has to act before it.
  InventoryManager* inventory =
      CreateGameObject("InventoryManager")->AddComponent<InventoryManager>([&](InventoryManager& i) {
        i.daftarItem = items.all();
      });
  // Another component's first frame may come first: it adds and saves before the store's own.
  EXPECT_TRUE(inventory->TambahItem("bibit_sawit", 1));
  // The early save must already include the stored 4. Writing only the 1 just added would replace
  // the player's seeds with a single one.
  inventory->Simpan();
  // The store's own first frame must not load over the live count, which would lose the added
  // seed, nor add the stored amount a second time.
  Step();
  EXPECT_EQ(inventory->AmbilJumlah("bibit_sawit"), 5);
  RestartAfterCrash();
  // Getting 5 back also shows that the early changes left a matching checksum, since a mismatch
  // would have returned 0.
  EXPECT_EQ(Start()->AmbilJumlah("bibit_sawit"), 5);
}

TEST_F(InventoryManagerTest, UsingAnItemNeedsAUsableKindStockAndThePlayersVitals) {
  GameObject* sfxObject = CreateGameObject("SFX");
  AudioSource* gagal = sfxObject->AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = AudioClip::Silent("gagal", 0.5f);
    // With playing on awake switched off, the source sounds only when something asks for it, so
    // `isPlaying` can serve as proof below.
    s.playOnAwake = false;
  });
  sfxObject->AddComponent<SFX>([&](SFX& s) { s.gagal = gagal; });
  InventoryManager* inventory = Start();
  inventory->SetJumlah("bibit_sawit", 3);

  EXPECT_FALSE(inventory->GunakanItem("batu"));
  EXPECT_FALSE(inventory->GunakanItem("bibit_sawit"));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[InventoryManager] Bibit Sawit tidak bisa digunakan."));
  // There is no `kapak` in stock either, yet the message is about the kind of item: usability is
  // checked before stock.
  EXPECT_FALSE(inventory->GunakanItem("kapak"));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[InventoryManager] Kapak tidak bisa digunakan."));
  EXPECT_EQ(inventory->AmbilJumlah("bibit_sawit"), 3);

  // The refusals so far were silent; the failure sound starts only when a usable item has run out.
  EXPECT_FALSE(gagal->isPlaying());
  EXPECT_FALSE(inventory->GunakanItem("roti_manis"));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[InventoryManager] Roti Manis habis."));
  EXPECT_TRUE(gagal->isPlaying());

  // Without the player's vitals in the scene every use fails and the stock stays.
  inventory->SetJumlah("roti_manis", 2);
  // The vitals are looked up before anything is taken, so a use that cannot have an effect does
  // not cost the player the item.
  EXPECT_FALSE(inventory->GunakanItem("roti_manis"));
  EXPECT_TRUE(log().Has(LogLevel::Error, "[InventoryManager] PlayerStats tidak ditemukan!"));
  EXPECT_EQ(inventory->AmbilJumlah("roti_manis"), 2);
}

class InventoryEffectsTest : public InventoryManagerTest {
 protected:
  // The player's vitals with half a stamina bar and a 30 % meter, missions for eating, drinking
  // and smoking, and the interface's eating sound.
  void SetUp() override {
    {
      BuildScope build;
      stats = CreateGameObject("Player")->AddComponent<PlayerStats>();
      std::vector<palmgrove::MissionAsset> list;
      for (const auto& [id, type] :
           {std::pair{"makan", MissionType::MakanMakanan}, std::pair{"minum", MissionType::MinumAir},
            std::pair{"merokok", MissionType::Merokok}}) {
        auto mission = std::make_shared<MissionData>();
        mission->missionId = id;
        mission->tipeMisi = type;
        // Far above the one or two uses a test makes, so no mission reaches its target and the
        // progress reads as a plain count of uses.
        mission->targetProgress = 100;
        list.push_back(mission);
      }
      missions = CreateGameObject("MissionManager")->AddComponent<MissionManager>([&](MissionManager& m) {
        m.daftarMisi = list;
      });
      GameObject* sfxObject = CreateGameObject("SFX");
      eat = sfxObject->AddComponent<AudioSource>([](AudioSource& a) {
        a.clip = AudioClip::Silent("eat", 0.5f);
        a.playOnAwake = false;
      });
      sfxObject->AddComponent<SFX>([&](SFX& x) { x.eat = eat; });
    }
    inventory = Start();
    // The first argument is stamina, the second the hunger and thirst meter. This comes after
    // `Start`, whose step also runs the vitals' first frame, so the values are the ones the tests
    // begin with.
    stats->LoadFromSave(50, 30);
    log().Clear();
  }
  int Progress(const char* id) { return missions->GetProgressData(id).currentProgress; }

  PlayerStats* stats = nullptr;
  MissionManager* missions = nullptr;
  AudioSource* eat = nullptr;
  InventoryManager* inventory = nullptr;
};

TEST_F(InventoryEffectsTest, FoodAndDrinkFillTheMeterAndCountTheirMissions) {
  inventory->SetJumlah("roti_manis", 2);
  EXPECT_TRUE(inventory->GunakanItem("roti_manis"));
  // 30 + 25 = 55; the drink further down adds 20 to reach 75. No frame runs in between, so the
  // sums are not disturbed by the passing of time.
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 55);
  EXPECT_EQ(inventory->AmbilJumlah("roti_manis"), 1);
  EXPECT_EQ(Progress("makan"), 1);
  EXPECT_EQ(Progress("minum"), 0);
  EXPECT_TRUE(eat->isPlaying());
  EXPECT_TRUE(log().Contains("[InventoryManager] -1 Roti Manis → total 1"));
  // The message about the use is the last line, after the one for the removed item, so the stock
  // has already dropped when it is written.
  EXPECT_EQ(log().Lines().back(), "[InventoryManager] Menggunakan Roti Manis (Daya Tahan +25)");

  inventory->SetJumlah("air_mineral", 1);
  EXPECT_TRUE(inventory->GunakanItem("air_mineral"));
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 75);
  EXPECT_EQ(inventory->AmbilJumlah("air_mineral"), 0);
  EXPECT_EQ(Progress("minum"), 1);
  EXPECT_FLOAT_EQ(stats->GetCurrentStamina(), 50);  // food and drink leave stamina alone
  EXPECT_EQ(Progress("merokok"), 0);
}

TEST_F(InventoryEffectsTest, CigarettesAndStaminaItemsFillStaminaWhateverTheirRestoreValue) {
  // A drink by category but a stamina item by restore type: the restore type wins here, so it
  // leaves the meter alone and does not count as drinking.
  auto kopi = Item("kopi_hitam", "Kopi Hitam", KategoriItem::Minuman, [](ItemData& i) {
    i.tipeRestore = TipeRestore::Stamina;
    i.nilaiRestore = 40;
  });
  auto rokok = Item("rokok_kretek", "Rokok Kretek", KategoriItem::Rokok, [](ItemData& i) {
    i.tipeRestore = TipeRestore::Minum;  // the category decides
    i.nilaiRestore = 30;
  });
  // The old store has to be gone first, because a second one beside it would remove itself; the
  // step lets the destruction finish before the new store is made.
  Destroy(&inventory->gameObject());
  Step();
  inventory = Start({kopi, rokok});
  inventory->SetJumlah("kopi_hitam", 1);
  inventory->SetJumlah("rokok_kretek", 1);
  for (const char* id : {"kopi_hitam", "rokok_kretek"}) {
    SCOPED_TRACE(id);
    // From 10, adding the items' own 40 or 30 would reach only 50 or 40, so a full bar shows that
    // the restore value is not used as the amount.
    stats->LoadFromSave(10, 30);
    EXPECT_TRUE(inventory->GunakanItem(id));
    EXPECT_TRUE(stats->IsStaminaFull());
    EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 30);
    EXPECT_EQ(inventory->AmbilJumlah(id), 0);
  }
  // Both uses count here: the coffee moves the smoking mission as well, since it follows the same
  // stamina path as the cigarette.
  EXPECT_EQ(Progress("merokok"), 2);
  EXPECT_EQ(Progress("minum"), 0);
  // The message still quotes the item's restore value, although stamina was filled completely.
  EXPECT_TRUE(log().Contains("[InventoryManager] Menggunakan Rokok Kretek (Daya Tahan +30)"));
}

TEST_F(InventoryManagerTest, TheCansCountIsItsLiveWaterLevelRoundedHalvesToEven) {
  InventoryManager* inventory = Start();
  EXPECT_EQ(inventory->AmbilJumlah("penyiram"), 0);  // no can wired
  auto* can = CreateGameObject("Penyiram")->AddComponent<palmgrove::WateringTool>();
  inventory->wateringTool = can;
  // The halves tell the rounding rules apart: 50.5 goes down to the even 50, where rounding halves
  // up would give 51, while 51.5 goes up to 52. Both are exact as floats, so no representation
  // error decides the result.
  for (const auto& [percent, shown] : {std::pair{50.5f, 50}, {51.5f, 52}, {73.2f, 73}, {100.0f, 100}}) {
    // No step follows the change, so the count has to be read from the can at the moment of the
    // call and not from a copy refreshed each frame.
    can->currentWaterPercent = percent;
    EXPECT_EQ(inventory->AmbilJumlah("penyiram"), shown) << percent;
  }
}

TEST_F(InventoryManagerTest, ASecondStoreRemovesItselfAndTheFirstStaysLive) {
  InventoryManager* first = Start();
  Ref<GameObject> second(CreateGameObject("SecondInventory"));
  second->AddComponent<InventoryManager>([&](InventoryManager& i) { i.daftarItem = items.all(); });
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(InventoryManager::Instance(), first);
  // The registration message appears once, so the second store gave up before registering its
  // catalogue, not merely before being destroyed.
  EXPECT_EQ(log().Count("[InventoryManager] 6 item terdaftar."), 1);
}

}  // namespace
