// The food-and-drink bag beside the item store: the bag itself, its keyboard shop (the warung, T)
// with its screen, the bag's screen (I) and the quick-consume keys 1 to 4.

#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/consumables.h"
#include "game/content/farm_scene.h"
#include "game/content/screens.h"
#include "game/economy/legacy_inventory_ui.h"
#include "game/economy/player_inventory.h"
#include "game/economy/shop_system.h"
#include "game/economy/shop_ui.h"
#include "game/player/quick_consume_hotkeys.h"

namespace palmgrove {

namespace {
const Color kScreenColor{0.13f, 0.11f, 0.09f, 0.95f};
const Color kCardColor{0.3f, 0.22f, 0.14f, 1};
const Color kGold{1.0f, 0.85f, 0.35f, 1};
const Color kRestore{0.55f, 1.0f, 0.55f, 1};
const Color kHint{0.8f, 0.76f, 0.7f, 1};

// A panel of cards laid out in two columns.
Transform& CardGrid(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, Vector2 cell) {
  // The column gap is whatever width two cards leave over: 828 - 2 * 408 = 12 in the shop, 688 - 2
  // * 336 = 16 in the bag. A cell wider than half the grid would make the gap negative and the
  // columns overlap. Rows are 10 apart, so the shop's height of 230 shows two full rows and the
  // bag's 352 shows four.
  GameObject* grid = UiChild(parent, name, {0.5f, 1}, position, size);
  grid->AddComponent<GridLayoutGroup>([&](GridLayoutGroup& g) {
    g.cellSize = cell;
    g.spacing = {size.x - 2 * cell.x, 10};
    g.columnCount = 2;
  });
  return grid->transform();
}

// A card that is a button: its face and the hint of what a click does.
void CardFace(GameObject& root, Vector2 size, const std::string& hint) {
  // The size repeats the cell size of the grid the card goes into. Change both together.
  root.AddComponent<UiRect>([&](UiRect& r) { r.Place({0, 1}, {0, 0}, size); });
  Background(root, kCardColor);
  root.AddComponent<Button>();
  Label(root, "HintText", {0, 0}, {10, 6}, {160, 22}, 14, hint)->color = kHint;
  UiChild(root, "Icon", {0, 0.5f}, {8, 0}, {56, 56})->AddComponent<Image>()->SetEnabled(false);
}

// Returns the screen's component so that BuildFarmFoodBag can hand it to the ShopSystem. The
// farm's other shop has a function of the same name; both are in unnamed namespaces, so they do
// not clash.
ShopUI* BuildShopScreen(GameObject& canvas) {
  // As the holder carries ShopUI, hiding the panel below it does not deactivate the component's
  // object.
  GameObject* holder = UiChild(canvas, "ShopUI", {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* panel = UiChild(*holder, "ShopPanel", {0.5f, 0.5f}, {0, -20}, {860, 440});
  Background(*panel, kScreenColor);
  Label(*panel, "ShopJudulText", {0.5f, 1}, {0, -12}, {520, 44}, 32, "WARUNG MAKAN & MINUM");
  Text* money = Label(*panel, "ShopMoneyText", {0, 1}, {16, -16}, {170, 36}, 24);
  money->color = kGold;
  Button* close = CaptionedButton(*panel, "CloseShopButton", {1, 1}, {-12, -12}, {44, 44}, "X");
  Button* foodTab = CaptionedButton(*panel, "FoodTabButton", {0.5f, 1}, {-110, -66}, {200, 44}, "Makanan");
  Button* drinkTab = CaptionedButton(*panel, "DrinkTabButton", {0.5f, 1}, {110, -66}, {200, 44}, "Minuman");
  // Each tab's panel carries the marker under its own tab button, so the chosen tab shows.
  const Vector2 cell{408, 110};
  // The marker is a child of the tab's panel, so it appears and disappears with it. It reaches 48
  // + 260 + 22 = 330 above the bottom of the shop panel, exactly where the tab buttons end: 440 -
  // 66 - 44 = 330. Moving the tabs or resizing the panels means moving the markers too.
  GameObject* foodPanel = UiChild(*panel, "FoodPanel", {0.5f, 0}, {0, 48}, {828, 260});
  Background(*UiChild(*foodPanel, "FoodTabMarker", {0.5f, 1}, {-110, 22}, {200, 6}), kGold);
  Transform& foodContainer = CardGrid(*foodPanel, "FoodContainer", {0, 0}, {828, 230}, cell);
  // Same place and size as the food panel, so only one of the two should be active at a time.
  // Nothing in this function hides either.
  GameObject* drinkPanel = UiChild(*panel, "DrinkPanel", {0.5f, 0}, {0, 48}, {828, 260});
  Background(*UiChild(*drinkPanel, "DrinkTabMarker", {0.5f, 1}, {110, 22}, {200, 6}), kGold);
  Transform& drinkContainer = CardGrid(*drinkPanel, "DrinkContainer", {0, 0}, {828, 230}, cell);
  Label(*panel, "ShopHintText", {0.5f, 0}, {0, 14}, {820, 26}, 17,
        "Klik untuk membeli satu. Semua masuk ke tas bekal (I).   T / Esc: tutup")
      ->color = kHint;

  // The containers are references to the grids' own transforms, so the addresses stored here are
  // not those of locals and outlast this call.
  ShopUI* ui = holder->AddComponent<ShopUI>([&](ShopUI& s) {
    s.shopPanel = panel;
    s.moneyText = money;
    s.foodContainer = &foodContainer;
    s.drinkContainer = &drinkContainer;
    s.shopItemButtonPrefab = ShopItemButtonTemplate();
    s.foodTabButton = foodTab;
    s.drinkTabButton = drinkTab;
    s.foodPanel = foodPanel;
    s.drinkPanel = drinkPanel;
  });
  close->onClick.AddPersistentListener([shop = Ref<ShopUI>(ui)] {
    if (shop) shop->OnCloseButtonClicked();
  });
  return ui;
}

// Takes the same array that fills the hotkeys, so the numbers printed on the screen agree with the
// keys.
void BuildBagScreen(GameObject& canvas, const std::array<ConsumableAsset, 4>& hotkeys) {
  GameObject* holder = UiChild(canvas, "LegacyInventoryUI", {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* panel = UiChild(*holder, "BagPanel", {0.5f, 0.5f}, {0, -40}, {720, 520});
  Background(*panel, kScreenColor);
  Label(*panel, "BagJudulText", {0.5f, 1}, {0, -12}, {460, 44}, 30, "TAS BEKAL");
  Text* slots = Label(*panel, "SlotCountText", {0, 1}, {16, -16}, {150, 36}, 22);
  Button* close = CaptionedButton(*panel, "CloseBagButton", {1, 1}, {-12, -12}, {44, 44}, "X");
  // The grid ends 66 + 352 = 418 below the top and the hotkey line reaches 44 + 26 = 70 above the
  // bottom, which leaves 32 of the panel's 520 between them.
  Transform& container = CardGrid(*panel, "BagContainer", {0, -66}, {688, 352}, {336, 80});
  // An empty slot is skipped but the others keep their numbers: with items A and B in the first
  // and third slots the line reads "1: A    3: B". The gap goes in front of every entry except the
  // first one written. The text is put together once, here, so a later change of a hotkey would
  // not show.
  std::string keys;
  for (std::size_t i = 0; i < hotkeys.size(); ++i) {
    if (hotkeys[i]) keys += (keys.empty() ? "" : "    ") + std::to_string(i + 1) + ": " + hotkeys[i]->itemName;
  }
  Label(*panel, "BagHotkeyText", {0.5f, 0}, {0, 44}, {690, 26}, 18, "Tombol cepat  " + keys)->color = kGold;
  Label(*panel, "BagHintText", {0.5f, 0}, {0, 14}, {690, 26}, 17,
        "Klik untuk makan atau minum. Beli di warung (T).   I / Esc: tutup")
      ->color = kHint;

  LegacyInventoryUI* ui = holder->AddComponent<LegacyInventoryUI>([&](LegacyInventoryUI& b) {
    b.inventoryPanel = panel;
    b.itemContainer = &container;
    b.inventoryItemButtonPrefab = BagItemButtonTemplate();
    b.slotCountText = slots;
  });
  // The listener keeps its own Ref, as the pointer local to this function is gone by the time of a
  // click.
  close->onClick.AddPersistentListener([bag = Ref<LegacyInventoryUI>(ui)] {
    if (bag) bag->OnCloseButtonClicked();
  });
}
}  // namespace

// No component on the card holds pointers to its texts, so their object names are what tells them
// apart. Keep the names in step with the code that fills the card.
Template ShopItemButtonTemplate() {
  return Template{"ShopItemButton", [](GameObject& root) {
                    CardFace(root, {408, 110}, "Klik untuk membeli");
                    Label(root, "NameText", {0, 1}, {10, -8}, {250, 30}, 22);
                    Label(root, "PriceText", {1, 1}, {-10, -8}, {130, 30}, 22)->color = kGold;
                    Label(root, "DescriptionText", {0, 1}, {10, -42}, {388, 40}, 15);
                    Label(root, "RestoreText", {1, 0}, {-10, 6}, {120, 26}, 18)->color = kRestore;
                  }};
}

// Shares the names NameText, RestoreText, HintText and Icon with the shop's card, but shows a
// count in place of the price and has no description, its height being 80 instead of 110.
Template BagItemButtonTemplate() {
  return Template{"BagItemButton", [](GameObject& root) {
                    CardFace(root, {336, 80}, "Klik untuk memakai");
                    Label(root, "NameText", {0, 1}, {10, -8}, {230, 30}, 22);
                    Label(root, "CountText", {1, 1}, {-10, -8}, {80, 30}, 24)->color = kGold;
                    Label(root, "RestoreText", {1, 0}, {-10, 6}, {150, 26}, 18)->color = kRestore;
                  }};
}

void BuildFarmFoodBag() {
  GameObject* canvas = CreateGameObject("BekalCanvas");
  canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 10; });
  canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });

