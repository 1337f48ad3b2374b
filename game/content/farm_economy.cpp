/*
 * Builds the farm's money side: a HUD canvas with the balance label, the objects that carry the
 * money, mission and inventory managers, and the shop screen with its own manager and opening
 * button. BuildFarmEconomy makes the canvas first, because the label and the shop screen become
 * its children. Throughout, the widgets are created before the component that uses them, so its
 * setup function has real pointers to store. The inventory and the shop both take their items from
 * GameItems(). Shop rows are not laid out here one by one: TokoSlotTemplate describes a row, and
 * TokoUI receives it as its prefab.
 */
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/farm_scene.h"
#include "game/content/items.h"
#include "game/content/missions.h"
#include "game/content/shop.h"
#include "game/content/sounds.h"
#include "game/economy/bibit_sawit_buy_ui.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/money_manager.h"
#include "game/economy/toko_manager.h"
#include "game/economy/toko_slot_ui.h"
#include "game/economy/toko_ui.h"
#include "game/missions/mission_manager.h"

namespace palmgrove {

namespace {
const Color kPanelColor{0.12f, 0.14f, 0.12f, 0.94f};

// The height limits how many rows fit. With TokoSlotTemplate's rows of 60 and the gap of 6, a
// container of 140 holds two rows (126) and one of 460 holds seven (456).
GameObject* SlotContainer(GameObject& panel, const std::string& name, Vector2 size) {
  GameObject* container = UiChild(panel, name, {0.5f, 1}, {0, 0}, size);
  container->AddComponent<VerticalLayoutGroup>([](VerticalLayoutGroup& l) { l.spacing = 6; });
  return container;
}

// The seedling counter below the seedling tab's slot: buys any number at once.
void BuildSeedlingCounter(GameObject& panelBibit) {
  // The counter's 300 and the slot container's 140 add up to 440 of the panel's 460, so making
  // either one taller by more than 20 brings them into each other.
  GameObject* counter = UiChild(panelBibit, "BibitSawitBuyUI", {0.5f, 0}, {0, 0}, {700, 300});
  Background(*counter, Color{0.18f, 0.2f, 0.16f, 1});
  Text* nama = Label(*counter, "NamaBibitText", {0.5f, 1}, {0, -12}, {600, 36}, 28);
  Text* hargaPerBiji = Label(*counter, "HargaBibitText", {0.5f, 1}, {0, -52}, {600, 28}, 22);
  Button* kurang = CaptionedButton(*counter, "KurangBibitButton", {0.5f, 0.5f}, {-140, 10}, {64, 56}, "-");
  GameObject* inputObject = UiChild(*counter, "JumlahBibitInput", {0.5f, 0.5f}, {0, 10}, {160, 56});
  Background(*inputObject, Color{0.95f, 0.95f, 0.9f, 1});
  // Integer content, because seedlings are bought in whole numbers.
  InputField* input =
      inputObject->AddComponent<InputField>([](InputField& f) { f.contentType = ContentType::IntegerNumber; });
  Button* tambah = CaptionedButton(*counter, "TambahBibitButton", {0.5f, 0.5f}, {140, 10}, {64, 56}, "+");
  Text* total = Label(*counter, "TotalHargaBibitText", {0.5f, 0}, {0, 96}, {600, 32}, 26);
  Text* uang = Label(*counter, "UangBibitText", {0.5f, 0}, {0, 64}, {600, 28}, 20);
  Button* beli = CaptionedButton(*counter, "BeliBibitButton", {0.5f, 0}, {0, 12}, {220, 48}, "Beli Bibit");
  // The setup function captures the local pointers by reference, so it has to run before this
  // function returns.
  counter->AddComponent<BibitSawitBuyUI>([&](BibitSawitBuyUI& b) {
    b.kurangButton = kurang;
    b.tambahButton = tambah;
    b.beliButton = beli;
    b.jumlahInputField = input;
    b.namaItemText = nama;
    b.hargaPerBijiText = hargaPerBiji;
    b.totalHargaText = total;
    b.uangPlayerText = uang;
  });
}

// The shop screen, opened from the "Toko" button of the HUD; hidden until then.
void BuildShopScreen(GameObject& canvas) {
  GameObject* shop = CreateGameObject("TokoManager");
  // Success and failure each have their own source and clip. playOnAwake is off so that neither is
  // heard when the farm loads.
  AudioSource* berhasil = shop->AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = Sounds::Get("cash");
    s.playOnAwake = false;
  });
  AudioSource* gagal = shop->AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = Sounds::Get("gagal");
    s.playOnAwake = false;
  });
  TokoManager* manager = shop->AddComponent<TokoManager>([&](TokoManager& m) {
    m.daftarBarang = GameItems();
    m.sfxBerhasilBeli = berhasil;
    m.sfxGagalBeli = gagal;
  });

  // TokoUI sits on this empty parent and not on the panel it controls. Switching the panel off
  // therefore leaves the component's own object active, ready for the next toggle.
  GameObject* screen = UiChild(canvas, "TokoUI", {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* panel = UiChild(*screen, "TokoPanel", {0.5f, 0.5f}, {0, 0}, {760, 600});
  Background(*panel, kPanelColor);
  Text* judul = Label(*panel, "TokoJudulText", {0.5f, 1}, {0, -12}, {600, 44}, 34);
  Button* tabBibit = CaptionedButton(*panel, "TabBibitButton", {0.5f, 1}, {-130, -64}, {240, 44}, "Bibit Sawit");
  Button* tabMakanan =
      CaptionedButton(*panel, "TabMakananButton", {0.5f, 1}, {130, -64}, {240, 44}, "Makanan & Minuman");
  Button* tutup = CaptionedButton(*panel, "TutupTokoButton", {1, 1}, {-12, -12}, {44, 44}, "X");

  // Both tab panels have the same place and size, so they cover each other if shown together.
  // Their 16 + 460 from below and the tabs' 64 + 44 from above use 584 of the panel's 600.
  GameObject* panelBibit = UiChild(*panel, "PanelBibit", {0.5f, 0}, {0, 16}, {720, 460});
  GameObject* containerBibit = SlotContainer(*panelBibit, "ContainerBibit", {700, 140});
  BuildSeedlingCounter(*panelBibit);
  GameObject* panelMakanan = UiChild(*panel, "PanelMakanan", {0.5f, 0}, {0, 16}, {720, 460});
  GameObject* containerMakanan = SlotContainer(*panelMakanan, "ContainerMakanan", {700, 460});

  screen->AddComponent<TokoUI>([&](TokoUI& t) {
    t.tokoPanel = panel;
    t.tokoManager = manager;
    t.tabBibitButton = tabBibit;
    t.tabMakananButton = tabMakanan;
    t.containerBibit = &containerBibit->transform();
    t.containerMakanan = &containerMakanan->transform();
    t.panelBibit = panelBibit;
    t.panelMakanan = panelMakanan;
    t.tokoSlotPrefab = TokoSlotTemplate();
    t.judulText = judul;
    t.tutupButton = tutup;
  });

  // The button hangs on the canvas, outside the shop panel, so it stays when the panel is hidden.
  // The balance label above it ends 20 + 48 = 68 below the top edge, which leaves a gap of 8.
  Button* open = CaptionedButton(canvas, "TokoButton", {1, 1}, {-24, -76}, {160, 48}, "Toko");
  Ref<TokoUI> toko(screen->GetComponent<TokoUI>());
  // The Ref is captured by value because the click comes long after this function's locals are
  // gone. A Ref that has become empty makes the click do nothing.
  open->onClick.AddPersistentListener([toko] {
    if (toko) toko->ToggleToko();
  });
}
}  // namespace

