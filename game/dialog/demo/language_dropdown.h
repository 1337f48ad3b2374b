#pragma once
// A demonstration: the language choice, which says that there is no localization.

#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove::Parlivox::Demo::Scripts {

class LanguageDropdown : public Behaviour {
 public:
  Ref<Dropdown> _languageDropdown;

  void Start() override;
};

}  // namespace palmgrove::Parlivox::Demo::Scripts
