/*
 * Runs purchases through TokoManager and checks that money, stock, mission progress, toast,
 * sounds, log and stored data agree afterwards. A completed purchase takes the money, adds the
 * goods, advances the mission and is saved in one transaction; a refusal must leave balance and
 * stock as they were. Start builds the world, runs its first frame and empties the log, so later
 * log checks see only what the test itself caused. Tests that restart after a crash either read
 * the stored keys directly or call Start again, which loads the stored state.
 */
#include "game/economy/toko_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/economy/game_performance_stats.h"
#include "game/economy/shop_world.h"
#include "engine/prefs/player_prefs.h"
#include "support/store_faults.h"
#include "support/recording_services.h"
#include "support/test_runtime.h"

using namespace engine;
using economy_test::BuildShopWorld;
using economy_test::Catalogue;
using economy_test::Item;
using economy_test::ShopWorld;
using palmgrove::ItemAsset;
using palmgrove::ItemData;
using palmgrove::KategoriItem;
using palmgrove::KategoriToko;
using palmgrove::SecurePrefs;

namespace {

// Logged when a save succeeds. Counting it tells one save from several, and from none.
constexpr const char* kSaved = "[SaveManagerPrefs] Semua data berhasil disimpan.";

class TokoManagerTest : public testing_support::RuntimeTest {
 protected:
  // Safe to call again after a restart: the items stay the same while the world is new. A balance
  // already in the store wins over uangAwal.
  ShopWorld& Start(int uangAwal, const std::vector<ItemAsset>* goods = nullptr) {
    w = BuildShopWorld(items.all(), uangAwal, goods);
    Step();
    log().Clear();
    return w;
  }
  // Counts pieces rather than purchases, so buying three seedlings at once gives 3.
  int BeliBarangProgress() { return w.missions->GetProgressData("mission_beli").currentProgress; }

  // Owns the items for the length of the test, which keeps the raw pointers passed to BeliItem
  // valid.
  Catalogue items;
  ShopWorld w;
};

TEST_F(TokoManagerTest, APurchaseSpendsAddsCountsShowsSavesOnceAndSounds) {
  Start(100000);
  EXPECT_TRUE(w.shop->BeliItem(items.bibit.get(), 3));
  EXPECT_EQ(w.money->GetMoney(), 85000);
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 3);
  EXPECT_TRUE(log().Contains("[TokoManager] Berhasil membeli 3x Bibit Sawit seharga Rp15.000"));
  EXPECT_EQ(BeliBarangProgress(), 3);
  EXPECT_EQ(w.toast->text, "Pembelian Bibit Sawit berhasil sebanyak 3");
  // Money, goods and mission all change in one purchase, yet they share a single save.
  EXPECT_EQ(log().Count(kSaved), 1);
  EXPECT_TRUE(w.berhasil->isPlaying());
  EXPECT_FALSE(w.gagal->isPlaying());

  // The save went to the store before anything else could: a crash now keeps the purchase.
  RestartAfterCrash();
  // Reads the stored keys without building a world, so the values can come only from what was
  // written before the crash.
  EXPECT_EQ(SecurePrefs::GetInt("Inv_bibit_sawit"), 3);
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 85000);
}

// Whatever instant the process dies at, the store holds all of a purchase (the money, the goods
// with their checksum, the mission progress) or none of it.
TEST_F(TokoManagerTest, ACrashAtAnyPointOfAPurchaseKeepsMoneyGoodsAndMissionTogether) {
  Start(100000);
  const int commits = rt().prefs().commitCount();
  ASSERT_TRUE(w.shop->BeliItem(items.bibit.get(), 1));
  EXPECT_EQ(rt().prefs().commitCount(), commits + 1) << "one purchase, one transaction";
  // With 0 commits allowed the purchase is lost and the stock stays at 1. With 1, 2 or 3 allowed,
  // its single commit gets through and two seedlings are added each time.
  for (int commitsBeforeDeath = 0; commitsBeforeDeath < 4; ++commitsBeforeDeath) {
    rt().prefs().DieAfterCommitsForTesting(commitsBeforeDeath);
    ASSERT_TRUE(w.shop->BeliItem(items.bibit.get(), 2));
    RestartAfterCrash();
    // The 100000 passed here is not used as the new balance. If it were, the sum below would come
    // out too high by the price of the seedlings already owned.
    Start(100000);
    const int bibit = w.inventory->AmbilJumlah("bibit_sawit");
    // Holds whether or not the purchase survived: 95000 + 5000 * 1 after the first death, 65000 +
    // 5000 * 7 after the last. Money saved without goods, or goods without money, would break it.
    EXPECT_EQ(w.money->GetMoney() + 5000 * bibit, 100000) << commitsBeforeDeath;
    EXPECT_EQ(BeliBarangProgress(), bibit) << commitsBeforeDeath;
    EXPECT_FALSE(log().ContainsPart("CHECKSUM MISMATCH"));
  }
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 1 + 3 * 2) << "every death after the commit kept it";
}

