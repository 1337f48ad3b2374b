// Trigger and collision callbacks: the contacts of a step are gathered from Bullet's
// manifolds per pair of colliders, compared with the pairs of the step before, and reported
// as Enter, Stay and Exit to every behaviour of both objects (and of their bodies' objects).

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/detail/world_state.h"

namespace engine::physics_detail {

namespace {

// Solid shapes closer than this are in contact (the platform's default contact offset);
// triggers need a real overlap.
constexpr float kContactOffset = 0.01f;

// Calls `fn` on every behaviour of the object that overrides the callback `bit`, while the object
// stays active. Components are walked by index: a callback may add components (the list grows)
// but none are freed before the frame ends.
template <class Fn>
void ForEachReceiver(GameObject& go, std::uint32_t bit, Fn&& fn) {
  if (!(go.overriddenCallbacks() & bit) || !go.activeInHierarchy() || go.IsDestroyPending()) return;
  for (std::size_t i = 0; i < go.components().size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(go.components()[i].get());
    if (!b || b->IsDestroyPending() || !(b->overriddenCallbacks() & bit)) continue;
    // The platform sends contacts to disabled behaviours too, so they can enable themselves.
    fn(*b);
    if (!go.activeInHierarchy()) return;
  }
}

std::uint32_t CallbackBitOf(bool trigger, int event) {
  static constexpr std::uint32_t kTrigger[] = {kCallTriggerEnter, kCallTriggerStay, kCallTriggerExit};
  static constexpr std::uint32_t kCollision[] = {kCallCollisionEnter, kCallCollisionStay, kCallCollisionExit};
  return trigger ? kTrigger[event] : kCollision[event];
}

// Whether a behaviour of the collider's object or of its body's object hears `bit`.
bool Hears(const ColliderEntry* e, std::uint32_t bit) {
  if (!e) return false;
  if (e->gameObject().overriddenCallbacks() & bit) return true;
  return e->body && (e->body->rb->gameObject().overriddenCallbacks() & bit);
}

}  // namespace

PairState* WorldState::PairFor(ColliderEntry& c0, ColliderEntry& c1, bool& c0IsA) {
  if (!CollidersMeet(c0, c1) || !PairIsLive(c0, c1)) return nullptr;
  const PairKey key = MakeKey(c0.id, c1.id);
  c0IsA = c0.id == key.lo;
  ColliderEntry& a = c0IsA ? c0 : c1;
  ColliderEntry& b = c0IsA ? c1 : c0;
  auto [it, inserted] = pairs_.try_emplace(key);
  PairState& s = it->second;
  if (inserted) {
    s.a = a.collider;
    s.b = b.collider;
    s.entryA = &a;
    s.entryB = &b;
    s.trigger = c0.trigger || c1.trigger;
    ++a.pairCount;
    ++b.pairCount;
    newPairs_.push_back(key);
  }
  if (s.seenStep != stepCount_) {
    s.seenStep = stepCount_;
    s.held = false;  // awake again
    s.points.clear();
    s.velocityA = VelocityOf(a);
    s.velocityB = VelocityOf(b);
    // Triggers report no points, and an Exit none either.
    constexpr std::uint32_t kWithPoints = kCallCollisionEnter | kCallCollisionStay;
    s.wantsPoints = !s.trigger && (Hears(&a, kWithPoints) || Hears(&b, kWithPoints));
    seenPairs_.push_back(key);
  }
  return &s;
}

void WorldState::GatherContacts() {
  newPairs_.clear();
  std::swap(lastSeenPairs_, seenPairs_);
  seenPairs_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Bullet leaves contacts between sleeping objects untouched; so do we (see ReportContacts).
    if (!o0->isActive() && !o1->isActive()) continue;
    const btTransform& t0 = o0->getWorldTransform();
    const btTransform& t1 = o1->getWorldTransform();
    // A manifold's points mostly join the same two colliders: their pair is looked up once, and
    // once it counts, the rest of its points matter only to those who hear its collisions.
    const ColliderEntry* last0 = nullptr;
    const ColliderEntry* last1 = nullptr;
    PairState* pair = nullptr;
    bool c0IsA = true;
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ColliderEntry* c0 = Resolve(o0, p.m_index0);
      ColliderEntry* c1 = Resolve(o1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool samePair = c0 == last0 && c1 == last1;
      if (samePair && (!pair || !pair->wantsPoints)) continue;
      // Bullet found the point before the bodies moved; where they stand after the step decides.
      const btVector3 onA = t0 * p.m_localPointA;
      const btVector3 onB = t1 * p.m_localPointB;
      const float distance = (onA - onB).dot(p.m_normalWorldOnB);
      if (distance > (c0->trigger || c1->trigger ? 0.0f : kContactOffset)) continue;
      if (!samePair) {
        last0 = c0;
        last1 = c1;
        pair = PairFor(*c0, *c1, c0IsA);
      }
      if (!pair || !pair->wantsPoints) continue;
      // Bullet's normal points from the second object toward the first.
      const Vector3 normal = FromBt(p.m_normalWorldOnB);
      GatheredPoint g;
      g.point = FromBt((onA + onB) * 0.5f);
      g.normal = c0IsA ? normal : -normal;
      g.separation = distance;
      g.impulse = p.getAppliedImpulse();
      pair->points.push_back(g);
    }
  }
}

