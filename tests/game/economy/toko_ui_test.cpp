// The shop screen with its slots (TokoUI and TokoSlotUI), driven by clicks as the player does.
#include "game/economy/toko_ui.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "game/content/shop.h"
#include "game/economy/shop_world.h"
#include "game/economy/toko_slot_ui.h"
#include "support/test_runtime.h"

using namespace engine;
using economy_test::BuildShopWorld;
using economy_test::Catalogue;
using economy_test::ShopWorld;
using palmgrove::ItemAsset;
using palmgrove::KategoriToko;
using palmgrove::TokoSlotUI;
using palmgrove::TokoUI;

namespace {

// Stands in for the shop scene: an object tree built by hand, wired to a real TokoUI over a small
// shop world. A test has to call Start first, as the pointers below are null until then, and the
// screen itself is set up by the first Step after it.
class TokoUITest : public testing_support::RuntimeTest {
 protected:
  // The amount is the money the player begins with. The default of 100000 is far above the prices
  // used here, so a test of affordability passes its own.
  void Start(int uangAwal = 100000) {
    w = BuildShopWorld(items.all(), uangAwal);
    BuildScope build;
    auto child = [](GameObject& parent, const char* name) {
      GameObject* go = CreateGameObject(name);
      go->transform().SetParent(&parent.transform(), false);
      return go;
    };
    GameObject* holder = CreateGameObject("TokoUI");
    panel = child(*holder, "TokoPanel");
    tabBibit = child(*panel, "TabBibitButton")->AddComponent<Button>();
    tabMakanan = child(*panel, "TabMakananButton")->AddComponent<Button>();
    tutup = child(*panel, "TutupTokoButton")->AddComponent<Button>();
    judul = child(*panel, "Judul")->AddComponent<Text>();
    panelBibit = child(*panel, "PanelBibit");
    containerBibit = child(*panelBibit, "ContainerBibit");
    panelMakanan = child(*panel, "PanelMakanan");
    containerMakanan = child(*panelMakanan, "ContainerMakanan");
    // The references a scene would hold are filled in here, before the first frame binds the
    // buttons. Panels are passed as objects but the two containers as transforms, since the slots
    // are parented under them.
    ui = holder->AddComponent<TokoUI>([&](TokoUI& t) {
      t.tokoPanel = panel;
      t.tabBibitButton = tabBibit;
      t.tabMakananButton = tabMakanan;
      t.tutupButton = tutup;
      t.judulText = judul;
      t.panelBibit = panelBibit;
      t.panelMakanan = panelMakanan;
      t.containerBibit = &containerBibit->transform();
      t.containerMakanan = &containerMakanan->transform();
      t.tokoSlotPrefab = palmgrove::TokoSlotTemplate();
    });
  }
  // Clicks an object by name through the input layer, as a script or the pointer would.
  void Click(const std::string& name) {
    // The event finds its target by object name, so a slot's buy button can be clicked without
    // holding a pointer to it. It is only queued here; the Step below delivers it, which means
    // that each click also costs a frame.
    InputEvent e;
    e.type = InputEvent::Type::Click;
    e.name = name;
    rt().System<InputSystem>().Queue(e);
    Step();
  }
  // The slots come in child order, which the tests index by: 0 water, 1 bread, 2 cigarettes. Slots
  // that a tab change has destroyed remain children until the next Step, so they are skipped;
  // otherwise a rebuild would seem to show old and new ones together.
  std::vector<TokoSlotUI*> Slots(GameObject* container) {
    std::vector<TokoSlotUI*> slots;
    for (Transform* t : container->transform().children()) {
      if (!t->gameObject().IsDestroyPending()) slots.push_back(t->gameObject().GetComponent<TokoSlotUI>());
    }
    return slots;
  }
  // Reads the text on the label rather than the slot's data, so a slot that was not redrawn is
  // caught. The child has to exist and carry a Text, as neither lookup is checked.
  static std::string LabelOf(const TokoSlotUI* slot, const char* child) {
    return slot->gameObject().transform().Find(child)->gameObject().GetComponent<engine::Text>()->text;
  }

