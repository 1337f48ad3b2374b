// Trigger and collision callbacks of the physics world.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

// Writes down every contact callback it gets, as "TriggerEnter Ball".
class Recorder : public Behaviour {
 public:
  std::vector<std::string> log;
  // Filled by collision callbacks only, so its indexes match those of log just while no trigger
  // callback is mixed in.
  std::vector<Collision> collisions;  // copies, in order
  std::function<void(Collider&)> onTriggerEnter;

  void OnTriggerEnter(Collider& other) override {
    // The line is noted before the hook runs, because a handler that causes an Exit on the spot
    // would otherwise be logged with its Exit ahead of the Enter.
    Note("TriggerEnter", other.gameObject().name);
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerStay(Collider& other) override { Note("TriggerStay", other.gameObject().name); }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other.gameObject().name); }
  void OnCollisionEnter(const Collision& c) override { Keep("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Keep("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Keep("CollisionExit", c); }

  int Count(const std::string& what) const {
    int n = 0;
    // rfind at position 0 tests for a prefix, and the added space makes the whole callback name
    // match: "TriggerStay" counts "TriggerStay Ball" whatever the other object is called.
    for (const auto& line : log) n += line.rfind(what + " ", 0) == 0 ? 1 : 0;
    return n;
  }
  // The log without Stay lines, which repeat every step.
  std::vector<std::string> Transitions() const {
    std::vector<std::string> out;
    for (const auto& line : log) {
      // The search covers the whole line, object name included, so no object in these tests may
      // have "Stay" in its name.
      if (line.find("Stay") == std::string::npos) out.push_back(line);
    }
    return out;
  }

 private:
  void Note(const char* what, const std::string& who) { log.push_back(std::string(what) + " " + who); }
  void Keep(const char* what, const Collision& c) {
    Note(what, c.gameObject ? c.gameObject->name : "?");
    // The reference belongs to the caller, so a copy is kept for the test to look at after the
    // step is over.
    collisions.push_back(c);
  }
};

using Lines = std::vector<std::string>;

// Builds small scenes from ground, static trigger zones and weightless balls. A test attaches
// Recorders before it lets time pass, then compares their lines with the expected order of
// callbacks.
class ContactsTest : public testing_support::RuntimeTest {
 protected:
  GameObject* Ground() {
    GameObject* g = CreateGameObject("Ground");
    g->AddComponent<GroundCollider>();
    return g;
  }
  // A static trigger box, 2 m wide, centred at `at`.
  GameObject* Zone(const Vector3& at, const std::string& name = "Zone") {
    GameObject* z = CreateGameObject(name);
    z->transform().SetPosition(at);
    // No Rigidbody is added, which is what makes the zone static: it can report only others that
    // have a body or a controller.
    z->AddComponent<BoxCollider>([](BoxCollider& b) {
      b.size = {2, 2, 2};
      b.isTrigger = true;
    });
    return z;
  }
  // A ball without gravity, moving along X at `speed`.
  Rigidbody* Ball(const Vector3& at, float speed, const std::string& name = "Ball") {
    GameObject* b = CreateGameObject(name);
    b->transform().SetPosition(at);
    b->AddComponent<SphereCollider>([](SphereCollider& s) { s.radius = 0.25f; });
    // Without gravity the ball keeps to its line, and its position follows from speed and time
    // alone.
    auto* rb = b->AddComponent<Rigidbody>([](Rigidbody& r) { r.SetUseGravity(false); });
    rb->SetVelocity({speed, 0, 0});
    return rb;
  }
  // One frame of 0.02 s holds one physics step, so a test can count steps exactly; Stay is due
  // once in each.
  void FixedSteps(int n) { StepFrames(n, 0.02); }
};

TEST_F(ContactsTest, ABodyPassingThroughATriggerEntersStaysAndExitsOnceOnBothSides) {
  GameObject* zone = Zone({0, 0, 0});
  auto* zoneLog = zone->AddComponent<Recorder>();
  // 2 seconds at 5 m/s carry the ball from x = -3 to 7, well past the zone, which ends at x = 1.
  Rigidbody* ball = Ball({-3, 0, 0}, 5);
  auto* ballLog = ball->gameObject().AddComponent<Recorder>();
  RunFor(2.0);
  EXPECT_EQ(zoneLog->Transitions(), (Lines{"TriggerEnter Ball", "TriggerExit Ball"}));
  EXPECT_EQ(ballLog->Transitions(), (Lines{"TriggerEnter Zone", "TriggerExit Zone"}));
  // Inside for (2 + 0.5) m at 5 m/s: about 25 steps.
  EXPECT_NEAR(zoneLog->Count("TriggerStay"), 24, 2);
  EXPECT_EQ(zoneLog->log[1], "TriggerStay Ball");  // Stay follows Enter from the next step
  EXPECT_EQ(zoneLog->Count("CollisionEnter"), 0);  // a trigger never collides
}

