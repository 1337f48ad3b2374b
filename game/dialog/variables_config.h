#pragma once
// A set of dialog variables (a data asset). Names match exactly; every lookup takes the first
// variable of that name. Persistent variables live in the plain preference store under
// "V_" + name: Bool and Int as integers (a bool is true exactly when the integer is 1), Float as
// a float, String as a string.

#include <string>
#include <string_view>
#include <vector>

#include "game/dialog/variable.h"

namespace palmgrove::Quillmoor {

class VariablesConfig {
 public:
  static constexpr const char* kDefaultAssetName = "Variables Config";
  static constexpr const char* kPrefsPrefix = "V_";

  std::string name = kDefaultAssetName;

  const std::vector<Variable>& Variables() const { return _variables; }

  // Reads the stored entry of every persistent variable that has one into the slot of its type.
  void Initialize();
  // Stores every persistent variable, in list order.
  void Save();
  // Writes the entry of a persistent variable and flushes the store; nothing for the others.
  static void SaveVariable(const Variable& variable);

  // The first variable of that name, or null. The pointer holds until the list changes.
  Variable* GetVariable(std::string_view variableName);
  const Variable* GetVariable(std::string_view variableName) const;
  bool HasVariable(std::string_view variableName) const { return GetVariable(variableName) != nullptr; }
  // Appends the variable unless its name is empty or already present.
  void AddVariable(Variable variable);
  // Removes every variable of that name.
  void RemoveVariable(std::string_view variableName);

  // Every variable in list order, for changes in place (the handler's reset).
  std::vector<Variable>& MutableVariables() { return _variables; }

 private:
  std::vector<Variable> _variables;
};

}  // namespace palmgrove::Quillmoor
