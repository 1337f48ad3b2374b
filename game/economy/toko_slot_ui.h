#pragma once
// One item in the shop: icon, name, price, description, how many the player owns, and a button
// that buys one piece.

#include "engine/core/behaviour.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/economy/item_data.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TokoManager;
class TokoUI;

class TokoSlotUI : public Behaviour {
 public:
  static constexpr Color kHargaBisaBeli{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Color kHargaTidakBisaBeli{1.0f, 0.35f, 0.35f, 1.0f};

  Ref<Image> iconImage;
  Ref<Text> namaText;
  Ref<Text> hargaText;
  Ref<Text> deskripsiText;
  Ref<Text> jumlahDimilikiText;
  Ref<Button> beliButton;
  Ref<Text> beliButtonText;

  // Fills the slot for an item of the shop.
  void Pasang(ItemAsset item, TokoManager* manager, TokoUI* screen);
  // The owned count, and the price in white when one piece can be bought, else reddish.
  void RefreshStatus();
  void OnBeliDiklik();

  const ItemAsset& item() const { return itemData; }

 private:
  ItemAsset itemData;
  Ref<TokoManager> tokoManager;
  Ref<TokoUI> tokoUI;
};

}  // namespace palmgrove