TEST_F(ContactsTest, ExitComesAtOnceWhenTheOtherSideStopsBeingThere) {
  struct Case {
    const char* name;
    std::function<void(GameObject& ball)> remove;
    std::function<void(GameObject& ball)> restore;  // null when it cannot come back
  };
  const Case cases[] = {
      {"collider disabled", [](GameObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(false); },
       [](GameObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(true); }},
      {"object deactivated", [](GameObject& b) { b.SetActive(false); }, [](GameObject& b) { b.SetActive(true); }},
      // Without its body the ball is a static collider, which a static trigger does not report.
      {"body disabled", [](GameObject& b) { b.GetComponent<Rigidbody>()->SetEnabled(false); },
       [](GameObject& b) { b.GetComponent<Rigidbody>()->SetEnabled(true); }},
      {"destroyed", [](GameObject& b) { Destroy(&b); }, nullptr},
  };
  // Each case is played 10 m from the one before, so zones and balls left over from earlier cases
  // are out of reach.
  float z = 0;
  for (const Case& c : cases) {
    GameObject* zone = Zone({0, 0, z});
    auto* zoneLog = zone->AddComponent<Recorder>();
    // The ball starts inside the zone and stands still: an overlap that exists from the first step
    // has to report an Enter too.
    Rigidbody* ball = Ball({0, 0, z}, 0);
    z += 10;
    FixedSteps(3);
    ASSERT_EQ(zoneLog->Transitions(), (Lines{"TriggerEnter Ball"})) << c.name;
    c.remove(ball->gameObject());
    FixedSteps(3);  // a destroyed object goes at the end of the frame
    EXPECT_EQ(zoneLog->Transitions(), (Lines{"TriggerEnter Ball", "TriggerExit Ball"})) << c.name;
    // The count is taken after the Exit; three more steps must not add to it, or the pair would
    // still be held as touching.
    const int stays = zoneLog->Count("TriggerStay");
    FixedSteps(3);
    EXPECT_EQ(zoneLog->Count("TriggerStay"), stays) << c.name;
    // A destroyed ball must not be touched again, so its case ends before ball is used.
    if (!c.restore) continue;
    c.restore(ball->gameObject());
    FixedSteps(2);
    // Coming back counts as a new contact with its own Enter, even though the ball never moved.
    EXPECT_EQ(zoneLog->Transitions(), (Lines{"TriggerEnter Ball", "TriggerExit Ball", "TriggerEnter Ball"})) << c.name;
  }
}

TEST_F(ContactsTest, DisablingTheTriggerItselfTellsBothSides) {
  GameObject* zone = Zone({0, 0, 0});
  auto* zoneLog = zone->AddComponent<Recorder>();
  Rigidbody* ball = Ball({0, 0, 0}, 0);
  auto* ballLog = ball->gameObject().AddComponent<Recorder>();
  FixedSteps(2);
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  // No step runs between disabling the collider and these checks, so both Exits have to be
  // delivered inside SetEnabled.
  EXPECT_EQ(zoneLog->Transitions(), (Lines{"TriggerEnter Ball", "TriggerExit Ball"}));
  EXPECT_EQ(ballLog->Transitions(), (Lines{"TriggerEnter Zone", "TriggerExit Zone"}));
  // The contact has ended already, so deactivating the object must not send a second Exit.
  // Activating it again leaves the collider itself disabled, and no new Enter follows.
  zone->SetActive(false);  // already out: nothing more
  zone->SetActive(true);
  EXPECT_EQ(zoneLog->Transitions().size(), 2u);
}

TEST_F(ContactsTest, AHandlerThatDeactivatesTheOtherSideGetsOneExitAndNoStay) {
  GameObject* zone = Zone({0, 0, 0});
  auto* zoneLog = zone->AddComponent<Recorder>();
  // The handler changes the scene while contacts are still being delivered, so the remaining
  // callbacks of the same pair must take notice of it.
  zoneLog->onTriggerEnter = [](Collider& other) { other.gameObject().SetActive(false); };  // a pickup
  Rigidbody* ball = Ball({0, 0, 0}, 0);
  auto* ballLog = ball->gameObject().AddComponent<Recorder>();
  FixedSteps(4);
  // The whole log is compared, Stay lines included: in four steps the pair may give one Enter and
  // one Exit and nothing else.
  EXPECT_EQ(zoneLog->log, (Lines{"TriggerEnter Ball", "TriggerExit Ball"}));
  // The ball was deactivated before its own Enter: it hears nothing.
  EXPECT_TRUE(ballLog->log.empty());
}

