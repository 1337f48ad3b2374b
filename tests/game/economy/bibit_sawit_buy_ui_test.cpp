/*
 * Drives a purchase panel through queued input events and checks its quantity, labels, money and
 * inventory. Start builds the shop world and the panel, each test lets a frame pass, and Click and
 * TypeQuantity then send events and step the frames that handle them. The quantity stays at 1 or
 * more and is capped by price and by the room left in the stack, with the input field and the
 * total following it. A test that starts a second world calls RestartAfterCrash first and gets new
 * pointers from Start.
 */
#include "game/economy/bibit_sawit_buy_ui.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "game/economy/shop_world.h"
#include "support/test_runtime.h"

using namespace engine;
using economy_test::BuildShopWorld;
using economy_test::Catalogue;
using economy_test::Item;
using economy_test::ShopWorld;
using palmgrove::BibitSawitBuyUI;
using palmgrove::ItemAsset;
using palmgrove::ItemData;
using palmgrove::KategoriItem;

namespace {

class BibitSawitBuyUITest : public testing_support::RuntimeTest {
 protected:
  // The counter panel over a shop world; `init` may change the panel's references.
  BibitSawitBuyUI* Start(int uangAwal = 100000, std::vector<ItemAsset> catalogue = {},
                         const std::function<void(BibitSawitBuyUI&)>& init = {}) {
    // An empty list stands for the full catalogue, so a test cannot ask for a shop without items
    // this way.
    if (catalogue.empty()) catalogue = items.all();
    w = BuildShopWorld(catalogue, uangAwal);
    BuildScope build;
    GameObject* root = CreateGameObject("BibitSawitBuyUI");
    // The names matter: Click passes them to the input system to pick its target.
    auto child = [root](const char* name) {
      GameObject* go = CreateGameObject(name);
      go->transform().SetParent(&root->transform(), false);
      return go;
    };
    kurang = child("KurangBibitButton")->AddComponent<Button>();
    tambah = child("TambahBibitButton")->AddComponent<Button>();
    beli = child("BeliBibitButton")->AddComponent<Button>();
    field = child("JumlahBibitInput")->AddComponent<InputField>([](InputField& f) {
      f.contentType = ContentType::IntegerNumber;
    });
    nama = child("Nama")->AddComponent<Text>();
    harga = child("Harga")->AddComponent<Text>();
    total = child("Total")->AddComponent<Text>();
    uang = child("Uang")->AddComponent<Text>();
    panel = root->AddComponent<BibitSawitBuyUI>([&](BibitSawitBuyUI& b) {
      b.kurangButton = kurang;
      b.tambahButton = tambah;
      b.beliButton = beli;
      b.jumlahInputField = field;
      b.namaItemText = nama;
      b.hargaPerBijiText = harga;
      b.totalHargaText = total;
      b.uangPlayerText = uang;
      // Runs last, so a test can replace any reference set above.
      if (init) init(b);
    });
    return panel;
  }
  // Only queues the event; the caller has to step a frame for it to take effect.
  void Queue(InputEvent::Type type, const std::string& name = {}, KeyCode key = KeyCode::None) {
    InputEvent e;
    e.type = type;
    e.name = name;
    e.key = key;
    rt().System<InputSystem>().Queue(e);
  }
  void Click(const std::string& name) {
    Queue(InputEvent::Type::Click, name);
    Step();
  }
  // Focuses the field, clears it, types the text, and optionally presses Return.
  void TypeQuantity(const std::string& text, bool submit) {
    Click("JumlahBibitInput");
    // Backspace is pressed again until the field is empty. This ends only because the panel leaves
    // an emptied field alone during editing; if it put 1 back at once, the loop would run for
    // ever.
    while (!field->text().empty()) {
      Queue(InputEvent::Type::KeyDown, {}, KeyCode::Backspace);
      Step();
      Queue(InputEvent::Type::KeyUp, {}, KeyCode::Backspace);
      Step();
    }
    Queue(InputEvent::Type::Text, text);
    Step();
    if (submit) {
      Queue(InputEvent::Type::KeyDown, {}, KeyCode::Return);
      Step();
      Queue(InputEvent::Type::KeyUp, {}, KeyCode::Return);
      Step();
    }
  }