  // Read once and used twice, for the bag screen's key line and for the hotkeys themselves.
  const std::array<ConsumableAsset, 4> hotkeys = QuickConsumeItems();
  // The bag and the shop screen are made before the ShopSystem because its setup stores pointers
  // to both. The hotkeys get this same bag, so what is bought and what is consumed share one
  // store.
  PlayerInventory* bag = CreateGameObject("PlayerInventory")->AddComponent<PlayerInventory>();
  ShopUI* screen = BuildShopScreen(*canvas);
  BuildBagScreen(*canvas, hotkeys);
  CreateGameObject("ShopSystem")->AddComponent<ShopSystem>([&](ShopSystem& s) {
    s.shopItems = GameConsumables();
    s.playerInventory = bag;
    s.shopUI = screen;
  });
  // Array index 0 belongs to key 1, and so on up to index 3 for key 4. An empty entry is passed on
  // as it is.
  CreateGameObject("QuickConsumeHotkeys")->AddComponent<QuickConsumeHotkeys>([&](QuickConsumeHotkeys& q) {
    q.playerInventory = bag;
    q.hotkey1Item = hotkeys[0];
    q.hotkey2Item = hotkeys[1];
    q.hotkey3Item = hotkeys[2];
    q.hotkey4Item = hotkeys[3];
  });
}

}  // namespace palmgrove