TEST_F(ContactsTest, WhoReportsFollowsThePlatformsRules) {
  enum class Kind { Static, Kinematic, Dynamic, Controller };
  struct Case {
    const char* name;
    Kind a;
    bool aTrigger;
    Kind b;
    bool bTrigger;
    const char* expected;  // first callback on A, or "" for none
  };
  // In these rows a trigger reports as soon as one side is more than a static collider, while two
  // solid sides report only if one of them is a dynamic body.
  const Case cases[] = {
      {"static trigger, static collider", Kind::Static, true, Kind::Static, false, ""},
      {"static trigger, kinematic body", Kind::Static, true, Kind::Kinematic, false, "TriggerEnter B"},
      {"kinematic trigger, static collider", Kind::Kinematic, true, Kind::Static, false, "TriggerEnter B"},
      {"static trigger, controller", Kind::Static, true, Kind::Controller, false, "TriggerEnter B"},
      {"static trigger, dynamic body", Kind::Static, true, Kind::Dynamic, false, "TriggerEnter B"},
      {"trigger, trigger, one kinematic", Kind::Static, true, Kind::Kinematic, true, "TriggerEnter B"},
      {"kinematic, static", Kind::Kinematic, false, Kind::Static, false, ""},
      {"kinematic, kinematic", Kind::Kinematic, false, Kind::Kinematic, false, ""},
      {"dynamic, static", Kind::Dynamic, false, Kind::Static, false, "CollisionEnter B"},
      {"static, dynamic", Kind::Static, false, Kind::Dynamic, false, "CollisionEnter B"},
      {"dynamic, kinematic", Kind::Dynamic, false, Kind::Kinematic, false, "CollisionEnter B"},
  };
  auto make = [](const std::string& name, Kind kind, bool trigger, const Vector3& at) {
    GameObject* go = CreateGameObject(name);
    go->transform().SetPosition(at);
    // A controller brings its own capsule, so it gets no box; it also gets no Rigidbody below, and
    // has to be reported without one.
    if (kind == Kind::Controller) {
      go->AddComponent<CharacterController>([](CharacterController& cc) {
        cc.height = 1;
        cc.radius = 0.4f;
      });
    } else {
      go->AddComponent<BoxCollider>([trigger](BoxCollider& b) { b.isTrigger = trigger; });
    }
    if (kind == Kind::Kinematic || kind == Kind::Dynamic) {
      go->AddComponent<Rigidbody>([kind](Rigidbody& rb) {
        rb.SetIsKinematic(kind == Kind::Kinematic);
        rb.SetUseGravity(false);
      });
    }
    return go->AddComponent<Recorder>();
  };
  float z = 0;
  for (const Case& c : cases) {
    Recorder* a = make("A", c.a, c.aTrigger, {0, 0, z});
    // Half a metre apart, the two overlap from the first step, so the outcome depends on their
    // kinds and not on movement.
    Recorder* b = make("B", c.b, c.bTrigger, {0.5f, 0, z});
    z += 10;
    FixedSteps(2);
    // Only the first line is compared, because solid bodies that overlap are pushed apart and can
    // go on to log more.
    const std::string first = a->log.empty() ? "" : a->log.front();
    EXPECT_EQ(first, c.expected) << c.name;
    // Both sides hear of a contact or neither does: B's log may be empty only where nothing is
    // expected on A.
    EXPECT_EQ(b->log.empty(), std::string(c.expected).empty()) << c.name;
  }
}