// Each run of the builder makes one row with its own widgets, and the TokoSlotUI added last points
// only at those. The width of 700 matches the slot containers.
Template TokoSlotTemplate() {
  return Template{"TokoSlot", [](GameObject& root) {
                    root.AddComponent<UiRect>([](UiRect& r) { r.Place({0.5f, 1}, {0, 0}, {700, 60}); });
                    Background(root, Color{0.2f, 0.24f, 0.2f, 1});
                    Image* icon = UiChild(root, "Icon", {0, 0.5f}, {8, 0}, {48, 48})->AddComponent<Image>();
                    // No picture has been set yet, so the image starts disabled.
                    icon->SetEnabled(false);
                    Text* nama = Label(root, "Nama", {0, 1}, {64, -4}, {260, 28}, 22);
                    Text* deskripsi = Label(root, "Deskripsi", {0, 0}, {64, 4}, {400, 24}, 14);
                    Text* harga = Label(root, "Harga", {0, 1}, {330, -4}, {140, 28}, 22);
                    Text* dimiliki = Label(root, "Dimiliki", {1, 1}, {-130, -4}, {120, 28}, 16);
                    // CaptionedButton hands the caption's Text back through its last argument. It
                    // has to run before the TokoSlotUI setup below, or the slot would be given a
                    // null caption.
                    Text* beliText = nullptr;
                    Button* beli = CaptionedButton(root, "BeliButton", {1, 0.5f}, {-8, 0}, {100, 44}, "", &beliText);
                    root.AddComponent<TokoSlotUI>([&](TokoSlotUI& s) {
                      s.iconImage = icon;
                      s.namaText = nama;
                      s.hargaText = harga;
                      s.deskripsiText = deskripsi;
                      s.jumlahDimilikiText = dimiliki;
                      s.beliButton = beli;
                      s.beliButtonText = beliText;
                    });
                  }};
}

void BuildFarmEconomy() {
  GameObject* canvas = CreateGameObject("EkonomiCanvas");
  // The dialog's canvas has sorting order 20, so a conversation is drawn over the balance and the
  // shop.
  canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 10; });
  canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });

  // The balance in the top-right corner of the screen.
  Text* moneyLabel = Label(*canvas, "UangText", {1, 1}, {-24, -20}, {320, 48}, 32);
  moneyLabel->color = Color{1.0f, 0.92f, 0.35f, 1.0f};
  // daftarUangText is a list, so further balance labels can be appended beside this one.
  CreateGameObject("MoneyManager")->AddComponent<MoneyManager>([&](MoneyManager& m) {
    m.daftarUangText.emplace_back(moneyLabel);
  });

  CreateGameObject("MissionManager")->AddComponent<MissionManager>([](MissionManager& m) {
    m.daftarMisi = GameMissions();
    m.missionCompleteSfx = Sounds::Get("kling");
    m.missionClaimSfx = Sounds::Get("cash");
  });

  CreateGameObject("InventoryManager")->AddComponent<InventoryManager>([](InventoryManager& i) {
    i.daftarItem = GameItems();
  });
  // The shop comes last, when the money and inventory managers have already been added.
  BuildShopScreen(*canvas);
}

}  // namespace palmgrove
