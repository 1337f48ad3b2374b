#pragma once
// The farm with the spear in reach of its hand: where a stab reaches, loose bunches to spear,
// and what the spear played.

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/physics/rigidbody.h"
#include "game/plantation/fallen_fruit_saveable.h"
#include "game/tools/farm_rig.h"
#include "game/tools/runcing_hitbox.h"

namespace farm_testing {

constexpr float kThrust = 1.2f;  // how far a stab pushes the spear out (the farm's stab clip)

class SpearTest : public FarmTest {
 protected:
  void SetUp() override {
    StartFarm(0.1f);  // the field's palms ripen within a minute
    spear = Modes().runcingObject->GetComponent<RuncingTool>();
    tip = &Modes().runcingObject->transform().Find("UjungRuncing")->gameObject();
  }

  // How often the spear started `clip` in this test.
  int Played(const ClipRef& clip) {
    int count = 0;
    for (const PlayedSound& sound : rt().System<AudioSystem>().history()) {
      count += sound.sourceObject == "Runcing" && sound.clip == clip->name ? 1 : 0;
    }
    return count;
  }
  int Stabs() const { return spear->GetComponent<Animator>()->TriggerCount("Tusuk"); }
  // Where the tip's centre is at the height of a stab.
  Vector3 ThrustTip() const { return tip->transform().position() + Modes().runcingObject->transform().up() * kThrust; }

  // A loose bunch of the field's palms at `position`, of the size a harvest gives it.
  static GameObject& BunchAt(const Vector3& position) {
    const Template bunch = PlantHiddenOn("Plot_12").fallenFruitPrefab;
    GameObject* go = Instantiate(bunch, position);
    go->transform().SetLocalScale({2, 2, 2});
    return *go;
  }

  // In spear mode in the open, looking steeply down, with a bunch lying where a stab reaches.
  GameObject& SpearABunch() {
    ChooseMode(3);
    PlacePlayer(20, -20);
    LookDown(55);
    const Vector3 reach = ThrustTip();
    GameObject& bunch = BunchAt({reach.x, 0.25f, reach.z});
    RunFor(0.5);  // it settles
    Click();
    RunFor(0.4);
    EXPECT_TRUE(spear->IsCarryingFruit());
    EXPECT_EQ(spear->GetCarriedFruit(), &bunch);
    return bunch;
  }

  // Brings game time to a whole quarter second, so that quarter-second frames add up exactly.
  void AlignClockToQuarterSeconds() {
    const double now = rt().time().time;
    const double next = std::ceil(now * 4.0 + 1e-9) / 4.0;
    Step(next - now);
  }

  RuncingTool* spear = nullptr;
  GameObject* tip = nullptr;
};

}  // namespace farm_testing