TEST_F(TokoManagerTest, WhenTheStoreCannotWriteAPurchaseClaimsNoSuccess) {
  Start(100000);
  // Fetched while the store can still be written, before the next line takes that away.
  palmgrove::SaveManagerPrefs::Instance();
  testing_support::TurnTableIntoView(dataDir() / "prefs.sqlite");
  // The purchase stands in memory, and the store keeps it for a flush that works.
  EXPECT_TRUE(w.shop->BeliItem(items.bibit.get(), 1));
  EXPECT_EQ(w.money->GetMoney(), 95000);
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 1);
  EXPECT_TRUE(rt().prefs().hasUnsavedChanges());
  // BeliItem has returned true although nothing reached the disk, so its result does not tell a
  // caller that the purchase is saved. The player learns it from this toast, which stands in place
  // of the success message.
  EXPECT_EQ(w.toast->text, palmgrove::SaveManagerPrefs::GAGAL_SIMPAN_TEXT);
  EXPECT_FALSE(log().ContainsPart("Berhasil membeli"));
  EXPECT_EQ(log().Count(kSaved), 0);
  EXPECT_FALSE(w.berhasil->isPlaying());
}

TEST_F(TokoManagerTest, NotEnoughMoneyIsRefusedWithAToastAndChangesNothing) {
  // Enough for two seedlings but not for three at 15000. The request is refused as a whole rather
  // than cut down to what the money allows.
  Start(14000);
  EXPECT_FALSE(w.shop->BeliItem(items.bibit.get(), 3));
  EXPECT_EQ(w.toast->text, "Uang kurang!");
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[TokoManager] Uang tidak cukup! Butuh Rp15.000, punya Rp14.000"));
  EXPECT_EQ(w.money->GetMoney(), 14000);
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 0);
  EXPECT_EQ(BeliBarangProgress(), 0);
  EXPECT_EQ(log().Count(kSaved), 0);
  EXPECT_TRUE(w.gagal->isPlaying());
  EXPECT_FALSE(w.berhasil->isPlaying());
}

TEST_F(TokoManagerTest, MoneyIsCheckedBeforeStackRoom) {
  Start(100000);
  w.inventory->SetJumlah("bibit_sawit", 96);
  // 96 + 5 would be 101, over the limit of 99, while the price of 25000 is easily covered. The
  // request is not trimmed to the three that would fit.
  EXPECT_FALSE(w.shop->BeliItem(items.bibit.get(), 5));
  EXPECT_EQ(w.toast->text, "Bibit Sawit sudah penuh!");
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[TokoManager] Bibit Sawit sudah penuh (96/99)."));
  EXPECT_EQ(w.money->GetMoney(), 100000);
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 96);

  // Short of money as well: the player hears about the money.
  w.money->SetMoney(20000);
  // The first attempt logged "sudah penuh", which would otherwise spoil the check that it is
  // absent.
  log().Clear();
  EXPECT_FALSE(w.shop->BeliItem(items.bibit.get(), 5));
  EXPECT_EQ(w.toast->text, "Uang kurang!");
  EXPECT_FALSE(log().ContainsPart("sudah penuh"));
  // Exactly up to the limit passes.
  w.money->SetMoney(100000);
  // 96 + 3 is exactly 99: the limit itself is allowed.
  EXPECT_TRUE(w.shop->BeliItem(items.bibit.get(), 3));
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 99);
}

TEST_F(TokoManagerTest, ItemsTheStoreCannotTakeAreRefundedNotEarned) {
  // On sale, but missing from the item store's catalogue.
  auto pupuk = Item("pupuk", "Pupuk", KategoriItem::Makanan, [](ItemData& i) { i.harga = 7000; });
  const std::vector<ItemAsset> goods{pupuk};
  Start(50000, &goods);
  EXPECT_FALSE(w.shop->BeliItem(pupuk.get(), 2));
  // 14000 is taken before the store turns the goods down and is then handed back, so the balance
  // ends where it began.
  EXPECT_EQ(w.money->GetMoney(), 50000);
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[TokoManager] Gagal menambah item, uang dikembalikan."));
  EXPECT_TRUE(log().Contains("[MoneyManager] Uang dikembalikan +Rp 14.000. Total: Rp 50.000"));
  // A refund has its own wording. This shorter prefix would match money booked as earned, and it
  // does not match the refund line above.
  EXPECT_FALSE(log().ContainsPart("[MoneyManager] +Rp"));
  EXPECT_EQ(BeliBarangProgress(), 0);
  EXPECT_EQ(log().Count(kSaved), 0);
  EXPECT_TRUE(w.gagal->isPlaying());
  RestartAfterCrash();
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 50000);
}

