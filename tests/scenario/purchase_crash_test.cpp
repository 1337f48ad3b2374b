// The real game killed with SIGKILL at random instants while a script buys food and seedlings
// as fast as it can click, round after round on the same data folder: after every kill the
// store holds money and goods that add up to the starting money, the mission that counts the
// purchases agrees with them, the item checksum holds and the file is never damaged.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/json/json_record.h"
#include "engine/prefs/player_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/economy/inventory_manager.h"
#include "game/missions/mission_data.h"
#include "game/missions/mission_manager.h"
#include "scenario/crash_chains.h"
#include "scenario/run_binary.h"
#include "support/store_faults.h"
#include "support/test_runtime.h"

namespace {

using palmgrove::SecurePrefs;
using testing_support::RunningPalmgrove;
using testing_support::TempDir;

constexpr int kRounds = 200;
constexpr int kChains = 10;  // data folders played side by side
constexpr int kStartMoney = 100000;

struct Good {
  const char* id;
  int price;
};
constexpr Good kGoods[] = {{"pisang_goreng", 3000}, {"air_mineral", 3000}, {"bibit_sawit", 5000}};

// Food on the tab the shop opens on, then seedlings through the counter, one click a frame.
const std::vector<int>& SpreeClicks() {  // indexes into kGoods
  static const std::vector<int> clicks = [] {
    std::vector<int> c;
    for (int i = 0; i < 12; ++i) c.insert(c.end(), {0, 1});
    c.insert(c.end(), 8, 2);
    return c;
  }();
  return clicks;
}

std::string SpreeScript() {
  std::ostringstream s;
  s << "0.05 click TokoButton\n";
  double t = 0.1;
  bool seedlingTab = false;
  for (const int good : SpreeClicks()) {
    if (good == 2 && !seedlingTab) {
      s << t << " click TabBibitButton\n";
      t += 0.02;
      seedlingTab = true;
    }
    s << t << " click " << (good == 2 ? std::string("BeliBibitButton") : std::string("Beli_") + kGoods[good].id)
      << "\n";
    t += 0.02;
  }
  return s.str();
}

struct Stored {
  int money = 0;
  int counts[3] = {};
  int pieces = 0;  // every good bought
  int value = 0;   // what they cost
  int mission = 0;
  bool checksumHolds = true;
  bool damaged = false;
};

// The store as the next start of the game reads it. One runtime at a time in the process.
Stored Read(const std::filesystem::path& dir) {
  static std::mutex oneRuntime;
  const std::lock_guard lock(oneRuntime);
  Stored s;
  engine::LogCapture quiet;
  engine::Runtime store(engine::RuntimeOptions{dir, true});
  s.money = SecurePrefs::GetInt("uang_pemain", kStartMoney);
  std::uint32_t checksum = 0;
  for (const Good& g : kGoods) {
    const int count = SecurePrefs::GetInt(std::string("Inv_") + g.id, 0);
    s.counts[&g - kGoods] = count;
    s.pieces += count;
    s.value += count * g.price;
    checksum += static_cast<std::uint32_t>(palmgrove::InventoryManager::BobotChecksum(g.id)) *
                static_cast<std::uint32_t>(count);
  }
  const int stored = SecurePrefs::GetInt("Inv_Checksum", 0);
  s.checksumHolds = s.pieces == 0 || stored == 0 || stored == static_cast<std::int32_t>(checksum);
  palmgrove::MissionSaveData missions;
  engine::json::FromJsonText(engine::PlayerPrefs::GetString(palmgrove::MissionManager::SAVE_KEY), missions);
  if (const auto* entry = missions.GetProgress("mission_beli_bibit")) s.mission = entry->currentProgress;
  s.damaged = quiet.ContainsPart("damaged") || testing_support::DamagedCopies(dir / "prefs.sqlite") > 0;
  return s;
}

// How many purchases of the spree the shop lets through from this state: money first, then the
// stack limit of 20 for food (the seedlings' 99 is never reached).
int PurchasesAhead(Stored s) {
  int n = 0;
  for (const int good : SpreeClicks()) {
    const int price = kGoods[good].price;
    if (s.money < price || (good < 2 && s.counts[good] >= 20)) continue;
    s.money -= price;
    ++s.counts[good];
    ++n;
  }
  return n;
}

struct Tally {
  int rounds = 0;
  int killed = 0;          // the kill ended the game
  int killedMidSpree = 0;  // ... before the last purchase of its round was stored
  std::vector<std::string> faults;
};

// The kill comes at a random instant near a random purchase of the round: after the line of
// the k-th, within the time a purchase or two takes.
void PlayChain(int chain, int rounds, std::uint32_t seed, Tally& tally) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> afterLineUs(0, 10000);
  auto dir = std::make_unique<TempDir>();
  const auto script = dir->path().parent_path() / ("palmgrove-spree-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(chain) + ".txt");
  std::ofstream(script) << SpreeScript();
  Stored last = Read(dir->path());
  for (int round = 0; round < rounds; ++round) {
    if (PurchasesAhead(last) == 0) {  // spent out: a new game
      dir = std::make_unique<TempDir>();
      last = Read(dir->path());
    }
    const int ahead = PurchasesAhead(last);
    const int k = std::uniform_int_distribution<int>(1, ahead)(random);
    RunningPalmgrove game({"--headless", "--seconds", "100000", "--data-dir", dir->path().string(), "--input",
                           script.string()});
    game.WaitForOutput("[TokoManager] Berhasil membeli", 30, k);
    std::this_thread::sleep_for(std::chrono::microseconds(afterLineUs(random)));
    game.Signal(SIGKILL);
    const auto run = game.Wait();
    const Stored now = Read(dir->path());
    std::ostringstream where;
    where << "chain " << chain << " round " << round << " (seed " << seed << "): money " << now.money << ", goods "
          << now.pieces << " worth " << now.value << ", mission " << now.mission;
    if (now.money + now.value != kStartMoney) tally.faults.push_back("money and goods do not add up: " + where.str());
    if (now.mission != std::min(now.pieces, 3)) tally.faults.push_back("the mission disagrees: " + where.str());
    if (!now.checksumHolds) tally.faults.push_back("the item checksum fails: " + where.str());
    if (now.damaged) tally.faults.push_back("the store was damaged: " + where.str());
    ++tally.rounds;
    if (run.killedBy == SIGKILL) ++tally.killed;
    if (run.killedBy == SIGKILL && now.pieces - last.pieces < ahead) ++tally.killedMidSpree;
    last = now;
  }
  std::filesystem::remove(script);
}

TEST(PurchaseCrashTest, KilledAtRandomInstantsTheStoreAlwaysAddsUp) {
  const std::uint32_t seed = std::random_device{}();
  const std::vector<Tally> tallies =
      testing_support::PlayChains<Tally>(kChains, kRounds / kChains, seed, PlayChain);
  Tally all;
  for (const Tally& t : tallies) {
    all.rounds += t.rounds;
    all.killed += t.killed;
    all.killedMidSpree += t.killedMidSpree;
    all.faults.insert(all.faults.end(), t.faults.begin(), t.faults.end());
  }
  std::cout << "[ crash    ] " << all.rounds << " rounds, " << all.killed << " killed by SIGKILL, "
            << all.killedMidSpree << " of them in the middle of the spree\n";
  EXPECT_EQ(all.rounds, kRounds);
  EXPECT_EQ(all.killed, kRounds);
  EXPECT_GE(all.killedMidSpree, kRounds / 2) << "the kills must land among the purchases";
  for (const std::string& fault : all.faults) ADD_FAILURE() << fault;
}

}  // namespace
