/*
 * Puts a sentence into a label whole and then moves just the visible limit. Setup comes first,
 * single steps or a jump to the end follow, and a reset clears the stored text.
 */
#include "game/dialog/sentence_panel.h"

#include "engine/text/utf16.h"

namespace palmgrove::Quillmoor {

namespace {
// Counts UTF-16 units, since bytes would overcount text outside ASCII.
int LengthOf(const std::string& text) { return static_cast<int>(engine::Utf16::Length(text)); }
}  // namespace

void SentencePanel::Setup(const std::string& characterName, const std::string& text,
                          const engine::SpriteRef& portrait) {
  if (!characterName.empty()) {
    const std::string prefix = characterName + " : ";
    _currentFullText = prefix + text;
    // For "Ana" the prefix is "Ana : ", so the limit starts at 6.
    _namePrefixLength = LengthOf(prefix);
  } else {
    _currentFullText = text;
    _namePrefixLength = 0;
  }
  if (Text* label = _dialogText.get()) {
    label->text = _currentFullText;
    label->maxVisibleCharacters = _namePrefixLength;
  }
  if (Image* image = _dialogCharacterImage.get()) {
    if (!portrait) {
      // The previous sprite stays assigned; alpha alone hides it.
      image->color.a = 0;
    } else {
      image->color.a = 255;  // as the platform's byte alpha; drawn fully opaque
      image->sprite = portrait->name;
    }
  }
}

void SentencePanel::IncreaseMaxVisibleCharacters() {
  if (Text* label = _dialogText.get()) ++label->maxVisibleCharacters;
}

void SentencePanel::ShowFullDialogText(const std::string& text) {
  if (_currentFullText.empty()) {
    _currentFullText = text;
    if (Text* label = _dialogText.get()) label->text = text;
  }
  if (Text* label = _dialogText.get()) label->maxVisibleCharacters = LengthOf(_currentFullText);
}

void SentencePanel::ResetDialogText() {
  // The label keeps its text but shows none of it.
  if (Text* label = _dialogText.get()) label->maxVisibleCharacters = 0;
  _currentFullText.clear();
  _namePrefixLength = 0;
}

}  // namespace palmgrove::Quillmoor