  // The pointers below do not own anything. Start fills them, and they are stale once their object
  // is destroyed or the runtime restarts.
  Catalogue items;
  ShopWorld w;
  BibitSawitBuyUI* panel = nullptr;
  Button *kurang = nullptr, *tambah = nullptr, *beli = nullptr;
  InputField* field = nullptr;
  Text *nama = nullptr, *harga = nullptr, *total = nullptr, *uang = nullptr;
};

TEST_F(BibitSawitBuyUITest, TheCounterStartsAtOneAndShowsPricesAndBalance) {
  Start();
  Step();
  EXPECT_EQ(panel->jumlah(), 1);
  EXPECT_EQ(field->text(), "1");
  EXPECT_EQ(nama->text, "Bibit Sawit");
  EXPECT_EQ(harga->text, "Rp 5.000 / biji");
  EXPECT_EQ(total->text, "Total: Rp 5.000");
  EXPECT_EQ(uang->text, "Rp 100.000");
  // The balance label follows the money from now on.
  w.money->AddMoney(2500);
  // No frame is stepped in between, so the label must change within the AddMoney call itself.
  EXPECT_EQ(uang->text, "Rp 102.500");
}

TEST_F(BibitSawitBuyUITest, MinusAndPlusStepTheQuantityNeverBelowOne) {
  Start();
  Step();
  Click("KurangBibitButton");
  EXPECT_EQ(panel->jumlah(), 1);
  Click("TambahBibitButton");
  Click("TambahBibitButton");
  EXPECT_EQ(panel->jumlah(), 3);
  EXPECT_EQ(field->text(), "3");
  EXPECT_EQ(total->text, "Total: Rp 15.000");
  Click("KurangBibitButton");
  EXPECT_EQ(total->text, "Total: Rp 10.000");
}

TEST_F(BibitSawitBuyUITest, TypedQuantities) {
  Start();
  Step();
  struct Case {
    const char* typed;
    bool submit;
    std::int32_t quantity;
    const char* shown;
  };
  // The cases share one panel, and the field is cleared before each, so 7 replaces 12 instead of
  // being appended to it. The value -4 turns into 1 without Return being pressed.
  const Case cases[] = {
      {"12", false, 12, "12"}, {"7", true, 7, "7"},
      {"0", true, 1, "1"},  // at the end of editing anything below 1 gives 1
      {"-4", false, 1, "1"},   {"", true, 1, "1"},
  };
  for (const Case& c : cases) {
    TypeQuantity(c.typed, c.submit);
    EXPECT_EQ(panel->jumlah(), c.quantity) << c.typed;
    EXPECT_EQ(field->text(), c.shown) << c.typed;
  }
  // A field that lets letters through: they put the current quantity back.
  field->contentType = ContentType::Standard;
  // Starting from 5 tells the two outcomes apart: the old quantity put back is 5, a reset is 1.
  panel->SetJumlah(5);
  field->SetText("abc");
  EXPECT_EQ(panel->jumlah(), 5);
  EXPECT_EQ(field->text(), "5");
  // A blank field waits for typing; ending the edit with it gives 1.
  field->SetText(" ");
  EXPECT_EQ(panel->jumlah(), 5);
  field->EndEdit();
  EXPECT_EQ(panel->jumlah(), 1);
}

TEST_F(BibitSawitBuyUITest, AHugeTypedQuantityIsCappedSoItsPriceAndTheCountFit) {
  Start();
  Step();
  TypeQuantity("99999999999999", true);
  // The typed number does not fit 32 bits, so it is capped at the largest quantity whose total
  // does. 429496 x 5000 is 2147480000, and one more would give 2147485000, above 2147483647.
  EXPECT_EQ(panel->jumlah(), 2147483647 / 5000);
  EXPECT_EQ(field->text(), "429496");
  EXPECT_EQ(total->text, "Total: Rp 2.147.480.000");

  // A free seedling: the cap is what can still be held, and it can be taken.
  RestartAfterCrash();
  // A price of 0 sets no limit through the total, so only the stack counts: 2147483647 less the 10
  // already held leaves 2147483637.
  auto gratis = Item("bibit_sawit", "Bibit Gratis", KategoriItem::BibitSawit, [](ItemData& i) {
    i.harga = 0;
    i.maxStack = 2147483647;
  });
  Start(100000, {gratis});
  Step();
  w.inventory->SetJumlah("bibit_sawit", 10);
  panel->SetJumlah(2147483647);
  EXPECT_EQ(panel->jumlah(), 2147483647 - 10);
  Click("BeliBibitButton");
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 2147483647);
  // The stack is now full, yet the quantity returns to 1: the lower bound holds even with no room
  // left.
  EXPECT_EQ(panel->jumlah(), 1);
}

