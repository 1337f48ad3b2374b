/*
 * Derives what a reader sees in two stages: tags are stripped first, then the rest is cut to the
 * limit, so tags never use it up.
 */
#include "engine/ui/text.h"

namespace engine {

namespace {
// Counts UTF-8 code points, so the limit never cuts a character in half.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string Text::PlainText() const {
  if (!richText) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Everything from here to the next '>' goes, known tag or not: a<b>c becomes ac. A '<' with no
    // '>' after it is kept.
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string Text::VisibleText() const {
  const std::string plain = PlainText();
  if (maxVisibleCharacters < 0) return plain;
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (!IsContinuation(plain[i])) {
      // Tested only where a character starts, so the last one shown still gets its continuation
      // bytes.
      if (shown == maxVisibleCharacters) break;
      ++shown;
    }
    out += plain[i];
  }
  return out;
}

}  // namespace engine
