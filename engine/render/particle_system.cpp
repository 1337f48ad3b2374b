/*
 * Moves an effect's particles and emits new ones from the object's place. Update passes the
 * frame's time to Simulate, which ages and moves the living, drops the expired and, while
 * emitting, adds the steady flow and the bursts through Emit. Particles take their start from the
 * transform once and do not follow it afterwards.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {
float Between(RandomSource& random, const ParticleSystem::MinMax& range) {
  return range.max > range.min ? random.Range(range.min, range.max) : range.min;
}
}  // namespace

void ParticleSystem::Awake() {
  // Each system draws its own numbers, so an effect never shifts the game's shared sequence.
  random_.InitState(static_cast<std::uint32_t>(GetInstanceID() * 2654435761u) | 1u);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  if (emitting_) return;
  time_ = 0;
  pendingEmission_ = 0;
  emitting_ = true;
  Emit(burstCount);
}

// Only emission ends; particles already out live on in Simulate.
void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0) return;
  const Vector3 fall = Physics::gravity() * gravityModifier * seconds;
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity += fall;
    p.position += p.velocity * seconds;
  }
  // Expired particles go before Emit runs, which frees their room under maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) return;
  time_ += seconds;
  pendingEmission_ += std::max(0.0f, rateOverTime) * seconds;
  // Only whole particles are emitted and the fraction is carried over: at 10 per second and steps
  // of 0.016 s, the seventh step reaches 1.12, emits one and keeps 0.12.
  const int steady = static_cast<int>(pendingEmission_);
  pendingEmission_ -= static_cast<float>(steady);
  Emit(steady);
  if (time_ < duration) return;
  if (loop) {
    time_ = 0;
    Emit(burstCount);
  } else {
    emitting_ = false;
  }
}

void ParticleSystem::Emit(int count) {
  const Transform& t = transform();
  const Vector3 origin = t.position();
  const Quaternion facing = t.rotation();
  const float cone = Mathf::Clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
  // The square root below spreads directions about evenly over the cone; a plain random share of
  // the angle would crowd them round the axis.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // A direction within the cone: tilted from forward by up to its half angle, at any roll.
    const float tilt = cone * std::sqrt(random_.value());
    const float roll = random_.Range(0.0f, 2.0f * Mathf::PI);
    const Vector3 local{std::sin(tilt) * std::cos(roll), std::sin(tilt) * std::sin(roll), std::cos(tilt)};
    Particle p;
    p.position = origin;
    p.velocity = facing * local * Between(random_, startSpeed);
    p.size = Between(random_, startSize);
    p.lifetime = std::max(0.01f, Between(random_, startLifetime));
    particles_.push_back(p);
  }
}

}  // namespace engine
