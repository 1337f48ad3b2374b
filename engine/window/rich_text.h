#pragma once
// Rich text as the labels carry it: "<size=80%>", "<size=30>", "<color=#RRGGBB(AA)>",
// "<b>", "<i>" and their closing tags. Size and colour are honoured; any other tag is dropped,
// as the label's plain text drops it.

#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct TextRun {
  std::string text;
  float size = 1;               // multiple of the label's font size
  std::optional<Color> colour;  // the label's colour when empty
};

// Splits a label's text into runs. With `rich` off the tags are plain text. At most
// `maxVisible` characters (code points, tags not counted) are kept; -1 keeps all.
std::vector<TextRun> ParseRichText(const std::string& text, bool rich, int maxVisible, float baseSize);

}  // namespace engine
