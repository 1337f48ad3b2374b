#pragma once
// One motivational line, picked at random, in a text label: on the component's first frame and
// whenever the scene asks for another.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class MotivasiSawit : public Behaviour {
 public:
  Ref<Text> textUI;
  std::vector<std::string> quotes = DefaultQuotes();

  void Start() override;
  // Shows a new random line in straight double quotes; nothing without a label.
  void RefreshQuote();

  // The 102 lines the game ships with.
  static const std::vector<std::string>& DefaultQuotes();
};

}  // namespace palmgrove
