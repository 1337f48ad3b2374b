#pragma once
// What a pointer click reaches. A click goes to an object only while it is active in the
// hierarchy; each target then applies its own rule (a button must be interactable).

#include <string_view>

namespace engine {

class PointerClickTarget {
 public:
  virtual ~PointerClickTarget() = default;
  // Returns whether the click was taken.
  virtual bool OnPointerClick() = 0;
};

// Clicks the first active object of that name that has a click target, as a pointer would.
bool ClickObjectByName(std::string_view name);
// Chooses the option `value` of the first active dropdown of that name, or sets the first active
// slider of that name to `value`, as a player would (interactable widgets only).
bool SetWidgetValueByName(std::string_view name, float value);

}  // namespace engine
