#pragma once
// The HUD label with the number of bunches on the truck bed: it shows the stored count when
// enabled and follows every change of it.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class FruitCountUI : public Behaviour {
 public:
  Ref<Text> countText;               // nothing is written without it
  std::string format = "Buah: {0}";  // {0} = the count
  bool refreshOnEnable = true;
  bool showDebug = false;

  void OnEnable() override;
  void OnDisable() override;

  // Writes the stored count.
  void Refresh();

 private:
  void Apply(int count);

  Subscription countChanged_ = 0;
};

}  // namespace palmgrove
