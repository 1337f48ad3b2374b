/*
 * Removes the rows a screen has built and fills in a row's label and icon.
 */
#include "game/core/template_rows.h"

#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace palmgrove {

void DestroyRows(std::vector<Ref<GameObject>>& rows) {
  for (const Ref<GameObject>& row : rows) {
    // A row may be gone already; its reference is then empty.
    if (row) Destroy(row.get());
  }
  rows.clear();
}

void SetChildText(GameObject& row, std::string_view childName, const std::string& text) {
  Transform* child = row.transform().Find(childName);
  Text* label = child ? child->gameObject().GetComponent<Text>() : nullptr;
  if (label) label->text = text;
}

void SetChildIcon(GameObject& row, const std::string& sprite) {
  Transform* child = row.transform().Find("Icon");
  Image* icon = child ? child->gameObject().GetComponent<Image>() : nullptr;
  if (!icon) return;
  icon->sprite = sprite;
  // Set both ways, so an icon hidden earlier comes back once it gets a sprite.
  icon->SetEnabled(!sprite.empty());
}

}  // namespace palmgrove
