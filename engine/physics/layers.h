#pragma once
// Physics layers (0..31) and masks. Layer names are registered by the game's content.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  std::uint32_t value = 0xFFFFFFFFu;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t v) : value(v) {}
  static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask None() { return LayerMask(0u); }
  // Every layer but "Ignore Raycast" (2): what casts and CheckSphere see unless told otherwise.
  static constexpr LayerMask DefaultRaycastLayers() { return LayerMask(~(1u << 2)); }
  static constexpr LayerMask Of(int layer) { return LayerMask(1u << static_cast<unsigned>(layer & 31)); }
  constexpr bool Contains(int layer) const { return (value & (1u << static_cast<unsigned>(layer & 31))) != 0; }

  // Layer names: "Default" is 0, "Ignore Raycast" 2, "UI" 5; others are named by the game.
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

// Whether queries see trigger colliders. UseGlobal means Physics::queriesHitTriggers (true).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

}  // namespace engine