TEST_F(BibitSawitBuyUITest, BuyingResetsTheQuantityOnlyAfterASuccess) {
  Start(20000);
  Step();
  panel->SetJumlah(3);
  Click("BeliBibitButton");
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 3);
  // 20000 less 3 x 5000 leaves 5000, which is too little for the two seedlings tried next.
  EXPECT_EQ(w.money->GetMoney(), 5000);
  EXPECT_EQ(uang->text, "Rp 5.000");
  EXPECT_EQ(panel->jumlah(), 1);
  EXPECT_EQ(field->text(), "1");

  panel->SetJumlah(2);
  Click("BeliBibitButton");
  EXPECT_EQ(w.toast->text, "Uang kurang!");
  // A refused purchase keeps the chosen quantity, so the player need not enter it again.
  EXPECT_EQ(panel->jumlah(), 2);
  EXPECT_EQ(w.inventory->AmbilJumlah("bibit_sawit"), 3);
}

TEST_F(BibitSawitBuyUITest, BuyingWithoutASeedlingOrAShopSaysWhatIsMissing) {
  // A catalogue without "bibit_sawit" and no item assigned.
  Start(100000, {items.air});
  Step();
  Click("BeliBibitButton");
  EXPECT_TRUE(log().Has(LogLevel::Error, "[BibitSawitBuyUI] Item bibit belum di-assign."));

  RestartAfterCrash();
  Start();
  // Removes the shop but keeps money and inventory, so the unchanged balance below shows that
  // nothing was charged.
  Destroy(&w.shop->gameObject());
  Step();
  Click("BeliBibitButton");
  EXPECT_TRUE(log().Has(LogLevel::Error, "[BibitSawitBuyUI] TokoManager tidak ditemukan."));
  EXPECT_EQ(w.money->GetMoney(), 100000);
}

TEST_F(BibitSawitBuyUITest, AnAssignedItemIsUsedAndARemovedPanelLetsGoOfItsLabelAndButtons) {
  // The full catalogue still holds the seedling at 5000, so a price of 6000 shows that an assigned
  // item goes before the lookup by id.
  Start(100000, {}, [this](BibitSawitBuyUI& b) { b.itemBibit = items.roti; });
  Step();
  EXPECT_EQ(harga->text, "Rp 6.000 / biji");
  // Destroys the panel component alone. The label, field and buttons sit on child objects and can
  // still be read, which shows whether the panel took its listeners off them.
  Destroy(panel);
  Step();
  w.money->AddMoney(1000);
  EXPECT_EQ(uang->text, "Rp 100.000");
  EXPECT_EQ(beli->onClick.GetRuntimeListenerCount(), 0);
  EXPECT_EQ(field->onValueChanged.GetRuntimeListenerCount(), 0);
}

}  // namespace