bool WorldState::BothAsleep(const PairState& s) const {
  const ColliderEntry* ea = s.entryA;
  const ColliderEntry* eb = s.entryB;
  return !ea->awake() && !eb->awake() && (ea->motion() == Motion::Dynamic || eb->motion() == Motion::Dynamic);
}

// Pairs met in the step before but not in this one have ended, unless both sides sleep: Bullet
// does not look at a sleeping body's contacts, so they hold, without Stay calls (as on the
// platform), until a side wakes or the world changes (a rule or a removal ends them itself).
void WorldState::EndUnseenPairs(std::vector<PairState>& ended) {
  for (const PairKey& key : lastSeenPairs_) {
    const auto it = pairs_.find(key);
    if (it == pairs_.end()) continue;
    PairState& s = it->second;
    if (s.seenStep == stepCount_) continue;
    if (BothAsleep(s)) {
      s.held = true;
      heldPairs_.push_back(key);
      continue;
    }
    EndPair(s, ended);
    pairs_.erase(it);
  }
}

void WorldState::RecheckHeldPairs(std::vector<PairState>& ended) {
  recheckHeld_ = false;
  std::size_t kept = 0;
  for (const PairKey& key : heldPairs_) {
    const auto it = pairs_.find(key);
    if (it == pairs_.end() || !it->second.held) continue;  // ended, or met again
    PairState& s = it->second;
    if (BothAsleep(s)) {
      heldPairs_[kept++] = key;
      continue;
    }
    EndPair(s, ended);
    pairs_.erase(it);
  }
  heldPairs_.resize(kept);
}

void WorldState::ReportContacts() {
  std::vector<PairState> ended;
  EndUnseenPairs(ended);
  if (recheckHeld_) RecheckHeldPairs(ended);
  stayPairs_.clear();
  for (const PairKey& key : seenPairs_) {
    const PairState& s = pairs_.find(key)->second;
    const std::uint32_t stay = CallbackBitOf(s.trigger, static_cast<int>(Event::Stay));
    if (!s.isNew && (Hears(s.entryA, stay) || Hears(s.entryB, stay))) stayPairs_.push_back(key);
  }
  // Exits first: a body that leaves one trigger for another hears it in that order.
  DeliverEnded(ended);
  const std::vector<PairKey> entered = newPairs_;
  for (const PairKey& key : entered) DeliverPair(Event::Enter, key);
  const std::vector<PairKey> staying = stayPairs_;
  for (const PairKey& key : staying) DeliverPair(Event::Stay, key);
}

void WorldState::EndPairsOf(ColliderEntry& e, std::vector<PairState>& ended) {
  if (e.pairCount == 0) return;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.lo != e.id && it->first.hi != e.id) {
      ++it;
      continue;
    }
    EndPair(it->second, ended);
    it = pairs_.erase(it);
  }
}

void WorldState::EndPair(PairState& s, std::vector<PairState>& ended) {
  --s.entryA->pairCount;
  --s.entryB->pairCount;
  s.bodyA = s.entryA->body ? s.entryA->body->rb : nullptr;
  s.bodyB = s.entryB->body ? s.entryB->body->rb : nullptr;
  s.entryA = s.entryB = nullptr;  // the entries may go before the pair is reported
  ended.push_back(std::move(s));
}

