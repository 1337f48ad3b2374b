#pragma once
// The sentence on screen: "name : text" in one label whose visible-character limit first shows
// the name and separator, then reveals the sentence one character per typed character; and the
// speaker's portrait, hidden by its alpha when the sentence has none.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/files/resources.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove::Quillmoor {

class SentencePanel : public Behaviour {
 public:
  Ref<Text> _dialogText;
  Ref<Image> _dialogCharacterImage;

  void Setup(const std::string& characterName, const std::string& text, const engine::SpriteRef& portrait);
  void IncreaseMaxVisibleCharacters();
  // Shows the whole stored text (or `text`, when nothing is stored).
  void ShowFullDialogText(const std::string& text);
  void ResetDialogText();

  const std::string& CurrentFullText() const { return _currentFullText; }
  int NamePrefixLength() const { return _namePrefixLength; }

 private:
  std::string _currentFullText;
  int _namePrefixLength = 0;
};

}  // namespace palmgrove::Quillmoor
