/*
 * Splits label text into runs of equal size and colour. ParseRichText walks the bytes, ApplyTag
 * pushes or pops the size and colour stacks at each tag, and a character takes whatever is on top
 * of both. Separate stacks let the two kinds of tag overlap without being properly nested.
 */
#include "engine/window/rich_text.h"

#include <charconv>
#include <string_view>

namespace engine {

namespace {

// In UTF-8 the bytes after a character's first have the form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::optional<float> ParseNumber(std::string_view s) {
  float v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string must be a number from 0 to 10000; writing the test as !(v >= 0) also turns
  // away NaN.
  if (ec != std::errc() || p != s.data() + s.size() || !(v >= 0) || v > 10000) return std::nullopt;
  return v;
}

std::optional<Color> ParseColour(std::string_view s) {
  if (!s.empty() && s.front() == '"' && s.size() >= 2 && s.back() == '"') s = s.substr(1, s.size() - 2);
  if (s.empty() || s.front() != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
  unsigned value = 0;
  const auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  // Six digits get full alpha: #FF8000 becomes FF8000FF, so both forms unpack alike.
  if (s.size() == 7) value = (value << 8) | 0xFFu;
  auto byte = [&](int shift) { return static_cast<float>((value >> shift) & 0xFFu) / 255.0f; };
  return Color(byte(24), byte(16), byte(8), byte(0));
}

struct State {
  float size;
  std::optional<Color> colour;
};

// Applies one tag's text (between < and >); false when it is no tag the labels know.
bool ApplyTag(std::string_view tag, std::vector<State>& sizes, std::vector<State>& colours, float baseSize) {
  if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") return true;
  if (tag == "/size") {
    // The bottom entry is the label's own style and stays, so a stray closing tag is harmless.
    if (sizes.size() > 1) sizes.pop_back();
    return true;
  }
  if (tag == "/color") {
    if (colours.size() > 1) colours.pop_back();
    return true;
  }
  if (tag.starts_with("size=")) {
    std::string_view v = tag.substr(5);
    const bool percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    const auto n = ParseNumber(v);
    if (!n) return false;
    // Sizes are kept relative to the label: 80% gives 0.8, and 30 on a base of 20 gives 1.5.
    // Without a positive base an absolute size counts as 1.
    const float size = percent ? *n / 100.0f : (baseSize > 0 ? *n / baseSize : 1.0f);
    sizes.push_back({size, std::nullopt});
    return true;
  }
  if (tag.starts_with("color=")) {
    const auto c = ParseColour(tag.substr(6));
    if (!c) return false;
    colours.push_back({1, c});
    return true;
  }
  return false;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, bool rich, int maxVisible, float baseSize) {
  std::vector<TextRun> runs;
  std::vector<State> sizes{{1, std::nullopt}};
  std::vector<State> colours{{1, std::nullopt}};
  int shown = 0;
  auto append = [&](char c) {
    TextRun& last = runs.empty() ? runs.emplace_back() : runs.back();
    const float size = sizes.back().size;
    const auto& colour = colours.back().colour;
    const bool sameColour = last.colour.has_value() == colour.has_value() && (!colour || *last.colour == *colour);
    // A run without text is reused, so tags with nothing between them leave no empty run.
    if (!last.text.empty() && (last.size != size || !sameColour)) {
      runs.push_back({});
    }
    TextRun& run = runs.back();
    run.size = size;
    run.colour = colour;
    run.text += c;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (rich && text[i] == '<') {
      const std::size_t close = text.find('>', i);
      // Any complete tag is markup, as the label's plain text counts it; unknown ones do nothing.
      if (close != std::string::npos) {
        ApplyTag(std::string_view(text).substr(i + 1, close - i - 1), sizes, colours, baseSize);
        i = close;
        continue;
      }
    }
    // Only first bytes count, and the limit is tested before one is added, so a multi-byte
    // character is never cut in half.
    if (!IsContinuation(text[i])) {
      if (maxVisible >= 0 && shown >= maxVisible) break;
      ++shown;
    }
    append(text[i]);
  }
  return runs;
}

}  // namespace engine
