#pragma once
// The lifetime statistics: five counters kept in the encrypted store (money earned, bunches
// sold, bunches lost off the truck, bunches saved from and stolen by rats) and the statistics
// text. The game reports to them through the static record operations below, which find the
// statistics in the scene themselves and do nothing while the scene has none.
//
// The counters, their storage and the text come with the statistics themselves; until then the
// class is abstract, so no scene holds one and every report is skipped.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class GamePerformanceStats : public Behaviour {
 public:
  enum class Counter { MoneyGained, FruitsSold, FruitsFellDuringDelivery, FruitsPreventedFromRat, FruitsStolenByRat };

  // Each adds a positive amount to its counter; 0 or less does nothing.
  static void RecordMoneyGained(std::int32_t amount);               // every credit of money earned
  static void RecordFruitsSold(std::int32_t count);                 // the factory's sell point
  static void RecordFruitsFellDuringDelivery(std::int32_t count);  // a bunch lost off the truck bed
  static void RecordFruitsPreventedFromRat(std::int32_t count);
  static void RecordFruitsStolenByRat(std::int32_t count);

  // The counter grown by a positive amount, saturating at the largest 32-bit value, stored.
  virtual void Record(Counter counter, std::int32_t amount) = 0;

 private:
  static void RecordIn(Counter counter, std::int32_t amount);
};

}  // namespace palmgrove
