#pragma once
// The farm's textures, painted in code at start (there are no image files of them): the ground's
// grass, soil and road, bark, stone, concrete and the factory's sheet metal, and the icons of the
// HUD and the world labels. Each is made on first use and shared; all tile except the icons.

#include <string>

#include "engine/render/texture.h"

namespace palmgrove::Textures {

// "grass", "soil", "road", "palm_bark", "bark", "stone", "concrete", "sheet_metal", "roof_metal",
// "wood"; an unknown name gives a plain white texture.
engine::TextureRef Get(const std::string& name);

// The icons, 64 by 64 with see-through surroundings, by the sprite names the HUD and the labels
// use (kIconNames).
engine::TextureRef Icon(const std::string& name);
inline constexpr const char* kIconNames[] = {"ikon_kapak",  "ikon_bibit",   "ikon_runcing", "ikon_penyiram",
                                             "ikon_tangan", "ikon_stamina", "ikon_lapar",   "ikon_buah_sawit",
                                             "ikon_air"};

// Puts every icon in the runtime's sprite library under its name.
void RegisterIcons(engine::SpriteLibrary& library);

}  // namespace palmgrove::Textures