  Catalogue items;
  ShopWorld w;
  TokoUI* ui = nullptr;
  GameObject *panel = nullptr, *panelBibit = nullptr, *panelMakanan = nullptr;
  GameObject *containerBibit = nullptr, *containerMakanan = nullptr;
  Button *tabBibit = nullptr, *tabMakanan = nullptr, *tutup = nullptr;
  engine::Text* judul = nullptr;
};

TEST_F(TokoUITest, TheScreenStartsHiddenWithItsButtonsBoundByCode) {
  Start();
  int oldListener = 0;
  // Added before the first frame, so it is already on the button when TokoUI binds its own
  // handler. It must be dropped then, or one click would act twice.
  tabBibit->onClick.AddListener([&] { ++oldListener; });
  int wired = 0;
  // A persistent listener stands for wiring saved with the scene. Binding by code must leave it in
  // place, so the one click on the close button below both closes the shop and counts 1.
  tutup->onClick.AddPersistentListener([&] { ++wired; });
  Step();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(ui->AktifToko());

  ui->BukaToko();
  Step();
  Click("TabBibitButton");
  EXPECT_EQ(oldListener, 0);  // replaced
  EXPECT_EQ(ui->tabAktif, KategoriToko::BibitSawit);
  Click("TabMakananButton");
  EXPECT_EQ(ui->tabAktif, KategoriToko::MakananMinuman);
  Click("TutupTokoButton");
  EXPECT_FALSE(ui->AktifToko());
  EXPECT_EQ(wired, 1);  // what the scene wired stays
}

TEST_F(TokoUITest, OpeningShowsTheFoodTabWithOneFilledSlotPerItem) {
  Start();
  Step();
  ui->BukaToko();
  // No Step comes between opening and these checks: the tab, the title, the colours and the slots
  // are all in place when BukaToko returns.
  EXPECT_TRUE(ui->AktifToko());
  EXPECT_TRUE(panelMakanan->activeSelf());
  EXPECT_FALSE(panelBibit->activeSelf());
  EXPECT_EQ(judul->text, "TOKO MAKANAN & MINUMAN");
  EXPECT_EQ(tabMakanan->normalColor, ui->warnaTabAktif);
  EXPECT_EQ(tabBibit->normalColor, ui->warnaTabNonaktif);

  const auto slots = Slots(containerMakanan);
  ASSERT_EQ(slots.size(), 3u);  // water, bread, cigarettes; not the axe nor the can
  EXPECT_EQ(slots[0]->item(), items.air);
  EXPECT_EQ(slots[2]->item(), items.rokok);
  EXPECT_EQ(LabelOf(slots[0], "Nama"), "Air Mineral");
  EXPECT_EQ(LabelOf(slots[0], "Harga"), "Rp 3.000");
  EXPECT_EQ(LabelOf(slots[0], "Deskripsi"), "Deskripsi item");
  EXPECT_EQ(LabelOf(slots[0], "Dimiliki"), "Dimiliki: 0");
  EXPECT_EQ(slots[0]->iconImage->sprite, "icon_air");
  EXPECT_TRUE(slots[0]->iconImage->enabled());
  EXPECT_FALSE(slots[1]->iconImage->enabled());  // bread has no icon
  EXPECT_EQ(slots[0]->beliButtonText->text, "Beli");
  // The button is renamed after the item's id, "Beli_" plus "air_mineral". That is what makes each
  // buy button reachable by name through Click.
  EXPECT_EQ(slots[0]->beliButton->gameObject().name, "Beli_air_mineral");
  EXPECT_TRUE(Slots(containerBibit).empty());
}

TEST_F(TokoUITest, ChangingTabRebuildsTheSlotsAndClosingRemovesThem) {
  Start();
  Step();
  ui->BukaToko();
  ui->PilihTab(KategoriToko::BibitSawit);
  EXPECT_EQ(judul->text, "TOKO BIBIT SAWIT");
  EXPECT_TRUE(panelBibit->activeSelf());
  EXPECT_FALSE(panelMakanan->activeSelf());
  EXPECT_EQ(tabBibit->normalColor, ui->warnaTabAktif);
  Step();
  // Counts the raw children instead of using Slots, which would leave out slots still waiting to
  // be destroyed. The Step above is what lets them go.
  EXPECT_EQ(containerMakanan->transform().children().size(), 0u);
  ASSERT_EQ(Slots(containerBibit).size(), 1u);
  EXPECT_EQ(ui->spawnedSlots.size(), 1u);

  ui->ToggleToko();
  EXPECT_FALSE(ui->AktifToko());
  Step();
  EXPECT_EQ(containerBibit->transform().children().size(), 0u);
  EXPECT_TRUE(ui->spawnedSlots.empty());
  // Reopening goes back to the food tab even though the seed tab was open when the shop closed.
  ui->ToggleToko();
  EXPECT_EQ(ui->tabAktif, KategoriToko::MakananMinuman);

  // A tab without its container shows no slots.
  ui->containerBibit = nullptr;
  ui->BukaToko_Bibit();
  EXPECT_TRUE(ui->spawnedSlots.empty());
}

TEST_F(TokoUITest, BuyingFromASlotRefreshesEverySlot) {
  // With 10000 the three prices of 3000, 6000 and 10000 are all within reach, the last one
  // exactly, so the comparison has to include equality.
  Start(10000);
  Step();
  ui->BukaToko();
  Step();
  // These pointers are used after each purchase below, so buying has to update the existing slots
  // in place. A rebuild would leave them pointing at destroyed objects.
  auto slots = Slots(containerMakanan);
  EXPECT_EQ(slots[0]->hargaText->color, TokoSlotUI::kHargaBisaBeli);
  EXPECT_EQ(slots[1]->hargaText->color, TokoSlotUI::kHargaBisaBeli);  // bread at 6000
  EXPECT_EQ(slots[2]->hargaText->color, TokoSlotUI::kHargaBisaBeli);  // cigarettes at exactly 10000
  Click("Beli_air_mineral");
  EXPECT_EQ(w.inventory->AmbilJumlah("air_mineral"), 1);
  // 10000 - 3000 = 7000, which still pays for bread at 6000 but no longer for cigarettes at 10000.
  // A slot that was not clicked therefore has to change colour too.
  EXPECT_EQ(w.money->GetMoney(), 7000);
  EXPECT_EQ(LabelOf(slots[0], "Dimiliki"), "Dimiliki: 1");
  EXPECT_EQ(slots[1]->hargaText->color, TokoSlotUI::kHargaBisaBeli);
  EXPECT_EQ(slots[2]->hargaText->color, TokoSlotUI::kHargaTidakBisaBeli);
  Click("Beli_roti_manis");
  EXPECT_EQ(w.money->GetMoney(), 1000);
  // Nothing is affordable now, and every slot shows it.
  for (TokoSlotUI* slot : slots) EXPECT_EQ(slot->hargaText->color, TokoSlotUI::kHargaTidakBisaBeli);
  // Water costs 3000 and only 1000 is left, so the click gives a message and the owned count stays
  // at 1.
  Click("Beli_air_mineral");
  EXPECT_EQ(w.toast->text, "Uang kurang!");
  EXPECT_EQ(LabelOf(slots[0], "Dimiliki"), "Dimiliki: 1");
}

TEST_F(TokoUITest, AFullStackTurnsThePriceReddish) {
  Start();
  Step();
  // 12 is the most cigarettes the player can hold. The money would pay for more, so only the full
  // stack can explain the colour; water, checked beside it, keeps the affordable one.
  w.inventory->SetJumlah("rokok_kretek", 12);
  ui->BukaToko();
  EXPECT_EQ(Slots(containerMakanan)[2]->hargaText->color, TokoSlotUI::kHargaTidakBisaBeli);
  EXPECT_EQ(Slots(containerMakanan)[0]->hargaText->color, TokoSlotUI::kHargaBisaBeli);
}

TEST_F(TokoUITest, QuickAddRefreshesTheSlots) {
  Start();
  Step();
  ui->BukaToko();
  ui->InspectorTambahSemuaMakananMinumanSebat5();
  EXPECT_EQ(LabelOf(Slots(containerMakanan)[1], "Dimiliki"), "Dimiliki: 5");
  ui->TambahSemuaMakananMinumanSebatPlus10();
  // Adding 10 more stops at 12, the stack limit of the cigarettes, and the label shows the amount
  // really held rather than the amount asked for.
  EXPECT_EQ(LabelOf(Slots(containerMakanan)[2], "Dimiliki"), "Dimiliki: 12");
}

}  // namespace