TEST_F(ContactsTest, ALandingBallReportsContactFromEachSide) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<Recorder>();
  GameObject* ball = CreateGameObject("Ball");
  ball->transform().SetPosition({0, 3, 0});
  ball->AddComponent<SphereCollider>([](SphereCollider& s) { s.radius = 0.5f; });
  auto* rb = ball->AddComponent<Rigidbody>([](Rigidbody& r) { r.SetMass(2); });
  auto* ballLog = ball->AddComponent<Recorder>();
  // The fall takes about 0.71 s, so roughly half of the time is spent on the ground, where the
  // Stay calls counted below come from.
  RunFor(1.5);
  ASSERT_GE(ballLog->collisions.size(), 2u);
  // A reference into the recorder's vector, which later steps may grow and move. It is to be read
  // only before more time passes, and the same goes for seen.
  const Collision& hit = ballLog->collisions.front();
  EXPECT_EQ(ballLog->log.front(), "CollisionEnter Ground");
  EXPECT_EQ(hit.collider, ground->GetComponent<GroundCollider>());
  // The ground has no Rigidbody, so the other side is known by its collider and transform alone.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.transform, &ground->transform());
  ASSERT_GE(hit.contactCount(), 1);
  const ContactPoint p = hit.GetContact(0);
  EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the ball
  EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
  EXPECT_EQ(p.thisCollider, ball->GetComponent<SphereCollider>());
  EXPECT_EQ(p.otherCollider, ground->GetComponent<GroundCollider>());
  // Falling 2.5 m: it struck at about 7 m/s, and the ground stopped it.
  EXPECT_NEAR(hit.relativeVelocity.y, 7.0f, 0.3f);
  // Stopping 2 kg at 7 m/s takes an impulse of at least about 14; the bound of 10 leaves room for
  // the solver.
  EXPECT_GT(hit.impulse.y, 2.0f * 5.0f);

  const Collision& seen = groundLog->collisions.front();
  EXPECT_EQ(groundLog->log.front(), "CollisionEnter Ball");
  // Seen from the ground the other side does have a body. Normal, relative velocity and impulse
  // describe the same hit from the opposite side, so their signs turn round.
  EXPECT_EQ(seen.rigidbody, rb);
  EXPECT_EQ(seen.gameObject, ball);
  EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(seen.relativeVelocity.y, -7.0f, 0.3f);
  EXPECT_LT(seen.impulse.y, -10.0f);
  EXPECT_GT(ballLog->Count("CollisionStay"), 5);

  // Lifted off the ground: the contact ends, without points.
  ball->transform().SetPosition({0, 5, 0});
  // Two steps are 0.04 s, far too short to fall back from y = 5, so no second Enter can follow the
  // Exit.
  FixedSteps(2);
  EXPECT_EQ(ballLog->Transitions(), (Lines{"CollisionEnter Ground", "CollisionExit Ground"}));
  EXPECT_EQ(ballLog->collisions.back().contactCount(), 0);
  EXPECT_EQ(groundLog->Transitions(), (Lines{"CollisionEnter Ball", "CollisionExit Ball"}));
}

TEST_F(ContactsTest, ChildCollidersReportToTheirObjectAndToTheBodysObject) {
  Ground();
  GameObject* cart = CreateGameObject("Cart");
  cart->transform().SetPosition({0, 2, 0});
  auto* cartLog = cart->AddComponent<Recorder>();
  GameObject* wheel = CreateGameObject("Wheel");
  wheel->transform().SetParent(&cart->transform(), false);
  wheel->transform().SetLocalPosition({0, -0.5f, 0});
  wheel->AddComponent<SphereCollider>([](SphereCollider& s) { s.radius = 0.5f; });
  auto* wheelLog = wheel->AddComponent<Recorder>();
  GameObject* sensor = CreateGameObject("Sensor");
  sensor->transform().SetParent(&cart->transform(), false);
  sensor->transform().SetLocalPosition({3, 0, 0});
  sensor->AddComponent<SphereCollider>([](SphereCollider& s) { s.isTrigger = true; });
  auto* sensorLog = sensor->AddComponent<Recorder>();
  // The body comes last, when the child colliders already exist; it has to take them over as parts
  // of itself, or cart, wheel and sensor would not fall as one.
  cart->AddComponent<Rigidbody>();
  // The wheel's underside starts 1 m above the ground. The top of the mark is at y = 1 and the
  // sensor's centre starts at y = 2, so the sensor's own radius shortens its way to less than the
  // wheel's.
  Zone({3, 0, 0}, "Mark");
  RunFor(1.5);
  // A child's contact goes to the child and to the body's object, not to its siblings: the wheel
  // hears nothing of the mark, and the sensor nothing of the ground.
  EXPECT_EQ(wheelLog->Transitions(), (Lines{"CollisionEnter Ground"}));
  // The sensor reaches the mark before the wheel reaches the ground.
  EXPECT_EQ(cartLog->Transitions(), (Lines{"TriggerEnter Mark", "CollisionEnter Ground"}));
  EXPECT_EQ(sensorLog->Transitions(), (Lines{"TriggerEnter Mark"}));
  // The trigger child follows the body down, onto the mark.
  EXPECT_NEAR(sensor->transform().position().y, 1.0f, 0.05f);
  // Switched off, it leaves the mark, and the body's object hears that too.
  sensor->GetComponent<SphereCollider>()->SetEnabled(false);
  // Again without a step in between: the Exit arrives during SetEnabled, on the child and on the
  // body's object alike.
  EXPECT_EQ(sensorLog->Transitions(), (Lines{"TriggerEnter Mark", "TriggerExit Mark"}));
  EXPECT_EQ(cartLog->Transitions(), (Lines{"TriggerEnter Mark", "CollisionEnter Ground", "TriggerExit Mark"}));
}

