// The whole road of one harvest on the built-in farm, played from the first click to the sale
// by a player at the keyboard and mouse: buy seedlings in the shop, plant one on Plot_3, water
// it, wait for it to ripen (the fast growth setting of the data folder's settings.json), harvest
// it with the spear, spear the bunches one by one and throw each onto the truck bed, get into the
// truck with F, drive up the road to the factory and sell the load with the sell button. The
// player decides every input from what is on screen and acts only through the input layer; the
// test then checks the money, the emptied bed and the stored values, and that the next start on
// the same data folder keeps the money.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "engine/text/format.h"
#include "game/content/game_setup.h"
#include "game/core/secure_prefs.h"
#include "game/economy/money_manager.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/vehicles/car_entry_system.h"
#include "scenario/farm_player.h"
#include "support/test_runtime.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Quaternion;
using engine::Vector3;
using scenario::FarmPlayer;

constexpr int kStartMoney = 100000;
constexpr int kSeedlingPrice = 5000;
constexpr int kSeedlingsBought = 2;
constexpr int kPricePerBunch = 25000;

// What the player has learnt about the spear: a stab pushes it 1.2 m out along its shaft, and a
// throw sends the bunch off at 5 m/s along the view tilted up by 0.4 (the farm's spear at
// level 1, a 1 kg bunch).
constexpr float kStabThrust = 1.2f;
constexpr float kThrowSpeed = 5;
constexpr float kThrowLift = 0.4f;
constexpr float kGravity = 9.81f;
constexpr float kPhysicsStep = 0.02f;

// Where the player stands to throw: this far from the middle of the bed, to the truck's right.
constexpr float kThrowDistance = 3;
// How far around the palm the player walks while bunches lie at its foot.
constexpr float kAroundThePalm = 2.2f;
// How far from the truck's middle, sideways and lengthways, the player walks around it.
constexpr Vector3 kClearOfTheTruck{1.9f, 0, 2.7f};

Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

// The harvest road's moves of a player with the spear, beside the truck and at its wheel, each
// made of keys and mouse input chosen from what the player sees.
class Farmhand {
 public:
  explicit Farmhand(FarmPlayer& me) : me_(me) {}

  // --- the spear ---------------------------------------------------------------------------
  static GameObject* Tip() { return GameObject::Find("UjungRuncing"); }

  // Where a stab would reach with the view pitched `pitch` degrees down.
  static Vector3 ReachAt(float pitch) {
    const Vector3 inView = FarmPlayer::Eye().InverseTransformPoint(ThrustTip());
    return FarmPlayer::Eye().position() + Quaternion::Euler(pitch, FarmPlayer::Yaw(), 0) * inView;
  }
  // The pitch at which a stab reaches the height `y`.
  static float PitchToReachHeight(float y) {
    float best = 0;
    for (float pitch = -40; pitch <= 80; pitch += 0.5f) {
      if (std::fabs(ReachAt(pitch).y - y) < std::fabs(ReachAt(best).y - y)) best = pitch;
    }
    return best;
  }

  // Stabs at `target`, coming from the side `from` points to: stands where the stab reaches it,
  // faces it and clicks.
  void StabAt(const Vector3& target, const Vector3& from) {
    const float pitch = PitchToReachHeight(target.y);
    const Vector3 reach = ReachAt(pitch) - FarmPlayer::Feet();
    const Vector3 forward = Flat(FarmPlayer::Body().transform().forward()).normalized();
    const float ahead = Vector3::Dot(Flat(reach), forward);
    WalkTo(target + Flat(from).normalized() * ahead, 0.1f);
    me_.TurnToward(target);
    me_.LookDown(pitch);
    // Small steps until the spear's reach is over the target.
    for (int i = 0; i < 12; ++i) {
      const Vector3 facing = Flat(FarmPlayer::Body().transform().forward()).normalized();
      const float shortBy = Vector3::Dot(Flat(target - ReachAt(FarmPlayer::Pitch())), facing);
      if (std::fabs(shortBy) <= 0.1f) break;
      if (shortBy > 0) {
        me_.StepForward();
      } else {
        me_.StepBack();
      }
      me_.TurnToward(target);
    }
    me_.Click();
    me_.Wait(0.6);  // the stab's clip runs out
  }

