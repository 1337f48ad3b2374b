/*
 * Replaces the dropdown's options with a single notice and locks it; the warning is logged even
 * when no dropdown is assigned.
 */
#include "game/dialog/demo/language_dropdown.h"

#include "engine/log/log.h"

namespace palmgrove::Parlivox::Demo::Scripts {

void LanguageDropdown::Start() {
  if (Dropdown* dropdown = _languageDropdown.get()) {
    dropdown->ClearOptions();
    dropdown->AddOptions({"Localization not available"});
    dropdown->interactable = false;
  }
  Log::Warning("Localization package is not available. Language dropdown will not function.");
}

}  // namespace palmgrove::Parlivox::Demo::Scripts
