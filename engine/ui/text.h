#pragma once
// A text label. Rich-text size tags ("<size=80%>...</size>") are kept in the text and honoured
// when drawn; `maxVisibleCharacters` limits how many characters show (-1: all).

#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"

namespace engine {

// Centre: every line centred in the rectangle. TopLeft: lines from the top left corner, for text
// that grows as it is revealed.
enum class TextAlignment { Center, TopLeft };

class Text : public Behaviour {
 public:
  std::string text;
  float fontSize = 24;
  Color color = Color::white();
  bool richText = true;
  int maxVisibleCharacters = -1;
  TextAlignment alignment = TextAlignment::Center;

  // The text without rich-text tags, as a reader would see it.
  std::string PlainText() const;
  // Characters shown with the visible-character limit applied (tags not counted).
  std::string VisibleText() const;
};

}  // namespace engine
