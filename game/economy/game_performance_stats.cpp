#include "game/economy/game_performance_stats.h"

#include "engine/core/runtime.h"

namespace palmgrove {

void GamePerformanceStats::RecordIn(Counter counter, std::int32_t amount) {
  if (amount <= 0) return;
  if (GamePerformanceStats* stats = FindObjectOfType<GamePerformanceStats>()) stats->Record(counter, amount);
}

void GamePerformanceStats::RecordMoneyGained(std::int32_t amount) { RecordIn(Counter::MoneyGained, amount); }
void GamePerformanceStats::RecordFruitsSold(std::int32_t count) { RecordIn(Counter::FruitsSold, count); }
void GamePerformanceStats::RecordFruitsFellDuringDelivery(std::int32_t count) {
  RecordIn(Counter::FruitsFellDuringDelivery, count);
}
void GamePerformanceStats::RecordFruitsPreventedFromRat(std::int32_t count) {
  RecordIn(Counter::FruitsPreventedFromRat, count);
}
void GamePerformanceStats::RecordFruitsStolenByRat(std::int32_t count) { RecordIn(Counter::FruitsStolenByRat, count); }

}  // namespace palmgrove