// A purchase is noticed on the Discord channel; a refused or refunded one is not, and money
// handed back is no money earned for the lifetime statistics.
TEST_F(TokoManagerTest, OnlyACompletedPurchaseIsNoticedAndARefundIsNoEarning) {
  auto pupuk = Item("pupuk", "Pupuk", KategoriItem::Makanan, [](ItemData& i) { i.harga = 7000; });
  std::vector<ItemAsset> goods = items.all();
  goods.push_back(pupuk);
  // Both objects exist before Start, so they are already in place when the world runs its first
  // frame.
  auto* notifier = CreateGameObject("DiscordHookManager")->AddComponent<testing_support::RecordingNotifier>();
  auto* stats = CreateGameObject("GamePerformanceStats")->AddComponent<palmgrove::GamePerformanceStats>();
  Start(20000, &goods);
  EXPECT_TRUE(w.shop->BeliItem(items.bibit.get(), 3));
  EXPECT_FALSE(w.shop->BeliItem(items.bibit.get(), 30));  // not enough money
  EXPECT_FALSE(w.shop->BeliItem(pupuk.get(), 1));         // the store cannot take it: refunded
  // The notice carries the total of 3 * 5000, not the price of one piece.
  EXPECT_EQ(notifier->notices, std::vector<std::string>{"purchase Bibit Sawit 3 15000"});
  EXPECT_EQ(stats->totalUangDidapat, 0);
  // Stronger than a zero total: the key was not even written.
  EXPECT_FALSE(SecurePrefs::HasKey("stats_total_uang_didapat"));
}

TEST_F(TokoManagerTest, OtherRefusalsSayWhyAndOnlyAnEmptyRequestIsSilent) {
  Start(100000);
  // Null, zero and negative requests return before any message or sound, unlike the refusals
  // further down.
  EXPECT_FALSE(w.shop->BeliItem(nullptr, 1));
  EXPECT_FALSE(w.shop->BeliItem(items.air.get(), 0));
  EXPECT_FALSE(w.shop->BeliItem(items.air.get(), -2));
  EXPECT_TRUE(log().entries().empty());
  EXPECT_FALSE(w.gagal->isPlaying());

  EXPECT_FALSE(w.shop->BeliItem(items.kapak.get(), 1));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[TokoManager] Kapak tidak dijual di toko."));
  EXPECT_TRUE(w.gagal->isPlaying());
  EXPECT_FALSE(w.shop->BeliItem(items.penyiram.get(), 1));  // the can is never sold, even when listed
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[TokoManager] Penyiram Air tidak dijual di toko."));

  // Without the item store the money is never touched.
  Destroy(&w.inventory->gameObject());
  Step();
  EXPECT_FALSE(w.shop->BeliItem(items.air.get(), 1));
  EXPECT_TRUE(log().Has(LogLevel::Error, "[TokoManager] InventoryManager tidak ditemukan!"));
  EXPECT_EQ(w.money->GetMoney(), 100000);
  Destroy(&w.money->gameObject());
  Step();
  // Both managers are gone by now, and the missing money manager is still reported.
  EXPECT_FALSE(w.shop->BeliItem(items.air.get(), 1));
  EXPECT_TRUE(log().Has(LogLevel::Error, "[TokoManager] MoneyManager tidak ditemukan!"));
  // None of the refusals in this test writes a toast. They show up in the log, and the player is
  // told on screen only about things like short money or a full stack.
  EXPECT_EQ(w.toast->text, "");
}