  static std::vector<GameObject*> Bunches() { return GameObject::FindGameObjectsWithTag("buah"); }
  // The bunch stuck on the spear's tip, or none.
  static GameObject* Carried() {
    const GameObject* tip = Tip();
    if (!tip) return nullptr;
    for (GameObject* bunch : Bunches()) {
      if (bunch->transform().parent() == &tip->transform()) return bunch;
    }
    return nullptr;
  }
  static std::vector<GameObject*> LooseBunches() {
    std::vector<GameObject*> loose;
    const GameObject* carried = Carried();
    for (GameObject* bunch : Bunches()) {
      if (bunch != carried) loose.push_back(bunch);
    }
    return loose;
  }
  // The bunch to go for: the one on the spear, else the loose one nearest to the player.
  static GameObject* NextBunch() {
    if (GameObject* carried = Carried()) return carried;
    GameObject* nearest = nullptr;
    float nearestAt = 0;
    for (GameObject* bunch : LooseBunches()) {
      const float at = FarmPlayer::Across(FarmPlayer::Feet(), bunch->transform().position());
      if (!nearest || at < nearestAt) {
        nearest = bunch;
        nearestAt = at;
      }
    }
    return nearest;
  }
  // Waits until no loose bunch moves any more.
  bool WaitForBunchesToSettle(double seconds) {
    return me_.WaitUntilStill(
        [] {
          std::vector<Vector3> where;
          for (const GameObject* bunch : LooseBunches()) where.push_back(bunch->transform().position());
          return where;
        },
        seconds);
  }

  // --- walking around the truck ----------------------------------------------------------------
  // Walks to `point`, around the back of the truck when it stands in the way.
  bool WalkTo(const Vector3& point, float within) {
    const engine::Transform& truck = Truck().transform();
    const Vector3 here = truck.InverseTransformPoint(FarmPlayer::Feet());
    const Vector3 there = truck.InverseTransformPoint(point);
    const bool acrossTheTruck =
        here.x * there.x < 0 && (std::fabs(here.z) < kClearOfTheTruck.z || std::fabs(there.z) < kClearOfTheTruck.z);
    if (acrossTheTruck) {
      const auto behind = [](float side) {
        return Truck().transform().TransformPoint({std::copysign(kClearOfTheTruck.x, side), 0, -kClearOfTheTruck.z});
      };
      me_.WalkTo(behind(here.x), 0.3f);
      me_.WalkTo(behind(there.x), 0.3f);
    }
    return me_.WalkTo(point, within);
  }

  // --- around the palm -------------------------------------------------------------------------
  // Walks around the palm at `kAroundThePalm` to the side `heading` (yaw seen from the trunk),
  // so as not to tread on what lies at its foot.
  void WalkAroundThePalm(const Vector3& trunk, float heading) {
    const auto around = [&](float yaw) {
      const float r = yaw * engine::Mathf::Deg2Rad;
      return Vector3{trunk.x + std::sin(r) * kAroundThePalm, 0, trunk.z + std::cos(r) * kAroundThePalm};
    };
    const float from = FarmPlayer::HeadingTo(trunk, FarmPlayer::Feet());
    if (FarmPlayer::Across(trunk, FarmPlayer::Feet()) < kAroundThePalm - 0.3f) me_.WalkTo(around(from), 0.2f);
    const float turn = engine::Mathf::DeltaAngle(from, heading);
    const int legs = static_cast<int>(std::ceil(std::fabs(turn) / 25.0f));
    for (int i = 1; i <= legs; ++i) me_.WalkTo(around(from + turn * static_cast<float>(i) / legs), 0.25f);
  }

