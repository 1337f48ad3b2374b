// The player's own screens, opened from the HUD's top-left buttons: the inventory screen ("Tas")
// with its slots and detail panel, and the mission panel ("Misi").

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/farm_scene.h"
#include "game/content/screens.h"
#include "game/economy/inventory_slot_ui.h"
#include "game/economy/inventory_ui.h"
#include "game/missions/mission_item_ui.h"
#include "game/missions/mission_panel_ui.h"

namespace palmgrove {

namespace {
const Color kScreenColor{0.1f, 0.12f, 0.1f, 0.95f};
const Color kSlotColor{0.22f, 0.27f, 0.22f, 1};
const Color kDetailColor{0.16f, 0.19f, 0.16f, 1};
const Color kGold{1.0f, 0.85f, 0.35f, 1};
const Color kHint{0.75f, 0.78f, 0.72f, 1};

// The catalogue has 11 items; the twelfth slot stays hidden until it grows.
constexpr int kSlotCount = 12;
// Twelve slots in four columns make three rows: 4 * 130 + 3 * 12 = 556 wide and 3 * 140 + 2 * 12 =
// 444 high. InventorySlots is given exactly that size, so change them together.
constexpr int kSlotColumns = 4;
constexpr Vector2 kSlotSize{130, 140};
constexpr float kSlotSpacing = 12;

// Slots fill row by row from the top left, with y going negative downwards. Index 6 is column 2,
// row 1, so InventorySlot7 lies at (284, -152).
InventorySlotUI* BuildSlot(GameObject& grid, int index) {
  const float column = static_cast<float>(index % kSlotColumns);
  const float row = static_cast<float>(index / kSlotColumns);
  GameObject* slot = UiChild(grid, "InventorySlot" + std::to_string(index + 1), {0, 1},
                             {column * (kSlotSize.x + kSlotSpacing), -row * (kSlotSize.y + kSlotSpacing)}, kSlotSize);
  Background(*slot, kSlotColor);
  Button* button = slot->AddComponent<Button>();
  Text* nama = Label(*slot, "Nama", {0.5f, 1}, {0, -6}, {122, 48}, 16);
  Image* icon = UiChild(*slot, "Icon", {0.5f, 0.5f}, {0, 4}, {48, 48})->AddComponent<Image>();
  // An Image without a sprite draws as a plain block, as the HUD's bars do, so the icon starts
  // disabled.
  icon->SetEnabled(false);
  Text* jumlah = Label(*slot, "Jumlah", {0.5f, 0}, {0, 10}, {122, 56}, 36);
  return slot->AddComponent<InventorySlotUI>([&](InventorySlotUI& s) {
    s.iconImage = icon;
    s.jumlahText = jumlah;
    s.namaText = nama;
    s.slotButton = button;
  });
}

// Builds the panel from the outside in, hands the finished widgets to one InventoryUI, then wires
// the three buttons to it. The open button belongs to the canvas, not the panel, so it can still
// be clicked while the panel is inactive.
void BuildInventoryScreen(GameObject& canvas, Button& open) {
  GameObject* panel = UiChild(canvas, "InventoryPanel", {0.5f, 0.5f}, {-50, -50}, {900, 560});
  Background(*panel, kScreenColor);
  Label(*panel, "InventoryJudulText", {0.5f, 1}, {0, -12}, {500, 44}, 32, "ISI TAS");
  Button* kembali = CaptionedButton(*panel, "KembaliButton", {1, 1}, {-16, -12}, {150, 44}, "Kembali");

  GameObject* grid = UiChild(*panel, "InventorySlots", {0, 1}, {16, -68}, {556, 444});
  std::vector<Ref<InventorySlotUI>> slots;
  for (int i = 0; i < kSlotCount; ++i) slots.emplace_back(BuildSlot(*grid, i));

  // The detail panel stands over a hint that shows while no item is chosen.
  Label(*panel, "DetailHintText", {1, 1}, {-16, -220}, {296, 80}, 18, "Klik barang untuk melihat detailnya.")->color =
      kHint;
  // Nothing here switches the hint off. It spans 220 to 300 below the panel's top, inside this
  // panel's 68 to 544, and the opaque back of kDetailColor covers it while the details are active.
  GameObject* detail = UiChild(*panel, "DetailPanel", {1, 1}, {-16, -68}, {296, 476});
  Background(*detail, kDetailColor);
  Text* nama = Label(*detail, "DetailNamaText", {0.5f, 1}, {0, -14}, {276, 40}, 26);
  Image* icon = UiChild(*detail, "DetailIcon", {0.5f, 1}, {0, -60}, {56, 56})->AddComponent<Image>();
  icon->SetEnabled(false);
  Text* deskripsi = Label(*detail, "DetailDeskripsiText", {0.5f, 1}, {0, -122}, {276, 110}, 17);
  Text* info = Label(*detail, "DetailInfoText", {0.5f, 1}, {0, -240}, {276, 80}, 19);
  info->color = kGold;
  // CaptionedButton hands back the caption's Text through this pointer, so it must run before
  // InventoryUI is given the caption.
  Text* gunakanText = nullptr;
  Button* gunakan = CaptionedButton(*detail, "GunakanButton", {0.5f, 0}, {0, 72}, {200, 52}, "Gunakan", &gunakanText);
  Button* tutup = CaptionedButton(*detail, "TutupDetailButton", {0.5f, 0}, {0, 14}, {200, 44}, "Tutup");
  detail->SetActive(false);

  InventoryUI* screen = panel->AddComponent<InventoryUI>([&](InventoryUI& ui) {
    ui.inventoryPanel = panel;
    ui.slotList = slots;
    ui.detailPanel = detail;
    ui.detailIcon = icon;
    ui.detailNamaText = nama;
    ui.detailDeskripsiText = deskripsi;
    ui.detailInfoText = info;
    ui.detailGunakanButton = gunakan;
    ui.detailGunakanButtonText = gunakanText;
    ui.detailTutupButton = tutup;
    ui.kembaliButton = kembali;
  });
  panel->SetActive(false);

  // The listeners hold a Ref and test it on each click, so a click that comes after the screen is
  // destroyed does nothing.
  const Ref<InventoryUI> ui(screen);
  kembali->onClick.AddPersistentListener([ui] {
    if (ui) ui->TutupInventory();
  });
  tutup->onClick.AddPersistentListener([ui] {
    if (ui) ui->TutupDetail();
  });
  open.onClick.AddPersistentListener([ui] {
    if (ui) ui->ToggleInventory();
  });
}

// Unlike the inventory, this panel is opened and closed by setting the object active directly,
// without going through its component. No rows are made here: MissionPanelUI receives the row
// template and the parent to put them under.
void BuildMissionPanel(GameObject& canvas, Button& open) {
  GameObject* panel = UiChild(canvas, "MissionPanel", {0.5f, 1}, {0, -136}, {940, 570});
  Background(*panel, kScreenColor);
  Label(*panel, "MissionJudulText", {0.5f, 1}, {0, -10}, {500, 44}, 32, "MISI");
  Button* tutup = CaptionedButton(*panel, "TutupMisiButton", {1, 1}, {-12, -10}, {44, 44}, "X");
  GameObject* content = UiChild(*panel, "MissionContent", {0.5f, 1}, {0, -62}, {916, 500});
  // Two cells and their gap fill the content's width: 2 * 454 + 8 = 916. Seven rows take 7 * 66 +
  // 6 * 6 = 498 of its 500 height, so a fifteenth mission would run past the bottom.
  content->AddComponent<GridLayoutGroup>([](GridLayoutGroup& g) {
    g.cellSize = {454, 66};
    g.spacing = {8, 6};
    g.columnCount = 2;
  });
  panel->AddComponent<MissionPanelUI>([&](MissionPanelUI& m) {
    m.missionItemPrefab = MissionRowTemplate();
    m.contentParent = &content->transform();
  });
  panel->SetActive(false);

  const Ref<GameObject> shown(panel);
  tutup->onClick.AddPersistentListener([shown] {
    if (shown) shown->SetActive(false);
  });
  // The HUD button flips the panel's own active flag, so a second click closes it, while the X
  // button can only close.
  open.onClick.AddPersistentListener([shown] {
    if (shown) shown->SetActive(!shown->activeSelf());
  });
}
}  // namespace

// The lambda runs on the root of a new row, so the widget pointers in it are local to that row and
// MissionItemUI gets its own set.
Template MissionRowTemplate() {
  return Template{
      "MissionRow", [](GameObject& root) {
        // The same size as the grid's cellSize in BuildMissionPanel; the children's offsets below
        // are laid out for it.
        root.AddComponent<UiRect>([](UiRect& r) { r.Place({0, 1}, {0, 0}, {454, 66}); });
        Background(root, Color{0.2f, 0.4f, 0.8f, 1});
        Text* judul = Label(root, "Judul", {0, 1}, {8, -4}, {300, 26}, 19);
        Text* deskripsi = Label(root, "Deskripsi", {0, 1}, {8, -30}, {320, 18}, 15);
        Image* icon = UiChild(root, "Icon", {0, 0.5f}, {4, 0}, {40, 40})->AddComponent<Image>();
        // The bar only displays progress, so the player must not be able to drag it.
        Slider* bar = UiChild(root, "ProgressBar", {0, 0}, {10, 6}, {180, 12})->AddComponent<Slider>([](Slider& s) {
          s.interactable = false;
        });
        Text* progress = Label(root, "ProgressText", {0, 0}, {194, 2}, {64, 20}, 15);
        GameObject* completed =
            &Label(root, "PanelCompleted", {0, 0}, {258, 2}, {72, 20}, 15, "Selesai!")->gameObject();
        completed->GetComponent<Text>()->color = Color{1, 0.95f, 0.4f, 1};
        Text* hadiah = Label(root, "HadiahText", {1, 1}, {-8, -4}, {130, 26}, 18);
        hadiah->color = kGold;
        Text* klaimText = nullptr;
        Button* klaim = CaptionedButton(root, "KlaimButton", {1, 0}, {-8, 5}, {110, 30}, "Klaim", &klaimText);
        // This label and the tick share the claim button's corner: from the right edge the button
        // covers 8 to 118, the label 40 to 130 and the tick 8 to 38. All three are left active
        // here and passed to MissionItemUI.
        GameObject* claimed = &Label(root, "PanelClaimed", {1, 0}, {-40, 5}, {90, 28}, 17, "Diklaim")->gameObject();
        GameObject* check = &Label(root, "Checkmark", {1, 0}, {-8, 3}, {30, 30}, 26, "\xE2\x9C\x93")->gameObject();
        root.AddComponent<MissionItemUI>([&](MissionItemUI& m) {
          m.judulText = judul;
          m.deskripsiText = deskripsi;
          m.progressText = progress;
          m.hadiahText = hadiah;
          m.progressBar = bar;
          m.claimButton = klaim;
          m.claimButtonText = klaimText;
          m.checkmarkIcon = check;
          m.ikonMisi = icon;
          m.panelCompleted = completed;
          m.panelClaimed = claimed;
          m.formatHadiah = "Rp {0:N0}";
        });
      }};
}

void BuildFarmScreens() {
  GameObject* canvas = CreateGameObject("LayarCanvas");
  // Above the player's HUD, which sorts at 1, and below the toasts at kToastSortingOrder.
  canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 10; });
  canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });

  // The two buttons come first because each screen builder takes its button by reference and adds
  // the opening listener to it.
  Button* tas = CaptionedButton(*canvas, "TasButton", {0, 1}, {24, -20}, {140, 48}, "Tas");
  Button* misi = CaptionedButton(*canvas, "MisiButton", {0, 1}, {24, -76}, {140, 48}, "Misi");
  BuildInventoryScreen(*canvas, *tas);
  BuildMissionPanel(*canvas, *misi);
}

}  // namespace palmgrove
