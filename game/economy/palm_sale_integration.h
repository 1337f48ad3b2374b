#pragma once
// A sale of palm fruit straight into the money balance, for scenes that sell without the
// factory's sell point.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "game/economy/money_manager.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PalmSaleIntegration : public Behaviour {
 public:
  std::int32_t pricePerPalm = 45000;
  Ref<MoneyManager> moneyManager;  // else the scene's manager, taken on the first frame

  void Start() override;

  void SellPalm(std::int32_t amount) { SellPalm(amount, pricePerPalm); }
  void SellPalm(std::int32_t amount, std::int32_t customPricePerItem);
};

}  // namespace palmgrove
