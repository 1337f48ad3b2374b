#pragma once
// The game's sounds, made at start from simple tones and noise (there is no recorded content).

#include <string>

#include "engine/audio/audio_clip.h"

namespace palmgrove::Sounds {

// The clip for a role ("cash", "gagal", "pop", "kling", "eat", "notification", ...), made on
// first use and shared afterwards. An unknown role gives a short neutral click.
engine::ClipRef Get(const std::string& role);

}  // namespace palmgrove::Sounds
