/*
 * Tests a mixed list of keyboard keys and mouse buttons by asking the input system about the type
 * each entry holds; an empty list gives false.
 */
#include "game/dialog/dialog_key.h"

#include <algorithm>

#include "engine/input/input_system.h"

namespace palmgrove::Quillmoor {

bool AnyKeyWentDown(const DialogKeyList& keys) {
  return std::any_of(keys.begin(), keys.end(), [](const DialogKey& key) {
    if (const auto* k = std::get_if<engine::KeyCode>(&key)) return engine::Input::GetKeyDown(*k);
    return engine::Input::GetMouseButtonDown(static_cast<int>(std::get<engine::MouseButton>(key)));
  });
}

}  // namespace palmgrove::Quillmoor