void WorldState::DeliverEnded(std::vector<PairState>& ended) {
  for (PairState& s : ended) {
    Collider* a = s.a.get();
    Collider* b = s.b.get();
    if (!a || !b) continue;
    s.points.clear();  // an ended contact has no points
    if (s.enteredA) SendToSide(Event::Exit, *a, *b, s, true);
    if (s.enteredB) SendToSide(Event::Exit, *b, *a, s, false);
  }
}

void WorldState::DeliverPair(Event event, const PairKey& key) {
  // Callbacks may end the pair (a disabled or deactivated side): look it up before each side.
  for (int side = 0; side < 2; ++side) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) return;
    PairState& s = it->second;
    Collider* a = s.a.get();
    Collider* b = s.b.get();
    if (!a || !b) return;
    if (event == Event::Enter) s.isNew = false;
    if (side == 0) {
      if (event == Event::Enter) s.enteredA = true;
      if (s.enteredA) SendToSide(event, *a, *b, s, true);
    } else {
      if (event == Event::Enter) s.enteredB = true;
      if (s.enteredB) SendToSide(event, *b, *a, s, false);
    }
  }
}

void WorldState::SendToSide(Event event, Collider& self, Collider& other, const PairState& s, bool selfIsA) {
  // A listed pair's bodies are those of its entries; an ended one kept them.
  auto bodyOf = [&](bool sideA) -> Rigidbody* {
    const ColliderEntry* e = sideA ? s.entryA : s.entryB;
    if (e) return e->body ? e->body->rb : nullptr;
    return sideA ? s.bodyA.get() : s.bodyB.get();
  };
  GameObject& own = self.gameObject();
  Rigidbody* selfBody = bodyOf(selfIsA);
  Rigidbody* otherBody = bodyOf(!selfIsA);
  GameObject* bodyObject = selfBody && &selfBody->gameObject() != &own ? &selfBody->gameObject() : nullptr;

  // By event: Enter, Stay, Exit.
  static constexpr void (Behaviour::*kTriggerCalls[])(Collider&) = {
      &Behaviour::OnTriggerEnter, &Behaviour::OnTriggerStay, &Behaviour::OnTriggerExit};
  static constexpr void (Behaviour::*kCollisionCalls[])(const Collision&) = {
      &Behaviour::OnCollisionEnter, &Behaviour::OnCollisionStay, &Behaviour::OnCollisionExit};
  const auto which = static_cast<std::size_t>(event);
  const std::uint32_t bit = CallbackBitOf(s.trigger, static_cast<int>(event));
  if (!(own.overriddenCallbacks() & bit) && !(bodyObject && (bodyObject->overriddenCallbacks() & bit))) return;

  if (s.trigger) {
    auto call = [&](Behaviour& b) { (b.*kTriggerCalls[which])(other); };
    ForEachReceiver(own, bit, call);
    if (bodyObject) ForEachReceiver(*bodyObject, bit, call);
    return;
  }

  // Callbacks of this collision may raise others (an Exit from a disabled collider): work on a
  // copy when the shared one is in use.
  Collision local;
  Collision& c = collisionInUse_ ? local : collision_;
  const bool tookShared = !collisionInUse_;
  collisionInUse_ = true;
  c.collider = &other;
  c.rigidbody = otherBody;
  c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.gameObject();
  c.transform = &c.gameObject->transform();
  const Vector3 selfVelocity = selfIsA ? s.velocityA : s.velocityB;
  const Vector3 otherVelocity = selfIsA ? s.velocityB : s.velocityA;
  c.relativeVelocity = otherVelocity - selfVelocity;
  c.impulse = Vector3::zero();
  c.contacts.clear();
  for (const GatheredPoint& g : s.points) {
    ContactPoint p;
    p.point = g.point;
    p.normal = selfIsA ? g.normal : -g.normal;
    p.separation = g.separation;
    p.thisCollider = &self;
    p.otherCollider = &other;
    c.impulse += p.normal * g.impulse;
    c.contacts.push_back(p);
  }
  auto call = [&](Behaviour& b) { (b.*kCollisionCalls[which])(c); };
  ForEachReceiver(own, bit, call);
  if (bodyObject) ForEachReceiver(*bodyObject, bit, call);
  if (tookShared) collisionInUse_ = false;
}

}  // namespace engine::physics_detail
