#pragma once
// Crash tests play chains of rounds on their own data folders side by side: each chain on a
// thread of its own, from a seed of its own, keeping its own tally; the tallies are then added.

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace testing_support {

// Runs play(chain, rounds, seed + chain, tally) for every chain at once and returns the tallies.
template <class Tally, class Play>
std::vector<Tally> PlayChains(int chains, int roundsEach, std::uint32_t seed, Play play) {
  std::vector<Tally> tallies(static_cast<std::size_t>(chains));
  std::vector<std::thread> threads;
  for (int c = 0; c < chains; ++c) {
    threads.emplace_back(play, c, roundsEach, seed + static_cast<std::uint32_t>(c),
                         std::ref(tallies[static_cast<std::size_t>(c)]));
  }
  for (std::thread& t : threads) t.join();
  return tallies;
}

}  // namespace testing_support
