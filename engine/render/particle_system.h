#pragma once
// A small particle effect: bursts of specks that fly out in a cone around the object's forward
// direction, fall under gravity and vanish at the end of their lifetime, simulated on game
// time in world space. Enough for dust, chips and debris; the window draws each speck as a
// small box in the system's colour. Headless runs keep the specks as state, so tests can read
// them.

#include <cstdint>
#include <vector>

#include "engine/math/random.h"
#include "engine/math/vector3.h"
#include "engine/render/renderers.h"

namespace engine {

class ParticleSystem : public Renderer {
 public:
  struct MinMax {
    float min = 1;
    float max = 1;
  };
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float size = 0.1f;
    float age = 0;
    float lifetime = 1;
  };

  float duration = 1;             // s of one emission cycle
  bool loop = false;              // start a new cycle when one ends
  bool playOnAwake = true;        // play whenever the object becomes active
  MinMax startLifetime{1, 1};     // s a speck lives
  MinMax startSpeed{1, 3};        // m/s
  MinMax startSize{0.05f, 0.1f};  // m, edge of a speck
  float gravityModifier = 1;      // share of the world's gravity
  float coneAngle = 25;           // degrees around the forward direction
  int burstCount = 20;            // specks at the start of each cycle
  float rateOverTime = 0;         // further specks per second while the cycle runs
  int maxParticles = 200;

  ParticleSystem() { shadowCastingMode = ShadowCastingMode::Off; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Starts a cycle from its beginning; does nothing while a cycle runs.
  void Play();
  // Stops emitting; live specks finish their flight.
  void Stop();
  // Removes every live speck.
  void Clear() { particles_.clear(); }
  // Emitting, or specks still in flight.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  void Emit(int count);
  void Simulate(float seconds);

  std::vector<Particle> particles_;
  RandomSource random_;
  float time_ = 0;
  float pendingEmission_ = 0;  // fractions of a speck from the steady rate
  bool emitting_ = false;
};

}  // namespace engine
