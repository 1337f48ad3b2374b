#pragma once
// Fills placeholders in dialog texts: a variable name of ASCII letters, digits and underscores
// between braces ("{coins}"), optionally with a format part after a colon that is accepted and
// ignored ("{coins:N0}"). One pass, left to right; what is put in is not scanned again.

#include <regex>
#include <string>
#include <vector>

namespace palmgrove::Quillmoor {

class DialogVariablesHandler;

class DialogTextProcessor {
 public:
  // The placeholder pattern, compiled once for the run. The processor itself finds placeholders
  // with a scanner of the same result, which needs no stack for long texts.
  static const std::regex& VariablePattern();

  struct Placeholder {
    std::size_t begin = 0, end = 0;  // byte range of the whole placeholder
    std::string name;
  };
  // Every placeholder, left to right, as a search with VariablePattern finds them.
  static std::vector<Placeholder> FindPlaceholders(const std::string& text);

  // The text with every placeholder replaced by its variable's value, "{?name}" for a name the
  // dialog has no variable of. Empty text or no handler: a warning and the text unchanged.
  static std::string ProcessText(const std::string& text, const DialogVariablesHandler* handler);
  // One placeholder's replacement; the format is ignored.
  static std::string GetVariableValueAsString(const std::string& name, const std::string& format,
                                              const DialogVariablesHandler& handler);
  static bool ContainsVariables(const std::string& text);
  // The names of all placeholders in order of appearance, repeats included.
  static std::vector<std::string> GetReferencedVariables(const std::string& text);
};

}  // namespace palmgrove::Quillmoor
