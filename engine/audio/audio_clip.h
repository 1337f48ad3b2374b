#pragma once
// A sound: its name, length and (when the game made it) mono samples for the window to play.

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0;  // seconds
  int frequency = 22050;
  std::vector<float> samples;  // mono, -1..1; may be empty in headless tests

  static std::shared_ptr<const AudioClip> Silent(std::string name, float seconds);
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
