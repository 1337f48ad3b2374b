#pragma once
// The oil-palm template (seedling, trunk with its collider, crown with its fruits, ripe label,
// water marker) and the loose fruit bunch a harvested fruit becomes: a physical body tagged
// "buah" with the loose-bunch marker, which falls and comes to rest on the ground.

#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace palmgrove {

inline constexpr const char* kPalmTreeTemplate = "PalmTree";
inline constexpr const char* kFallenFruitTemplate = "FallenFruit";

// Sprite names of the ripe label's icon and of the water marker.
inline constexpr const char* kFruitIconSprite = "ikon_buah_sawit";
inline constexpr const char* kWaterIconSprite = "ikon_air";

// Number of fruit objects in the palm's crown.
inline constexpr int kPalmFruitSlots = 12;

engine::Template PalmTreeTemplate();
engine::Template FallenFruitTemplate();
// Registers both templates on the runtime under the names above.
void RegisterPalmTemplates(engine::Runtime& runtime);

}  // namespace palmgrove
