// The inventory screen (InventoryUI and InventorySlotUI) as the farm builds it, over a short
// catalogue, opened and used by clicks through the input layer.
#include "game/economy/inventory_ui.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "game/content/farm_scene.h"
#include "game/economy/inventory_slot_ui.h"
#include "game/economy/shop_world.h"
#include "game/player/player_stats.h"
#include "game/tools/watering_tool.h"
#include "support/test_runtime.h"

using namespace engine;
using economy_test::BuildShopWorld;
using economy_test::Catalogue;
using economy_test::ShopWorld;
using palmgrove::InventorySlotUI;
using palmgrove::InventoryUI;

namespace {

// Each test builds its own world, because the six-item catalogue, the empty catalogue and the
// scene without a store need different setups. SetUp only clears the log. Start fills `w`, `can`
// and `screen`, so a test that skips it must set what it uses itself or work by object name.
class InventoryUITest : public testing_support::RuntimeTest {
 protected:
  // The screen over the economy tests' catalogue (seedling, water, bread, cigarettes, axe, can),
  // with the can at `waterPercent` and, when asked, the player's vitals.
  void Start(float waterPercent = 73, bool withStats = true) {
    w = BuildShopWorld(items.all(), 100000);
    // The scope stays open until Start returns, so the can, the player and the screens are built
    // together. The store from BuildShopWorld already exists by then, and it gets its can before
    // the screens are built.
    BuildScope build;
    can = CreateGameObject("Penyiram")->AddComponent<palmgrove::WateringTool>([&](palmgrove::WateringTool& t) {
      t.startWaterPercent = waterPercent;
    });
    w.inventory->wateringTool = can;
    if (withStats) CreateGameObject("Player")->AddComponent<palmgrove::PlayerStats>();
    palmgrove::BuildFarmScreens();
    screen = FindObjectOfType<InventoryUI>(true);
  }
  void SetUp() override { log().Clear(); }
  // The click is addressed by object name and only queued; the Step after it runs the frame in
  // which the input layer delivers it. Checks placed after Click therefore see the finished result
  // and need no Step of their own.
  void Click(const std::string& name) {
    InputEvent e;
    e.type = InputEvent::Type::Click;
    e.name = name;
    rt().System<InputSystem>().Queue(e);
    Step();
  }
  // The tests read null as "not on screen". A misspelt name gives null too, so a name expected to
  // be hidden should also be seen shown somewhere, as InventoryPanel is below.
  static GameObject* Shown(const std::string& name) { return GameObject::Find(name); }
  // A missing object or label gives a marker text holding the name instead of a null dereference,
  // so a failed comparison prints which label was absent.
  static std::string LabelOf(const std::string& name) {
    GameObject* go = Shown(name);
    const Text* label = go ? go->GetComponent<Text>() : nullptr;
    return label ? label->text : "<no label " + name + ">";
  }
  // With a store in the scene, a slot's object goes by its item's id, as in "Slot_bibit_sawit".
  // The result is null while that slot is hidden, so tests assert it before reading its texts
  // where that matters.
  static InventorySlotUI* Slot(const std::string& itemId) {
    GameObject* go = Shown("Slot_" + itemId);
    return go ? go->GetComponent<InventorySlotUI>() : nullptr;
  }
  // False covers three cases: the object is hidden, it has no Button, or its button is disabled. A
  // test that means "shown but disabled" has to check separately that the object is there.
  static bool Clickable(const std::string& name) {
    GameObject* go = Shown(name);
    const Button* button = go ? go->GetComponent<Button>() : nullptr;
    return button && button->IsInteractable();
  }

