/*
 * Runs the purchase panel for palm seedlings around one number, jumlahBeli. The buttons and the
 * input field all end in SetJumlah, which clamps the quantity, writes it back to the field and
 * redraws the labels. BeliBibit hands the item and that quantity to the shop manager and returns
 * to 1 after a successful purchase. Start subscribes to the widgets and OnDestroy undoes it with
 * the kept subscriptions.
 */
#include "game/economy/bibit_sawit_buy_ui.h"

#include <algorithm>
#include <limits>

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/money_manager.h"
#include "game/economy/toko_manager.h"

namespace palmgrove {

namespace {
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
}  // namespace

// Fills only the references that are still empty, so assigned ones win and calling it again is
// cheap. BeliBibit repeats it for objects that did not exist yet at Start.
void BibitSawitBuyUI::CariReferensi() {
  if (!itemBibit) {
    if (InventoryManager* inventory = InventoryManager::Instance()) itemBibit = inventory->AmbilAsset(kItemBibitSawit);
  }
  if (!tokoManager) tokoManager = FindObjectOfType<TokoManager>();
  if (!moneyManager) moneyManager = MoneyManager::Instance();
}

void BibitSawitBuyUI::Start() {
  CariReferensi();
  if (MoneyManager* money = moneyManager.get()) money->RegisterMoneyText(uangPlayerText.get());
  // The listeners copy this reference and test it at each event instead of capturing the bare
  // panel pointer.
  Ref<BibitSawitBuyUI> self(this);
  auto bind = [&self](const Ref<Button>& button, void (BibitSawitBuyUI::*action)()) -> Subscription {
    // A missing button leaves its subscription at 0, and OnDestroy skips that button as long as it
    // is still missing.
    if (!button) return 0;
    return button->onClick.AddListener([self, action] {
      if (BibitSawitBuyUI* panel = self.get()) (panel->*action)();
    });
  };
  kurangSub_ = bind(kurangButton, &BibitSawitBuyUI::KurangiJumlah);
  tambahSub_ = bind(tambahButton, &BibitSawitBuyUI::TambahJumlah);
  beliSub_ = bind(beliButton, &BibitSawitBuyUI::BeliBibit);
  if (InputField* field = jumlahInputField.get()) {
    berubahSub_ = field->onValueChanged.AddListener([self](const std::string& text) {
      if (BibitSawitBuyUI* panel = self.get()) panel->OnInputBerubah(text);
    });
    selesaiSub_ = field->onEndEdit.AddListener([self](const std::string& text) {
      if (BibitSawitBuyUI* panel = self.get()) panel->OnInputSelesai(text);
    });
  }
  // Puts the starting quantity into the field and draws the labels for the first time.
  SetJumlah(1);
}

void BibitSawitBuyUI::OnDestroy() {
  if (MoneyManager* money = moneyManager.get()) money->UnregisterMoneyText(uangPlayerText.get());
  if (kurangButton) kurangButton->onClick.RemoveListener(kurangSub_);
  if (tambahButton) tambahButton->onClick.RemoveListener(tambahSub_);
  if (beliButton) beliButton->onClick.RemoveListener(beliSub_);
  if (InputField* field = jumlahInputField.get()) {
    field->onValueChanged.RemoveListener(berubahSub_);
    field->onEndEdit.RemoveListener(selesaiSub_);
  }
}

// Widened before adding, so a quantity at the 32-bit maximum does not overflow; SetJumlah clamps
// the result.
void BibitSawitBuyUI::TambahJumlah() { SetJumlah(static_cast<std::int64_t>(jumlahBeli) + 1); }

void BibitSawitBuyUI::KurangiJumlah() { SetJumlah(static_cast<std::int64_t>(jumlahBeli) - 1); }

std::int32_t BibitSawitBuyUI::JumlahMaksimum() {
  std::int64_t maksimum = kInt32Max;
  if (const ItemData* item = itemBibit.get()) {
    // Integer division keeps the total within 32 bits: at a price of 5000 the limit is 2147483647
    // / 5000 = 429496. A price of 0 sets no limit and also must not reach the division.
    if (item->Harga() > 0) maksimum = kInt32Max / item->Harga();
    if (InventoryManager* inventory = InventoryManager::Instance()) {
      // Room left in the held count: with 2147483600 held, 47 more fit. A negative count is
      // treated as 0, which keeps the subtraction in range.
      maksimum = std::min<std::int64_t>(maksimum, kInt32Max - std::max(0, inventory->AmbilJumlah(item->itemId)));
    }
  }
  // Never below 1, because std::clamp in SetJumlah requires its upper bound not to be under its
  // lower one.
  return static_cast<std::int32_t>(std::max<std::int64_t>(1, maksimum));
}

void BibitSawitBuyUI::SetJumlah(std::int64_t jumlah) {
  // The maximum is worked out anew each time, since it depends on how many seedlings are held now.
  jumlahBeli = static_cast<std::int32_t>(std::clamp<std::int64_t>(jumlah, 1, JumlahMaksimum()));
  if (InputField* field = jumlahInputField.get()) {
    // While the flag is set OnInputBerubah returns at once; otherwise a change event raised by
    // SetText would lead back into SetJumlah.
    sedangSetInput = true;
    field->SetText(ToText(jumlahBeli));
    sedangSetInput = false;
  }
  Refresh();
}

void BibitSawitBuyUI::Refresh() {
  const ItemData* item = itemBibit.get();
  const std::int32_t harga = item ? item->Harga() : 0;
  if (namaItemText && item) namaItemText->text = item->namaItem;
  if (hargaPerBijiText) hargaPerBijiText->text = Format("Rp {0:N0} / biji", harga);
  // Multiplied in 64 bits, so the product cannot overflow even if the price changed after the
  // quantity was clamped.
  if (totalHargaText) totalHargaText->text = Format("Total: Rp {0:N0}", static_cast<std::int64_t>(harga) * jumlahBeli);
  if (uangPlayerText) {
    if (MoneyManager* money = moneyManager.get()) uangPlayerText->text = Format("Rp {0:N0}", money->GetMoney());
  }
}

void BibitSawitBuyUI::OnInputBerubah(const std::string& text) {
  // A blank field is left alone while the player is typing, so it can be cleared before a new
  // number goes in; OnInputSelesai settles it at the end.
  if (sedangSetInput || IsBlank(text)) return;
  std::int64_t typed = 0;
  // Anything but a number puts the current quantity back into the field.
  SetJumlah(TryParseInt64(text, typed) ? typed : jumlahBeli);
}

void BibitSawitBuyUI::OnInputSelesai(const std::string& text) {
  std::int64_t typed = 0;
  // Once editing ends, blank or unreadable text becomes 1, not the previous quantity. A typed 0 or
  // -3 also ends as 1, through the clamp.
  SetJumlah(TryParseInt64(text, typed) ? typed : 1);
}

void BibitSawitBuyUI::BeliBibit() {
  CariReferensi();
  if (!itemBibit) {
    Log::Error("[BibitSawitBuyUI] Item bibit belum di-assign.");
    return;
  }
  TokoManager* manager = tokoManager.get();
  if (!manager) {
    Log::Error("[BibitSawitBuyUI] TokoManager tidak ditemukan.");
    return;
  }
  const bool berhasil = manager->BeliItem(itemBibit.get(), jumlahBeli);
  // Redraws after a refused purchase too, where the chosen quantity stays for another try.
  Refresh();
  if (berhasil) SetJumlah(1);
}

}  // namespace palmgrove