TEST_F(ContactsTest, IgnoredPairsAndLayersNeitherCollideNorReport) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<Recorder>();
  auto drop = [&](const Vector3& at, int layer) {
    GameObject* go = CreateGameObject("Box");
    go->layer = layer;
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider>();
    return go->AddComponent<Rigidbody>();
  };
  // Layers are ignored as a pair, so this needs no object to exist yet; the ground was given no
  // layer of its own, and the box dropped on layer 8 has to fall through it.
  Physics::IgnoreLayerCollision(0, 8);
  Rigidbody* ghost = drop({0, 2, 0}, 8);
  Rigidbody* ignored = drop({5, 2, 0}, 0);
  Physics::IgnoreCollision(*ignored->GetComponent<BoxCollider>(), *ground->GetComponent<GroundCollider>());
  // The box nothing is ignored for: it shows that the ground does stop what is not exempted.
  Rigidbody* solid = drop({10, 2, 0}, 0);
  // A second of free fall is about 4.9 m, so a box that is not stopped gets to about y = -2.9,
  // while the solid one comes to rest with its centre at 0.5.
  RunFor(1.0);
  EXPECT_LT(ghost->transform().position().y, -1.0f);
  EXPECT_LT(ignored->transform().position().y, -1.0f);
  EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);
  // All three boxes have the same name, so it is the count of 1 that shows the two ignored ones
  // stayed silent.
  EXPECT_EQ(groundLog->Count("CollisionEnter"), 1);

  // Ignoring a pair that touches ends the contact.
  Physics::IgnoreCollision(*solid->GetComponent<BoxCollider>(), *ground->GetComponent<GroundCollider>());
  FixedSteps(2);
  // The box has not moved away, but the contact still ends with a proper Exit, so a listener that
  // counts touching objects stays balanced.
  EXPECT_EQ(groundLog->Transitions(), (Lines{"CollisionEnter Box", "CollisionExit Box"}));
  RunFor(1.0);
  EXPECT_LT(solid->transform().position().y, -1.0f);

  // And taking the ignore back restores it.
  Physics::IgnoreLayerCollision(0, 8, false);
  ghost->transform().SetPosition({0, 2, 0});
  // The ghost has been falling for two seconds; left with that speed it would hit the ground far
  // harder than in a drop from 2 m.
  ghost->SetVelocity(Vector3::zero());
  RunFor(1.0);
  EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.02f);
}

TEST_F(ContactsTest, ASleepingBodyKeepsItsContactWithoutStayCalls) {
  Ground();
  GameObject* box = CreateGameObject("Box");
  box->transform().SetPosition({0, 0.6f, 0});
  box->AddComponent<BoxCollider>();
  auto* rb = box->AddComponent<Rigidbody>();
  auto* log = box->AddComponent<Recorder>();
  // The box drops only 0.1 m, and the rest of the time lets it settle and fall asleep, which the
  // rest of the test depends on.
  RunFor(4.0);
  ASSERT_TRUE(rb->IsSleeping());
  const int stays = log->Count("CollisionStay");
  RunFor(1.0);
  EXPECT_EQ(log->Count("CollisionStay"), stays);
  // Sleep pauses the Stay calls but is not a separation: an Exit here would tell listeners that
  // the box had left the ground.
  EXPECT_EQ(log->Transitions(), (Lines{"CollisionEnter Ground"}));
}

TEST_F(ContactsTest, ContactsReachDisabledBehavioursToo) {
  GameObject* zone = Zone({0, 0, 0});
  auto* zoneLog = zone->AddComponent<Recorder>();
  // Disabled before the first step, the recorder has to get even its first Enter in that state.
  zoneLog->SetEnabled(false);
  Ball({0, 0, 0}, 0);
  FixedSteps(2);
  EXPECT_EQ(zoneLog->Transitions(), (Lines{"TriggerEnter Ball"}));
}

}  // namespace