  // Spears `bunch`: from outside the palm's circle when it lies at the palm's foot, else from
  // where the player stands. Whether a bunch now rides on the spear.
  bool Spear(const GameObject& bunch, const Vector3& trunk) {
    const Vector3 at = bunch.transform().position();
    Vector3 from = FarmPlayer::Feet() - at;
    if (FarmPlayer::Across(at, trunk) < kAroundThePalm - 0.5f) {
      from = at - trunk;
      WalkAroundThePalm(trunk, FarmPlayer::HeadingTo(trunk, at));
    }
    StabAt(at, from);
    return Carried() != nullptr;
  }

  // --- the truck bed ---------------------------------------------------------------------------
  static GameObject& Truck() { return *GameObject::FindWithTag("Truck"); }
  // The middle of the bed's volume, as the player sees the bed.
  static Vector3 BedMiddle() {
    const GameObject* bed = GameObject::Find("BakTruk");
    const auto* volume = bed->GetComponent<engine::BoxCollider>();
    return bed->transform().TransformPoint(volume->center);
  }
  static Vector3 ThrowSpot() { return BedMiddle() + Flat(Truck().transform().right()).normalized() * kThrowDistance; }

  // The pitch whose throw of `bunch` passes closest to `target`: its flight worked out from where
  // it rides in view, step by physics step.
  static float PitchToThrowInto(const GameObject& bunch, const Vector3& target) {
    const Vector3 inView = FarmPlayer::Eye().InverseTransformPoint(bunch.transform().position());
    float bestPitch = 0;
    float bestMiss = 1e9f;
    for (float pitch = -45; pitch <= 45; pitch += 0.25f) {
      const Quaternion view = Quaternion::Euler(pitch, FarmPlayer::Yaw(), 0);
      Vector3 at = FarmPlayer::Eye().position() + view * inView;
      Vector3 velocity = (view * Vector3::forward() + Vector3::up() * kThrowLift).normalized() * kThrowSpeed;
      for (int step = 0; step < 150 && at.y > 0; ++step) {
        velocity.y -= kGravity * kPhysicsStep;
        at += velocity * kPhysicsStep;
        const float miss = Vector3::Distance(at, target);
        if (miss < bestMiss) {
          bestMiss = miss;
          bestPitch = pitch;
        }
      }
    }
    return bestPitch;
  }

  // Carries the bunch on the spear to the throw spot beside the truck and throws it into the
  // bed. Whether it landed there (the load label counted it).
  bool ThrowOntoTheBed(const Vector3& trunk, int loadedBefore) {
    if (FarmPlayer::Across(trunk, FarmPlayer::Feet()) < kAroundThePalm + 0.5f) {
      WalkAroundThePalm(trunk, FarmPlayer::HeadingTo(trunk, ThrowSpot()));
    }
    WalkTo(ThrowSpot(), 0.1f);
    me_.TurnToward(BedMiddle());
    me_.Wait(0.3);  // standing still
    const GameObject* bunch = Carried();
    if (!bunch) return false;
    me_.LookDown(PitchToThrowInto(*bunch, BedMiddle()));
    const std::string loaded = engine::Format("Buah: {0}", loadedBefore + 1);
    me_.Click();
    const bool landed = me_.WaitUntil([&] { return FarmPlayer::Label("FruitCountText") == loaded; }, 3);
    if (!landed) WaitForBunchesToSettle(5);
    return landed;
  }

  // --- at the wheel ------------------------------------------------------------------------------
  // Drives toward `point` with W, steering with A and D, until `arrived` holds; then brakes with
  // Space until the truck stands. Whether it arrived and stopped.
  bool DriveTo(const Vector3& point, const std::function<bool()>& arrived, double seconds) {
    me_.Hold(KeyCode::W);
    bool there = false;
    for (double driven = 0; driven < seconds && !(there = arrived()); driven += FarmPlayer::kFrame) {
      const engine::Transform& truck = Truck().transform();
      const float off =
          engine::Mathf::DeltaAngle(truck.eulerAngles().y, FarmPlayer::HeadingTo(truck.position(), point));
      if (off > 1) {
        me_.Hold(KeyCode::D);
      } else if (off < -1) {
        me_.Hold(KeyCode::A);
      } else {
        me_.Release(KeyCode::A);
        me_.Release(KeyCode::D);
      }
      me_.Frames();
    }
    me_.Release(KeyCode::W);
    me_.Release(KeyCode::A);
    me_.Release(KeyCode::D);
    me_.Hold(KeyCode::Space);
    const bool standing = me_.WaitUntilStill([] { return std::vector<Vector3>{Truck().transform().position()}; }, 3);
    me_.Release(KeyCode::Space);
    me_.Frames();
    return there && standing;
  }

