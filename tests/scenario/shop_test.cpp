// The shop road as the player takes it: open the shop from the HUD, buy seedlings, and find
// them and the lower balance again after the game restarts on the same data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/input/input_system.h"
#include "engine/ui/text.h"
#include "game/content/game_setup.h"
#include "game/content/items.h"
#include "game/economy/inventory_manager.h"
#include "scenario/run_binary.h"
#include "support/test_runtime.h"

namespace {

using testing_support::RunPalmgrove;
using testing_support::TempDir;

std::string LabelText(const char* objectName) {
  engine::GameObject* go = engine::GameObject::Find(objectName);
  if (!go) return "<no " + std::string(objectName) + ">";
  const auto* label = go->GetComponent<engine::Text>();
  return label ? label->text : "<no label on " + std::string(objectName) + ">";
}

void Click(engine::Runtime& runtime, const std::string& name) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::Click;
  e.name = name;
  runtime.System<engine::InputSystem>().Queue(e);
  runtime.Step(1.0 / 60.0);
}

TEST(ShopScenarioTest, SeedlingsBoughtByScriptAreThereAfterARestart) {
  TempDir dir;
  const auto script = dir.path() / "beli_bibit.txt";
  std::ofstream(script) << "1.0 click TokoButton\n"
                           "1.5 click TabBibitButton\n"
                           "2.0 click JumlahBibitInput\n"
                           "2.2 key_tap Backspace\n"
                           "2.4 type 3\n"
                           "2.6 key_tap Return\n"
                           "3.0 click BeliBibitButton\n";
  auto run =
      RunPalmgrove({"--headless", "--seconds", "4", "--data-dir", dir.path().string(), "--input", script.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Nothing to click"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("info: [TokoManager] Berhasil membeli 3x Bibit Sawit seharga Rp15.000"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("info: [SaveManagerPrefs] Semua data berhasil disimpan."), std::string::npos);

  // The second run loads what the first stored.
  run = RunPalmgrove({"--headless", "--seconds", "1", "--data-dir", dir.path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("info: [InventoryManager] Inventory dimuat dari save. Ada data"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("CHECKSUM MISMATCH"), std::string::npos) << run.output;

  // And a player starting the game once more sees the balance and the seedlings.
  engine::LogCapture log;
  engine::Runtime runtime(engine::RuntimeOptions{dir.path(), true});
  palmgrove::StartGame(runtime);
  runtime.Step(1.0 / 60.0);
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(LabelText("UangText"), "Rp 85.000");
  ASSERT_NE(palmgrove::InventoryManager::Instance(), nullptr);
  EXPECT_EQ(palmgrove::InventoryManager::Instance()->AmbilJumlah("bibit_sawit"), 3);
  Click(runtime, "TokoButton");
  Click(runtime, "TabBibitButton");
  EXPECT_EQ(LabelText("TokoJudulText"), "TOKO BIBIT SAWIT");
  engine::GameObject* slot = engine::GameObject::Find("TokoSlot(Clone)");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->transform().Find("Dimiliki")->gameObject().GetComponent<engine::Text>()->text, "Dimiliki: 3");
  runtime.Quit();
}

class FarmShopTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    palmgrove::StartGame(rt());
    StepFrames(2);
  }
  void Click(const std::string& name) { ::Click(rt(), name); }
};

TEST_F(FarmShopTest, TheHudButtonTogglesTheShopOnTheFoodTab) {
  EXPECT_EQ(engine::GameObject::Find("TokoPanel"), nullptr);  // hidden until asked for
  Click("TokoButton");
  EXPECT_NE(engine::GameObject::Find("TokoPanel"), nullptr);
  EXPECT_EQ(LabelText("TokoJudulText"), "TOKO MAKANAN & MINUMAN");
  EXPECT_NE(engine::GameObject::Find("Beli_nasi_bungkus"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Beli_kapak"), nullptr);
  Click("TutupTokoButton");
  EXPECT_EQ(engine::GameObject::Find("TokoPanel"), nullptr);
  Click("TokoButton");
  Click("TokoButton");
  EXPECT_EQ(engine::GameObject::Find("TokoPanel"), nullptr);
}

TEST_F(FarmShopTest, FoodBoughtFromItsSlotCostsItsPriceAndShowsAToast) {
  Click("TokoButton");
  Click("Beli_es_teh_manis");
  EXPECT_EQ(LabelText("UangText"), "Rp 95.000");
  EXPECT_EQ(LabelText("NotificationText"), "Pembelian Es Teh Manis berhasil sebanyak 1");
  EXPECT_EQ(palmgrove::InventoryManager::Instance()->AmbilJumlah("es_teh_manis"), 1);
  // The seedling counter shows the same balance.
  Click("TabBibitButton");
  StepFrames(2);
  EXPECT_EQ(LabelText("UangBibitText"), "Rp 95.000");
  EXPECT_EQ(LabelText("TotalHargaBibitText"), "Total: Rp 5.000");
}

// Every way of buying shows at once in the slot of the item: the seedling counter's "Beli Bibit"
// as much as the slot's own "Beli".
TEST_F(FarmShopTest, EveryPurchaseShowsAtOnceInTheItemsSlot) {
  Click("TokoButton");
  Click("TabBibitButton");
  auto owned = [] {
    engine::GameObject* slot = engine::GameObject::Find("TokoSlot(Clone)");
    return slot ? slot->transform().Find("Dimiliki")->gameObject().GetComponent<engine::Text>()->text : "<no slot>";
  };
  ASSERT_EQ(owned(), "Dimiliki: 0");
  Click("TambahBibitButton");
  Click("BeliBibitButton");
  EXPECT_EQ(owned(), "Dimiliki: 2");
  Click("Beli_bibit_sawit");
  EXPECT_EQ(owned(), "Dimiliki: 3");
}

TEST_F(FarmShopTest, TheCatalogueCanBeBoughtIntoFromTheStartingMoney) {
  // One seedling costs a fifth of a fruit bunch (25.000 at the factory): the starting money buys
  // a first row of palms, and every item on sale is affordable from it.
  std::set<std::string> ids;
  for (const palmgrove::ItemAsset& item : palmgrove::GameItems()) {
    EXPECT_TRUE(ids.insert(item->itemId).second) << item->itemId;
    EXPECT_EQ(item->itemId.find_first_of(" ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << item->itemId;
    if (item->dijualDiToko && !item->adalahPenyiram) {
      EXPECT_LE(item->Harga(), 25000) << item->itemId;
    }
  }
  const palmgrove::ItemData* bibit = palmgrove::InventoryManager::Instance()->AmbilData("bibit_sawit");
  ASSERT_NE(bibit, nullptr);
  EXPECT_EQ(bibit->kategoriToko, palmgrove::KategoriToko::BibitSawit);
  EXPECT_GE(100000 / bibit->Harga(), 10);
}

}  // namespace
