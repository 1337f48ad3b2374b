#pragma once
// The keys that continue a dialog: keyboard keys and mouse buttons in one list.

#include <memory>
#include <variant>
#include <vector>

#include "engine/input/key_code.h"

namespace palmgrove::Quillmoor {

using DialogKey = std::variant<engine::KeyCode, engine::MouseButton>;
using DialogKeyList = std::vector<DialogKey>;
// Handed around as the very list object, as the runner keeps the list it is given.
using DialogKeyListRef = std::shared_ptr<DialogKeyList>;

// Whether any key of the list went down in this frame.
bool AnyKeyWentDown(const DialogKeyList& keys);

}  // namespace palmgrove::Quillmoor
