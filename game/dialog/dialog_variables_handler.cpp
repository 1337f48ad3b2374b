/*
 * Looks up, changes, stores and announces the variables of a set shared with its other owners. A
 * write changes the value in memory, saves it, then raises VariableChanged, so a listener that
 * reads the variable finds the new value. The set may be null; the methods then return early, some
 * with a warning.
 */
#include "game/dialog/dialog_variables_handler.h"

#include "engine/log/log.h"
#include "game/dialog/modify_variable_node.h"

namespace palmgrove::Quillmoor {

DialogVariablesHandler::DialogVariablesHandler(std::shared_ptr<::palmgrove::Quillmoor::VariablesConfig> set)
    : _variablesConfig(std::move(set)) {
  LoadVariables();
}

void DialogVariablesHandler::LoadVariables() {
  if (_variablesConfig) _variablesConfig->Initialize();
}

// A null set is allowed and leaves the handler without variables. The swap neither saves the old
// set nor raises VariableChanged.
void DialogVariablesHandler::UpdateVariablesConfig(std::shared_ptr<::palmgrove::Quillmoor::VariablesConfig> set) {
  _variablesConfig = std::move(set);
  if (_variablesConfig) LoadVariables();
}

bool DialogVariablesHandler::HasVariable(std::string_view name) const {
  return _variablesConfig && _variablesConfig->HasVariable(name);
}

// A quiet lookup, without the warnings of FindForRead. A value changed through the returned
// pointer is neither saved nor announced by this class.
Variable* DialogVariablesHandler::GetVariable(std::string_view name) {
  return _variablesConfig ? _variablesConfig->GetVariable(name) : nullptr;
}

const Variable* DialogVariablesHandler::GetVariable(std::string_view name) const {
  return _variablesConfig ? _variablesConfig->GetVariable(name) : nullptr;
}

const Variable* DialogVariablesHandler::FindForRead(std::string_view name) const {
  if (!_variablesConfig) {
    engine::Log::Warning("VariablesConfig is null");
    return nullptr;
  }
  const Variable* v = _variablesConfig->GetVariable(name);
  if (!v) engine::Log::Warning("Variable '" + std::string(name) + "' not found");
  return v;
}

void DialogVariablesHandler::SetVariableValue(std::string_view name, const DialogValue& value) {
  // Called for its warnings and as a guard: once it passes, the set and the variable exist, so the
  // second lookup, needed for a non-const pointer, is used without a null test.
  if (!FindForRead(name)) return;
  Variable* v = _variablesConfig->GetVariable(name);
  v->SetValue(value);
  VariablesConfig::SaveVariable(*v);
  // Comes last because a listener may change the list and leave v dangling. The name is copied
  // first, so the event doesn't depend on the caller's view.
  VariableChanged.Invoke(std::string(name));
}

void DialogVariablesHandler::StoreDirect(std::string_view name, VariableType type, const DialogValue& value) {
  Variable* v = GetVariable(name);
  // Kinds must match exactly: the integer 1 sent to a Float variable is dropped, where
  // SetVariableValue would convert it.
  if (!v || v->Type() != type) return;
  v->SetValue(value);
  VariablesConfig::SaveVariable(*v);
  VariableChanged.Invoke(std::string(name));
}

void DialogVariablesHandler::SetVariableValueDirect(std::string_view name, bool value) {
  StoreDirect(name, VariableType::Bool, value);
}
void DialogVariablesHandler::SetVariableValueDirect(std::string_view name, std::int32_t value) {
  StoreDirect(name, VariableType::Int, value);
}
void DialogVariablesHandler::SetVariableValueDirect(std::string_view name, float value) {
  StoreDirect(name, VariableType::Float, value);
}
void DialogVariablesHandler::SetVariableValueDirect(std::string_view name, const std::string& value) {
  StoreDirect(name, VariableType::String, value);
}

// The node writes to its own graph's set, while the checks and the save here use _variablesConfig.
// Both must be the same set for the save to store the new value.
void DialogVariablesHandler::ExecuteModifyVariableNode(const ModifyVariableNode* node) {
  if (!node) {
    engine::Log::Warning("ModifyVariableNode is null");
    return;
  }
  if (!_variablesConfig) {
    engine::Log::Warning("VariablesConfig is null");
    return;
  }
  // A reference into the node, so the node has to stay alive until both events have been raised.
  const std::string& name = node->VariableName();
  if (name.empty()) {
    engine::Log::Warning("Variable name is empty in ModifyVariableNode");
    return;
  }
  if (!_variablesConfig->HasVariable(name)) {
    engine::Log::Warning("Variable '" + name + "' not found");
    return;
  }
  node->ExecuteModification();
  // A changed persistent variable is stored at once, so the change outlives a restart.
  if (const Variable* v = _variablesConfig->GetVariable(name)) VariablesConfig::SaveVariable(*v);
  VariableChanged.Invoke(name);
  VariableModified.Invoke(*node);
}

// Stores the values as they are in memory and raises no event.
void DialogVariablesHandler::SaveAllPersistentVariables() {
  if (_variablesConfig) _variablesConfig->Save();
}

void DialogVariablesHandler::ResetAllVariables() {
  if (!_variablesConfig) return;
  // By index: a listener of VariableChanged may change the list.
  for (std::size_t i = 0; i < _variablesConfig->MutableVariables().size(); ++i) {
    // Fetched anew on each pass and not used after the event, since a change to the list may move
    // its elements.
    Variable& v = _variablesConfig->MutableVariables()[i];
    switch (v.Type()) {
      case VariableType::Bool:
        v.SetValue(false);
        break;
      case VariableType::Int:
        v.SetValue(std::int32_t{0});
        break;
      case VariableType::Float:
        v.SetValue(0.0f);
        break;
      case VariableType::String:
        v.SetValue(std::string());
        break;
    }
    // Saved and announced one at a time: a listener called for the second variable finds the first
    // already zero and the third still at its old value.
    VariablesConfig::SaveVariable(v);
    VariableChanged.Invoke(std::string(v.Name()));
  }
  engine::Log::Info("All variables reset to defaults");
}

}  // namespace palmgrove::Quillmoor
