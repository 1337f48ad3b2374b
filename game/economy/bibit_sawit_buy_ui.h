#pragma once
// The seedling counter: choose how many palm seedlings to buy (minus, plus, or typed), see the
// unit price, the total and the balance, and buy them at once.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/economy/item_data.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class MoneyManager;
class TokoManager;

class BibitSawitBuyUI : public Behaviour {
 public:
  ItemAsset itemBibit;  // else the catalogue's "bibit_sawit"
  Ref<TokoManager> tokoManager;
  Ref<MoneyManager> moneyManager;
  Ref<Button> kurangButton;
  Ref<Button> tambahButton;
  Ref<Button> beliButton;
  Ref<InputField> jumlahInputField;
  Ref<Text> namaItemText;      // optional
  Ref<Text> hargaPerBijiText;  // optional
  Ref<Text> totalHargaText;    // optional
  Ref<Text> uangPlayerText;    // optional

  void Start() override;
  void OnDestroy() override;

  void TambahJumlah();
  void KurangiJumlah();
  // Sets the quantity (at least 1), writes it into the input field and refreshes the labels.
  void SetJumlah(std::int64_t jumlah);
  void BeliBibit();

  std::int32_t jumlah() const { return jumlahBeli; }
  // The most seedlings one purchase may ask for: their price and the count held afterwards
  // still fit in 32 bits.
  std::int32_t JumlahMaksimum();

 private:
  void CariReferensi();
  void Refresh();
  void OnInputBerubah(const std::string& text);
  void OnInputSelesai(const std::string& text);

  std::int32_t jumlahBeli = 1;
  bool sedangSetInput = false;
  Subscription kurangSub_ = 0, tambahSub_ = 0, beliSub_ = 0, berubahSub_ = 0, selesaiSub_ = 0;
};

}  // namespace palmgrove