  Catalogue items;
  ShopWorld w;
  palmgrove::WateringTool* can = nullptr;
  InventoryUI* screen = nullptr;
};

TEST_F(InventoryUITest, EverySlotShowsItsCatalogueItemAndTheSlotsBeyondItHide) {
  Start();
  Step();
  EXPECT_EQ(Shown("InventoryPanel"), nullptr);
  Click("TasButton");
  ASSERT_NE(Shown("InventoryPanel"), nullptr);
  // One slot per item in catalogue order; the content has twelve for six items here.
  ASSERT_EQ(screen->slotList.size(), 12u);
  // With six items, indexes 0 to 5 carry the catalogue in order and stay active, while 6 to 11 are
  // left over and must be inactive.
  for (std::size_t i = 0; i < items.all().size(); ++i) {
    EXPECT_EQ(screen->slotList[i]->AmbilItemData(), items.all()[i]) << i;
    EXPECT_TRUE(screen->slotList[i]->gameObject().activeSelf()) << i;
  }
  for (std::size_t i = items.all().size(); i < 12; ++i) {
    EXPECT_FALSE(screen->slotList[i]->gameObject().activeSelf()) << i;
  }
  InventorySlotUI* bibit = Slot("bibit_sawit");
  ASSERT_NE(bibit, nullptr);
  EXPECT_EQ(bibit->namaText->text, "BIBIT SAWIT");
  EXPECT_EQ(bibit->jumlahText->text, "0");
  EXPECT_FALSE(Clickable("Slot_bibit_sawit"));
  // The can's slot shows its water, 73 from Start's default, where the other slots show a count of
  // pieces.
  EXPECT_EQ(Slot("penyiram")->jumlahText->text, "73%");
  EXPECT_TRUE(Clickable("Slot_penyiram"));

  // The counts follow the store while the screen is open.
  w.inventory->TambahItem("bibit_sawit", 3);
  // No frame runs between adding the seedlings and this check, so the screen has to update inside
  // the call that changes the store.
  EXPECT_EQ(bibit->jumlahText->text, "3");
  EXPECT_TRUE(Clickable("Slot_bibit_sawit"));

  Click("TasButton");
  EXPECT_EQ(Shown("InventoryPanel"), nullptr);
  // Every opening refreshes the counts.
  w.inventory->SetJumlah("bibit_sawit", 7);
  Click("TasButton");
  // The slot pointer taken at the first opening is read again here, so closing and reopening must
  // keep the slot objects rather than rebuild them.
  EXPECT_EQ(bibit->jumlahText->text, "7");
  Click("KembaliButton");
  EXPECT_EQ(Shown("InventoryPanel"), nullptr);
}

TEST_F(InventoryUITest, TheCanAtZeroStaysClickableAndShowsItsWaterWithoutAUseButton) {
  Start(0);
  Step();
  Click("TasButton");
  EXPECT_EQ(Slot("penyiram")->jumlahText->text, "0%");
  // An ordinary item at zero has an unclickable slot, as the seedling shows in the test above. The
  // can is exempt, since its detail tells the player where to refill it.
  EXPECT_TRUE(Clickable("Slot_penyiram"));
  Click("Slot_penyiram");
  ASSERT_NE(Shown("DetailPanel"), nullptr);
  EXPECT_EQ(LabelOf("DetailNamaText"), "Penyiram Air");
  EXPECT_EQ(LabelOf("DetailInfoText"), "Air: 0%\nIsi ulang di Sumur");
  EXPECT_EQ(Shown("GunakanButton"), nullptr);  // a tool is not used up
  EXPECT_EQ(screen->itemYangDipilih, items.penyiram);

  // A seedling's detail has no use button either; its line says what it is for.
  w.inventory->TambahItem("bibit_sawit", 3);
  // The detail panel is still open on the can here. Clicking another slot replaces its contents
  // directly, without closing it first.
  Click("Slot_bibit_sawit");
  EXPECT_EQ(LabelOf("DetailInfoText"), "Jumlah: 3\nDigunakan untuk menanam");
  EXPECT_EQ(Shown("GunakanButton"), nullptr);
  Click("TutupDetailButton");
  EXPECT_EQ(Shown("DetailPanel"), nullptr);
  // Closing the detail also clears the selection, so nothing stays chosen behind a hidden panel.
  EXPECT_EQ(screen->itemYangDipilih, nullptr);
}

TEST_F(InventoryUITest, UsingTheLastDrinkLeavesItsSlotAtZeroUnclickableWithTheUseButtonDisabled) {
  Start();
  Step();
  w.inventory->TambahItem("air_mineral", 1);
  Click("TasButton");
  Click("Slot_air_mineral");
  EXPECT_EQ(LabelOf("DetailInfoText"), "Jumlah: 1\nMenambah daya tahan sebanyak +20");
  EXPECT_EQ(LabelOf("GunakanButtonLabel"), "Gunakan");
  EXPECT_TRUE(Clickable("GunakanButton"));

  // One click takes the count from 1 to 0, and the toast, the detail line, the use button and the
  // slot all follow in that same frame. The drink needs the player's vitals, which Start adds by
  // default.
  Click("GunakanButton");
  EXPECT_EQ(w.toast->text, "Air Mineral digunakan!");
  EXPECT_EQ(w.inventory->AmbilJumlah("air_mineral"), 0);
  EXPECT_EQ(LabelOf("DetailInfoText"), "Jumlah: 0\nMenambah daya tahan sebanyak +20");
  EXPECT_FALSE(Clickable("GunakanButton"));
  ASSERT_NE(Slot("air_mineral"), nullptr);  // still shown
  EXPECT_EQ(Slot("air_mineral")->jumlahText->text, "0");
  EXPECT_FALSE(Clickable("Slot_air_mineral"));

  // A second tap goes nowhere.
  Click("GunakanButton");
  // The refusal comes from the input layer: a disabled button counts as nothing to click, so the
  // use code is not reached and the toast keeps its earlier text.
  EXPECT_TRUE(log().ContainsPart("Nothing to click named 'GunakanButton'"));
  EXPECT_EQ(w.toast->text, "Air Mineral digunakan!");

  // A piece bought while the panel shows the drink makes it usable again at once.
  w.shop->BeliItem(items.air.get(), 1);
  EXPECT_EQ(LabelOf("DetailInfoText"), "Jumlah: 1\nMenambah daya tahan sebanyak +20");
  EXPECT_TRUE(Clickable("GunakanButton"));
}

TEST_F(InventoryUITest, AFailedUseSaysSoAndKeepsThePiece) {
  Start(73, false);  // no vitals in the scene
  Step();
  w.inventory->TambahItem("roti_manis", 2);
  Click("TasButton");
  Click("Slot_roti_manis");
  Click("GunakanButton");
  EXPECT_EQ(w.toast->text, "Tidak bisa menggunakan Roti Manis.");
  // The piece is given up only when its effect works. Without PlayerStats the use fails, so the
  // count stays at 2 and the button stays enabled.
  EXPECT_EQ(w.inventory->AmbilJumlah("roti_manis"), 2);
  EXPECT_TRUE(Clickable("GunakanButton"));
  // The next item's button does only the next item's use.
  w.inventory->TambahItem("rokok_kretek", 1);
  Click("Slot_rokok_kretek");
  Click("GunakanButton");
  EXPECT_EQ(w.toast->text, "Tidak bisa menggunakan Rokok Kretek.");
  EXPECT_EQ(w.inventory->AmbilJumlah("roti_manis"), 2);
}

// Start is not called, so `w` is empty and `screen` is null. Only object names and the log may be
// used here.
TEST_F(InventoryUITest, WithoutAStoreTheSlotsStayAsTheSceneMadeThem) {
  {
    BuildScope build;
    palmgrove::BuildFarmScreens();
  }
  Step();
  Click("TasButton");
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[InventoryUI] InventoryManager belum ada di scene!"));
  // These are the names the scene gives its slots. They still being found shows that the slots
  // were neither renamed after an item nor hidden when the store was missing.
  EXPECT_NE(Shown("InventorySlot1"), nullptr);
  EXPECT_NE(Shown("InventorySlot12"), nullptr);
}

// Three slots without an item cover the three container cases. SlotA points at the Grid that SlotB
// also sits in, so hiding it would take SlotB along; SlotB has no container and hides its own
// object; SlotC is alone in OwnBox, so the whole box is hidden.
TEST_F(InventoryUITest, ASlotWhoseContainerHoldsOtherSlotsIsNotHidden) {
  w = BuildShopWorld({}, 100000);  // an empty catalogue: every slot gets no item
  GameObject* shared = nullptr;
  GameObject* own = nullptr;
  InventorySlotUI* loose = nullptr;
  {
    BuildScope build;
    GameObject* panel = CreateGameObject("Panel");
    auto child = [](const char* name, GameObject& parent) {
      GameObject* go = CreateGameObject(name);
      go->transform().SetParent(&parent.transform(), false);
      return go;
    };
    auto slot = [&](const char* name, GameObject& parent, GameObject* container) {
      return child(name, parent)->AddComponent<InventorySlotUI>([&](InventorySlotUI& s) {
        s.slotContainer = container;
      });
    };
    shared = child("Grid", *panel);
    own = child("OwnBox", *panel);
    InventorySlotUI* a = slot("SlotA", *shared, shared);
    loose = slot("SlotB", *shared, nullptr);
    InventorySlotUI* c = slot("SlotC", *own, own);
    // The list is filled in the initializer so that it is in place before the frame below, in
    // which the slots get their empty contents.
    panel->AddComponent<InventoryUI>([&](InventoryUI& ui) { ui.slotList = {a, loose, c}; });
  }
  Step();
  EXPECT_TRUE(shared->activeSelf());
  EXPECT_TRUE(log().Has(LogLevel::Warning,
                        "[InventorySlotUI] slotContainer untuk 'SlotA' terlihat menunjuk ke parent bersama (Grid). "
                        "Object ini tidak disembunyikan untuk mencegah seluruh content ikut mati."));
  EXPECT_FALSE(loose->gameObject().activeSelf());
  EXPECT_FALSE(own->activeSelf());
}

}  // namespace
