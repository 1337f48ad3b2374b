#pragma once
// Screens that build rows (slots, buttons, cards) from a template: the rows they made, destroyed
// together on every rebuild, and the labels and icon of a row found by their child names. A
// child that is missing is skipped.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "game/engine_aliases.h"

namespace palmgrove {

// Destroys every row still there and forgets them all.
void DestroyRows(std::vector<Ref<GameObject>>& rows);
// Writes `text` into the label of the row's child `childName`.
void SetChildText(GameObject& row, std::string_view childName, const std::string& text);
// Shows `sprite` on the image of the row's child "Icon", hidden when there is no sprite.
void SetChildIcon(GameObject& row, const std::string& sprite);

}  // namespace palmgrove
