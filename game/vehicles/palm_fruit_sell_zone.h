#pragma once
// The factory's sell point: while the truck (tagged "Truck") is within its radius a panel shows
// the bunches on the truck bed and what they fetch, and its button sells the whole load: the
// money is credited, the bed and the stored count are emptied and a success panel shows what was
// sold. The load is the stored truck-bed count "jumlah_buah".

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TruckBedCollector;
class TruckBedFruitLoader;

class PalmFruitSellZone : public Behaviour {
 public:
  std::string truckTag = "Truck";
  float sellRadius = 8;  // m, at least 0.1
  Ref<GameObject> sellPanel;
  Ref<Button> sellButton;
  Ref<Text> sellInfoText;
  std::string infoFormat = "Buah: {0}\nTotal: Rp {1:N0}";  // count, total
  Ref<GameObject> successPanel;                            // optional
  Ref<Text> soldCountText;                                 // optional
  Ref<Text> moneyGainedText;                               // optional
  std::string soldCountFormat = "-{0}";
  std::string moneyGainedFormat = "+Rp{0:N0}";
  std::int32_t pricePerFruit = 25000;                      // rupiah per bunch
  Ref<TruckBedFruitLoader> fruitLoader;                    // found on the truck when empty
  Ref<TruckBedCollector> fruitCollector;                   // found on the truck when empty
  WiredEvent<std::int32_t, std::int32_t> onSellCompleted;  // bunches sold, money gained
  bool showDebug = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The sell button's action: sells the whole load while the truck is in range.
  void SellFruits();

  bool IsTruckInRange() const { return isInRange; }
  // count × price in 64 bits, 0 when either is negative, saturated at the 32-bit maximum.
  static std::int32_t TotalFor(std::int64_t count, std::int64_t price);

 private:
  void FindTruck();
  void ResolveBedReferences();
  void RefreshPanel();
  int StoredLoad() const;

  bool isInRange = false;
  Ref<Transform> cachedTruck;
  bool referencesResolved = false;
  Subscription clickListener_ = 0;
  Subscription countChanged_ = 0;
};

}  // namespace palmgrove
