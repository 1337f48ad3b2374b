/*
 * Builds each clip sample by sample from a short list of notes. Get looks the role up in its
 * table; on a miss, Make picks the notes for that role and Render turns them into samples, one
 * note after another, never mixed. The finished clip stays in the table, so the work is done once
 * per role.
 */
#include "game/content/sounds.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/math/random.h"

namespace palmgrove::Sounds {

namespace {
constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// One stretch of a clip: a tone gliding from frequency to endFrequency, or noise, for which both
// frequencies go unused.
struct Note {
  double frequency;  // start frequency, Hz (0 for noise)
  double endFrequency;
  double seconds;
  // Scales the wave, whose envelope never passes 1, so samples stay within plus or minus this
  // value.
  double volume;
  bool noise;
};

std::shared_ptr<engine::AudioClip> Render(const std::string& name, std::initializer_list<Note> notes) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->frequency = kRate;
  // The fixed seed gives a role the same noise each time it is rendered, whatever other clips were
  // made before.
  engine::RandomSource noise(0xC0FFEEu);
  for (const Note& n : notes) {
    // The fraction is dropped: 0.25 s is 5512.5 samples and gives 5512. A note too short for one
    // sample adds nothing and never reaches the division by count.
    const int count = static_cast<int>(n.seconds * kRate);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
      // t is the share of the note already played, so the attack below lasts a fortieth of the
      // note, 10 ms in one of 0.4 s.
      const double t = static_cast<double>(i) / count;
      const double f = n.frequency + (n.endFrequency - n.frequency) * t;
      // Phase is summed step by step because the frequency moves. Taking the sine of frequency
      // times time instead would make a glide from 600 to 1200 Hz end at 1800.
      phase += kTau * f / kRate;
      // A quick attack and a smooth fall keep the tones from clicking.
      const double envelope = std::min(1.0, t * 40.0) * std::pow(1.0 - t, 1.5);
      const double wave = n.noise ? noise.Range(-1.0f, 1.0f) : std::sin(phase);
      clip->samples.push_back(static_cast<float>(wave * envelope * n.volume));
    }
  }
  // Length in seconds follows from the samples really made; AudioManager times the return of its
  // sources by it. For "cash", 1764 + 5512 samples give about 0.33 s.
  clip->length = static_cast<float>(clip->samples.size()) / kRate;
  return clip;
}

std::shared_ptr<engine::AudioClip> Make(const std::string& role) {
  if (role == "cash") return Render(role, {{1318, 1318, 0.08, 0.5, false}, {1760, 1760, 0.25, 0.5, false}});
  if (role == "gagal") return Render(role, {{220, 160, 0.35, 0.5, false}});
  if (role == "pop") return Render(role, {{600, 1200, 0.08, 0.6, false}});
  if (role == "kling") return Render(role, {{2093, 2093, 0.4, 0.4, false}});
  if (role == "eat") return Render(role, {{0, 0, 0.12, 0.3, true}, {0, 0, 0.12, 0.3, true}});
  if (role == "notification") return Render(role, {{880, 880, 0.1, 0.4, false}, {1175, 1175, 0.2, 0.4, false}});
  if (role == "footstep") return Render(role, {{0, 0, 0.18, 0.25, true}});
  if (role == "hit") return Render(role, {{160, 80, 0.15, 0.7, false}, {0, 0, 0.1, 0.3, true}});
  if (role == "fall") return Render(role, {{120, 40, 0.6, 0.7, false}});
  if (role == "swing") return Render(role, {{0, 0, 0.18, 0.25, true}});
  if (role == "chop") return Render(role, {{320, 180, 0.08, 0.6, false}, {0, 0, 0.08, 0.4, true}});
  if (role == "stone") return Render(role, {{900, 700, 0.05, 0.5, false}, {0, 0, 0.1, 0.35, true}});
  if (role == "crack") return Render(role, {{0, 0, 0.25, 0.6, true}, {140, 90, 0.2, 0.5, false}});
  if (role == "thud") return Render(role, {{90, 50, 0.3, 0.7, false}});
  if (role == "plant") return Render(role, {{0, 0, 0.2, 0.3, true}, {400, 500, 0.1, 0.3, false}});
  if (role == "engine") return Render(role, {{70, 70, 1.0, 0.4, false}});
  if (role == "tyre") return Render(role, {{0, 0, 1.0, 0.15, true}});
  if (role == "brake") return Render(role, {{2600, 2400, 0.5, 0.25, false}});
  if (role == "bell") return Render(role, {{660, 660, 0.25, 0.5, false}, {550, 550, 0.35, 0.5, false}});
  if (role == "bump") return Render(role, {{90, 50, 0.12, 0.8, false}, {0, 0, 0.06, 0.4, true}});
  if (role == "water") return Render(role, {{0, 0, 1.0, 0.2, true}});
  if (role == "typing") return Render(role, {{1500, 1500, 0.03, 0.2, false}});
  // Notes of volume 0 still add their samples, which makes them the pauses; the whole pattern
  // lasts about 0.22 s.
  if (role == "dialog_typing") {
    // Soft keys, looped while a sentence types: ticks of noise with pauses between them.
    return Render(role, {{0, 0, 0.02, 0.25, true}, {0, 0, 0.05, 0, true}, {0, 0, 0.02, 0.2, true},
                         {0, 0, 0.07, 0, true}, {0, 0, 0.02, 0.25, true}, {0, 0, 0.04, 0, true}});
  }
  return Render(role, {{1000, 1000, 0.03, 0.3, false}});
}
}  // namespace

// An unknown role is stored under its own name too, so asking again gives the same click.
engine::ClipRef Get(const std::string& role) {
  static std::map<std::string, std::shared_ptr<engine::AudioClip>> made;
  auto it = made.find(role);
  if (it == made.end()) it = made.emplace(role, Make(role)).first;
  return it->second;
}

}  // namespace palmgrove::Sounds
