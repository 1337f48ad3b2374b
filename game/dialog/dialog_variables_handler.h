#pragma once
// The variables of one running dialog: it works on the graph's own set (not a copy), reads the
// stored values of its persistent variables when made, and tells listeners about every change.

#include <memory>
#include <string>
#include <string_view>

#include "engine/events/event.h"
#include "game/dialog/dialog_types.h"
#include "game/dialog/variables_config.h"

namespace palmgrove::Quillmoor {

class ModifyVariableNode;

class DialogVariablesHandler {
 public:
  explicit DialogVariablesHandler(std::shared_ptr<::palmgrove::Quillmoor::VariablesConfig> set);

  engine::Event<const std::string&> VariableChanged;
  engine::Event<const ModifyVariableNode&> VariableModified;

  const std::shared_ptr<::palmgrove::Quillmoor::VariablesConfig>& VariablesConfig() const { return _variablesConfig; }
  void LoadVariables();
  void UpdateVariablesConfig(std::shared_ptr<::palmgrove::Quillmoor::VariablesConfig> set);

  bool HasVariable(std::string_view name) const;
  Variable* GetVariable(std::string_view name);
  const Variable* GetVariable(std::string_view name) const;

  // The variable's value converted to T; the zero value (with a warning) without a set or such a
  // variable.
  template <class T>
  T GetVariableValue(std::string_view name) const;
  // Converts the value to the variable's type, stores a persistent variable, and raises
  // VariableChanged.
  void SetVariableValue(std::string_view name, const DialogValue& value);
  // Stores the value only when its kind matches the variable's type; silently nothing otherwise.
  void SetVariableValueDirect(std::string_view name, bool value);
  void SetVariableValueDirect(std::string_view name, std::int32_t value);
  void SetVariableValueDirect(std::string_view name, float value);
  void SetVariableValueDirect(std::string_view name, const std::string& value);

  // Runs a modify node on its graph's set, then raises VariableChanged and VariableModified.
  void ExecuteModifyVariableNode(const ModifyVariableNode* node);
  void SaveAllPersistentVariables();
  // Every variable back to its type's zero value (stored when persistent).
  void ResetAllVariables();

 private:
  // The named variable, or null with the lookup's warning.
  const Variable* FindForRead(std::string_view name) const;
  void StoreDirect(std::string_view name, VariableType type, const DialogValue& value);

  std::shared_ptr<::palmgrove::Quillmoor::VariablesConfig> _variablesConfig;
};

template <class T>
T DialogVariablesHandler::GetVariableValue(std::string_view name) const {
  const Variable* v = FindForRead(name);
  return v ? v->GetValue<T>() : T{};
}

}  // namespace palmgrove::Quillmoor