TEST_F(TokoManagerTest, HugeQuantitiesAndPricesNeitherWrapNorPass) {
  auto emas = Item("emas", "Emas", KategoriItem::Makanan, [](ItemData& i) {
    // Price and stack limit are both 2147483647, so the full request costs 4611686014132420609.
    // That fits in 64 bits; in 32 bits it would wrap round to 1 and look affordable.
    i.harga = std::numeric_limits<std::int32_t>::max();
    i.maxStack = std::numeric_limits<std::int32_t>::max();
  });
  std::vector<ItemAsset> goods{emas};
  // Built directly instead of through Start, because the item store must know emas and Start
  // always gives it the standard catalogue.
  w = BuildShopWorld({emas}, 2147483647, &goods);
  Step();
  // With 5 in stock, adding the largest 32-bit quantity would overflow the stack sum as well as
  // the price.
  w.inventory->SetJumlah("emas", 5);
  EXPECT_FALSE(w.shop->BisaBeli(emas.get(), std::numeric_limits<std::int32_t>::max()));
  EXPECT_FALSE(w.shop->BeliItem(emas.get(), std::numeric_limits<std::int32_t>::max()));
  EXPECT_TRUE(log().Has(LogLevel::Warning,
                        "[TokoManager] Uang tidak cukup! Butuh Rp4.611.686.014.132.420.609, punya Rp2.147.483.647"));
  // One piece costs the whole balance, so the largest valid amounts still pass and leave exactly
  // 0.
  EXPECT_TRUE(w.shop->BeliItem(emas.get(), 1));
  EXPECT_EQ(w.money->GetMoney(), 0);
  EXPECT_EQ(w.inventory->AmbilJumlah("emas"), 6);
}

TEST_F(TokoManagerTest, BisaBeliAnswersThePurchaseChecksWithoutBuying) {
  Start(10000);
  // Two seedlings cost exactly the 10000 available: a price equal to the balance is accepted.
  EXPECT_TRUE(w.shop->BisaBeli(items.bibit.get(), 2));
  EXPECT_FALSE(w.shop->BisaBeli(items.bibit.get(), 3));  // 15000
  EXPECT_FALSE(w.shop->BisaBeli(items.kapak.get(), 1));
  EXPECT_FALSE(w.shop->BisaBeli(items.penyiram.get(), 1));
  EXPECT_FALSE(w.shop->BisaBeli(nullptr, 1));
  // The stack is at its limit of 12 and the money is raised far above the 10000 price, so only the
  // missing room can cause the refusal.
  w.inventory->SetJumlah("rokok_kretek", 12);
  w.money->SetMoney(500000);
  EXPECT_FALSE(w.shop->BisaBeli(items.rokok.get(), 1));
  EXPECT_EQ(w.money->GetMoney(), 500000);
  EXPECT_TRUE(log().entries().empty());
}

TEST_F(TokoManagerTest, EachTabListsItsSoldGoodsInOrder) {
  // Bread stands before water here, the reverse of the catalogue, so the result shows that a tab
  // follows the shop's own list. The null, the axe and the watering can must be skipped.
  const std::vector<ItemAsset> goods{items.roti, items.bibit, nullptr, items.kapak, items.penyiram, items.air};
  Start(100000, &goods);
  const auto bibit = w.shop->AmbilBarangPerKategori(KategoriToko::BibitSawit);
  const auto makanan = w.shop->AmbilBarangPerKategori(KategoriToko::MakananMinuman);
  EXPECT_EQ(bibit, std::vector<ItemAsset>{items.bibit});
  EXPECT_EQ(makanan, (std::vector<ItemAsset>{items.roti, items.air}));
}

TEST_F(TokoManagerTest, QuickAddFillsFoodAndDrinkUpToTheLimitAndSavesOnlyWhenSomethingWasAdded) {
  Start(100000);
  w.inventory->SetJumlah("air_mineral", 95);
  w.inventory->SetJumlah("rokok_kretek", 12);
  // Water rises by 4 to its limit of 99, bread by the full 10, and cigarettes are already full at
  // 12, which makes the 14 in the log. Seedlings are not part of this and no money is taken.
  w.shop->TambahSemuaMakananMinumanSebatPlus10();
  EXPECT_EQ(w.inventory->AmbilJumlah("air_mineral"), 99);
  EXPECT_EQ(w.inventory->AmbilJumlah("roti_manis"), 10);
  EXPECT_EQ(w.inventory->AmbilJumlah("rokok_kretek"), 12);
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 0);
  EXPECT_TRUE(log().Contains("[TokoManager] Quick add Makanan/Minuman/Sebat selesai. Total item ditambah: 14"));
  EXPECT_EQ(log().Count(kSaved), 1);
  EXPECT_EQ(w.money->GetMoney(), 100000);

  w.inventory->SetJumlah("roti_manis", 99);
  log().Clear();
  // Water, bread and cigarettes are all full now, so the summary reports 0 and the save is left
  // out.
  w.shop->TambahSemuaMakananMinumanSebatPlus5();
  EXPECT_TRUE(log().Contains("[TokoManager] Quick add Makanan/Minuman/Sebat selesai. Total item ditambah: 0"));
  EXPECT_EQ(log().Count(kSaved), 0);
  // An amount of 0 returns before the summary line, so the one "Quick add" line counted is from
  // the call above.
  w.shop->TambahSemuaKategoriMakanan(0);
  EXPECT_EQ(log().CountPart("Quick add"), 1);
}

}  // namespace