 private:
  // Where the spear's tip is at the height of a stab.
  static Vector3 ThrustTip() {
    const engine::Transform& tip = Tip()->transform();
    return tip.position() + tip.parent()->up() * kStabThrust;
  }

  FarmPlayer& me_;
};

class WholeRoadTest : public ::testing::Test {
 protected:
  ~WholeRoadTest() override { Quit(); }

  // The game as installed: the data folder holds the fast growth setting.
  void Install() { std::ofstream(dir_.path() / "settings.json") << R"({"farm.palmGrowthMinutes": "0.1"})"; }
  void StartTheGame() {
    runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{dir_.path(), true});
    palmgrove::StartGame(*runtime_);
    player_ = std::make_unique<FarmPlayer>(*runtime_);
    player_->Frames(3);  // stored state read, the player on the ground
  }
  void Quit() {
    player_.reset();
    if (runtime_) runtime_->Quit();
    runtime_.reset();
  }

  FarmPlayer& Me() { return *player_; }
  // The live obstacles of the field, as the next save would list them.
  static std::set<std::string> FieldIds() {
    std::set<std::string> ids;
    for (const auto& entry : palmgrove::RandomSpawnManager::Instance()->ExportSaveData().spawnedObjects) {
      ids.insert(entry.uniqueId);
    }
    return ids;
  }

  static std::string Money(int rupiah) { return engine::Format("Rp {0:N0}", rupiah); }
  static int ShownBedSlots() {
    int shown = 0;
    for (int i = 1; i <= 15; ++i) shown += GameObject::Find("SlotBuah_" + std::to_string(i)) ? 1 : 0;
    return shown;
  }

  testing_support::TempDir dir_;
  engine::LogCapture log_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<FarmPlayer> player_;
};

