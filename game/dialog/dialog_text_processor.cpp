/*
 * Replaces variable placeholders in dialog text with current values. FindPlaceholders is the one
 * scanner behind it all: ProcessText, ContainsVariables and GetReferencedVariables work from the
 * ranges and names it returns, so they agree on what counts as a placeholder.
 */
#include "game/dialog/dialog_text_processor.h"

#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/dialog/dialog_types.h"
#include "game/dialog/dialog_variables_handler.h"

namespace palmgrove::Quillmoor {

const std::regex& DialogTextProcessor::VariablePattern() {
  // Group 1 is the name. A change to this pattern must be made in FindPlaceholders too, which
  // repeats its rules by hand.
  static const std::regex pattern(R"(\{([a-zA-Z0-9_]+)(?::[^}]+)?\})");
  return pattern;
}

namespace {
// Spelled out as ASCII ranges to match the pattern's character class whatever the locale.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

std::vector<DialogTextProcessor::Placeholder> DialogTextProcessor::FindPlaceholders(const std::string& text) {
  std::vector<Placeholder> found;
  std::size_t i = text.find('{');
  while (i != std::string::npos) {
    std::size_t j = i + 1;
    while (j < text.size() && IsNameChar(text[j])) ++j;
    std::size_t end = std::string::npos;
    // The name needs at least one character, so "{}" and "{:N0}" are left as text.
    if (j > i + 1 && j < text.size()) {
      if (text[j] == '}') {
        end = j + 1;
      } else if (text[j] == ':') {
        // A format part: at least one character, then the first closing brace.
        const std::size_t close = text.find('}', j + 1);
        if (close != std::string::npos && close > j + 1) end = close + 1;
      }
    }
    if (end == std::string::npos) {
      // Resumes just after the failed brace, not after the scanned name: in "{a{b}" the brace at 0
      // fails, and the one at 2 still yields "b".
      i = text.find('{', i + 1);
      continue;
    }
    found.push_back(Placeholder{i, end, text.substr(i + 1, j - i - 1)});
    i = text.find('{', end);
  }
  return found;
}

std::string DialogTextProcessor::ProcessText(const std::string& text, const DialogVariablesHandler* handler) {
  if (text.empty() || !handler) {
    engine::Log::Warning(engine::FormatInvariant(
        "ProcessText called with null text or handler. Text: '{0}', Handler null: {1}", text, handler == nullptr));
    return text;
  }
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (const Placeholder& p : FindPlaceholders(text)) {
    // Copies the plain text between placeholders. For "Hi {a}!" the range is 3 to 6: "Hi " is
    // copied, the value added, and "!" follows after the loop.
    out.append(text, copied, p.begin - copied);
    out += GetVariableValueAsString(p.name, {}, *handler);
    copied = p.end;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

std::string DialogTextProcessor::GetVariableValueAsString(const std::string& name, const std::string& /*format*/,
                                                          const DialogVariablesHandler& handler) {
  if (const Variable* v = handler.GetVariable(name)) return v->GetValueAsString();
  engine::Log::Warning("Variable '" + name + "' not found in dialog text");
  // The marker keeps the missing name visible in the shown text.
  return "{?" + name + "}";
}

bool DialogTextProcessor::ContainsVariables(const std::string& text) { return !FindPlaceholders(text).empty(); }

std::vector<std::string> DialogTextProcessor::GetReferencedVariables(const std::string& text) {
  std::vector<std::string> names;
  for (Placeholder& p : FindPlaceholders(text)) names.push_back(std::move(p.name));
  return names;
}

}  // namespace palmgrove::Quillmoor