TEST_F(WholeRoadTest, FromSeedlingsToMoneyAtTheFactoryKeptAfterARestart) {
  Install();
  StartTheGame();
  ASSERT_EQ(FarmPlayer::Label("UangText"), Money(kStartMoney));
  ASSERT_NE(GameObject::FindWithTag("Truck"), nullptr);

  // No backend is configured: a first launch asks for a username, and registering cannot reach
  // anybody. The panel stays on the HUD and the farm plays on around it.
  ASSERT_TRUE(FarmPlayer::Shows("UsernamePanel"));
  Me().ClickOn("UsernameInput");
  engine::InputEvent typed;
  typed.type = engine::InputEvent::Type::Text;
  typed.name = "Petani 01";
  runtime_->System<engine::InputSystem>().Queue(typed);
  Me().Frames();
  Me().ClickOn("DaftarButton");
  Me().Frames(2);
  EXPECT_EQ(FarmPlayer::Label("NotificationText"), "Tidak dapat terhubung ke server.");

  // The seedling shop: two seedlings with the counter.
  Me().ClickOn("TokoButton");
  Me().ClickOn("TabBibitButton");
  Me().ClickOn("TambahBibitButton");
  EXPECT_EQ(FarmPlayer::Label("HargaBibitText"), Money(kSeedlingPrice) + " / biji");
  EXPECT_EQ(FarmPlayer::Label("TotalHargaBibitText"), "Total: " + Money(kSeedlingsBought * kSeedlingPrice));
  Me().ClickOn("BeliBibitButton");
  Me().ClickOn("TutupTokoButton");
  const int afterShopping = kStartMoney - kSeedlingsBought * kSeedlingPrice;
  ASSERT_EQ(FarmPlayer::Label("UangText"), Money(afterShopping));

  // Plant mode: the crosshair on Plot_3 and a click.
  const GameObject* plot = GameObject::Find("Plot_3");
  ASSERT_NE(plot, nullptr);
  const Vector3 plotAt = plot->transform().position();
  Me().ChooseTool(2);
  Me().AimAt(plotAt);
  Me().Click();
  const engine::Ref<GameObject> palm(GameObject::Find("Tree_Plot_3"));
  ASSERT_TRUE(palm) << "the seedling is planted";
  const Vector3 trunk = plotAt;  // the palm stands on the plot

  // The watering can, near the seedling: three seconds of watering.
  Me().ChooseTool(4);
  Me().WalkTo(plotAt, 2.5f);
  Me().AimAt(plotAt + Vector3(0, 0.2f, 0));
  Me().Click();
  ASSERT_TRUE(Me().WaitUntil([] { return FarmPlayer::Label("NotificationText") == "Penyiraman selesai."; }, 5));

  // A quit in the middle of the growth and a new start: the palm grows on from where it was,
  // on its plot, beside the same obstacle field.
  const auto growthOf = [](const GameObject* tree) { return tree->GetComponent<palmgrove::PalmTreeGrowth>(); };
  ASSERT_TRUE(Me().WaitUntil([&] { return growthOf(palm.get())->IsGrowing() && growthOf(palm.get())->GetTrunkProgress() > 0.2f; }, 60));
  const float grownBefore = growthOf(palm.get())->GetTrunkProgress();
  const std::set<std::string> field = FieldIds();
  ASSERT_EQ(field.size(), 54u) << "the field and the four obstacles placed by hand";
  Quit();
  StartTheGame();
  Me().Wait(1.5);  // the farm loads after half a second, the field after one
  EXPECT_TRUE(log_.Contains("[SaveManager] Restored plot: Plot_3 with tree"));
  const engine::Ref<GameObject> palmAgain(GameObject::Find("Tree_Plot_3"));
  ASSERT_TRUE(palmAgain);
  EXPECT_TRUE(growthOf(palmAgain.get())->IsGrowing());
  EXPECT_GE(growthOf(palmAgain.get())->GetTrunkProgress(), grownBefore);
  EXPECT_EQ(FieldIds(), field);
  Farmhand hand(Me());

  // The spear in hand beside the palm, on the truck's side, until the ripe label shows; then a
  // stab at the trunk.
  Me().ChooseTool(3);
  const engine::Ref<engine::Transform> ripeLabel(palmAgain->transform().Find("HarvestUI"));
  ASSERT_TRUE(ripeLabel);
  const Vector3 towardTheTruck = Farmhand::BedMiddle() - trunk;
  Me().WalkTo(trunk + Flat(towardTheTruck).normalized() * 1.8f, 0.1f);
  Me().AimAt(trunk + Vector3(0, 1.6f, 0));
  ASSERT_TRUE(Me().WaitUntil([&] { return ripeLabel->gameObject().activeInHierarchy(); }, 90)) << "the palm ripens";
  const engine::Transform* ripeCountObject = ripeLabel->Find("FruitCount");
  ASSERT_NE(ripeCountObject, nullptr);
  const auto* ripeCount = ripeCountObject->gameObject().GetComponent<engine::TextMesh>();
  ASSERT_NE(ripeCount, nullptr);
  const std::string onTheLabel = ripeCount->text;
  hand.StabAt(trunk + Vector3(0, 1.6f, 0), towardTheTruck);
  ASSERT_TRUE(hand.WaitForBunchesToSettle(5));
  // Every bunch of the palm, with the one the stab may have speared as it fell.
  const int harvested = static_cast<int>(Farmhand::Bunches().size());
  ASSERT_GE(harvested, 2) << "a ripe palm drops its bunches";
  EXPECT_EQ(std::to_string(harvested), onTheLabel) << "as many as its ripe label showed";
  EXPECT_FALSE(ripeLabel->gameObject().activeInHierarchy());

  // Another quit with the bunches on the ground: they lie there again at the next start.
  std::vector<Vector3> lying;
  for (const GameObject* bunch : Farmhand::LooseBunches()) lying.push_back(bunch->transform().position());
  Quit();
  StartTheGame();
  Farmhand handAgain(Me());
  Me().Wait(1.5);
  ASSERT_TRUE(handAgain.WaitForBunchesToSettle(5));
  EXPECT_EQ(static_cast<int>(Farmhand::Bunches().size()), harvested) << "one on the spear falls where it was held";
  for (const Vector3& was : lying) {
    float nearest = 1e9f;
    for (const GameObject* bunch : Farmhand::Bunches()) nearest = std::min(nearest, FarmPlayer::Across(was, bunch->transform().position()));
    EXPECT_LT(nearest, 0.05f) << "a loose bunch lies where it lay";
  }

  // Each bunch on the spear and over to the truck bed; a throw that misses is picked up again.
  int loaded = 0;
  for (int attempt = 0; attempt < harvested + 4; ++attempt) {
    GameObject* bunch = Farmhand::NextBunch();
    if (!bunch) break;
    if (!Farmhand::Carried() && !handAgain.Spear(*bunch, trunk)) continue;
    if (handAgain.ThrowOntoTheBed(trunk, loaded)) ++loaded;
  }
  EXPECT_EQ(loaded, harvested) << "every bunch of the harvest reaches the bed";
  ASSERT_GE(loaded, 2);
  EXPECT_EQ(ShownBedSlots(), loaded);
  EXPECT_EQ(palmgrove::SecurePrefs::GetInt("jumlah_buah", -1), loaded);

  // Into the truck beside its cab, and up the road until the sell panel shows.
  const engine::Transform& truck = Farmhand::Truck().transform();
  handAgain.WalkTo(truck.position() + Flat(truck.right()).normalized() * 1.9f, 0.2f);
  Me().TapKey(KeyCode::F);
  const auto* entry = Farmhand::Truck().GetComponent<palmgrove::CarEntrySystem>();
  ASSERT_TRUE(entry && entry->IsPlayerInside());
  const GameObject* sellPoint = GameObject::Find("TitikJual");
  ASSERT_NE(sellPoint, nullptr);
  ASSERT_TRUE(handAgain.DriveTo(
      sellPoint->transform().position(), [] { return FarmPlayer::Shows("SellPanel"); }, 30));
  ASSERT_TRUE(FarmPlayer::Shows("SellPanel")) << "the truck stands at the sell point";
  EXPECT_EQ(FarmPlayer::Label("SellInfoText"),
            engine::Format("Buah: {0}\nTotal: Rp {1:N0}", loaded, loaded * kPricePerBunch));

  Me().ClickOn("SellButton");
  const int expected = afterShopping + loaded * kPricePerBunch;
  ASSERT_NE(palmgrove::MoneyManager::Instance(), nullptr);
  EXPECT_EQ(palmgrove::MoneyManager::Instance()->GetMoney(), expected);
  EXPECT_EQ(FarmPlayer::Label("UangText"), Money(expected));
  EXPECT_EQ(FarmPlayer::Label("MoneyGainedText"), engine::Format("+Rp{0:N0}", loaded * kPricePerBunch));
  EXPECT_EQ(FarmPlayer::Label("FruitCountText"), "Buah: 0");
  EXPECT_EQ(FarmPlayer::Label("SellInfoText"), "Buah: 0\nTotal: Rp 0");
  EXPECT_EQ(ShownBedSlots(), 0) << "the bed is empty";
  EXPECT_EQ(palmgrove::SecurePrefs::GetInt("jumlah_buah", -1), 0);
  EXPECT_EQ(palmgrove::SecurePrefs::GetInt("uang_pemain", -1), expected);
  EXPECT_TRUE(log_.Contains("Player naik ke mobil!"));
  EXPECT_FALSE(log_.ContainsPart("[Input] Nothing to click"));

  // Out of the truck beside the sell point, and a walk away from it: the panel that opened by
  // itself does not hold a player on foot.
  Me().TapKey(KeyCode::F);
  ASSERT_FALSE(entry->IsPlayerInside());
  Me().Frames(5);
  EXPECT_TRUE(runtime_->System<engine::InputSystem>().cursorLocked()) << "the mouse looks again";
  const float yawBefore = FarmPlayer::Yaw();
  Me().TurnToward(FarmPlayer::Feet() - Flat(truck.right()) * 10.0f);
  EXPECT_GT(std::fabs(engine::Mathf::DeltaAngle(yawBefore, FarmPlayer::Yaw())), 10.0f) << "the player can look around";
  const Vector3 gotOut = FarmPlayer::Feet();
  Me().Hold(KeyCode::W);
  Me().Wait(2);
  Me().Release(KeyCode::W);
  EXPECT_GT(FarmPlayer::Across(gotOut, FarmPlayer::Feet()), 5.0f) << "the player walks away from the sell point";

  // The statistics count the sale: the bunches and the money earned, beside the money now and
  // the two palms (the demo palm and the one planted).
  const std::string sold = engine::Format("- Total berhasil menjual buah: {0}\n", loaded);
  const std::string earned = "- Total uang didapat: " + Money(loaded * kPricePerBunch) + "\n";
  Me().ClickOn("StatistikButton");
  const std::string stats = FarmPlayer::Label("StatistikText");
  EXPECT_NE(stats.find("- Total pohon sawit dimiliki sekarang: 2\n"), std::string::npos) << stats;
  EXPECT_NE(stats.find(earned), std::string::npos) << stats;
  EXPECT_NE(stats.find("- Total uang sekarang: " + Money(expected) + "\n"), std::string::npos) << stats;
  EXPECT_NE(stats.find(sold), std::string::npos) << stats;
  EXPECT_NE(stats.find("- Total buah jatuh saat mengirim: 0\n"), std::string::npos) << stats;
  Me().ClickOn("TutupStatistikButton");

  // The whole road without a backend: no quit, the panel still there, one line in the log.
  EXPECT_FALSE(runtime_->quitRequested());
  EXPECT_TRUE(FarmPlayer::Shows("UsernamePanel"));
  EXPECT_EQ(log_.CountPart("[UsernameRegisterClient] "), 1);
  EXPECT_TRUE(log_.Contains("[UsernameRegisterClient] Registrasi tidak sampai ke server: Couldn't resolve host name"));
  EXPECT_FALSE(log_.ContainsPart("[PlayerOnlineHeartbeatManager]")) << "no name, no heartbeat";

  // The next start on the same data folder: the money, one seedling left, an empty bed.
  Quit();
  StartTheGame();
  ASSERT_NE(palmgrove::MoneyManager::Instance(), nullptr);
  EXPECT_EQ(palmgrove::MoneyManager::Instance()->GetMoney(), expected);
  EXPECT_EQ(FarmPlayer::Label("UangText"), Money(expected));
  EXPECT_EQ(palmgrove::SecurePrefs::GetInt("uang_pemain", -1), expected);
  EXPECT_EQ(palmgrove::SecurePrefs::GetInt("Inv_bibit_sawit", -1), kSeedlingsBought - 1);
  EXPECT_EQ(palmgrove::SecurePrefs::GetInt("jumlah_buah", -1), 0);
  EXPECT_EQ(FarmPlayer::Label("FruitCountText"), "Buah: 0");
  EXPECT_EQ(ShownBedSlots(), 0);
  player_->ClickOn("StatistikButton");
  EXPECT_NE(FarmPlayer::Label("StatistikText").find(sold), std::string::npos) << "the statistics are kept";
  EXPECT_NE(FarmPlayer::Label("StatistikText").find(earned), std::string::npos);
}

}  // namespace
