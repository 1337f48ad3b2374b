/*
 * Keeps the list of dialog variables and carries the persistent ones to and from the preference
 * store. Initialize overwrites values already in the list with stored ones, so it belongs before
 * changes that must survive; Save and SaveVariable go the other way. Both directions build the key
 * with KeyOf and choose the entry's kind by the variable's type, and the two switches must stay in
 * step.
 */
#include "game/dialog/variables_config.h"

#include <algorithm>

#include "engine/prefs/player_prefs.h"

namespace palmgrove::Quillmoor {

namespace {
// A variable named "coins" is stored under "V_coins". Renaming a variable changes its key, so the
// entry under the old name is no longer read.
std::string KeyOf(const Variable& v) { return VariablesConfig::kPrefsPrefix + v.Name(); }
}  // namespace

void VariablesConfig::Initialize() {
  for (Variable& v : _variables) {
    if (!v.SaveToPrefs()) continue;
    const std::string key = KeyOf(v);
    // Without an entry the variable keeps the value it has in the list.
    if (!engine::PlayerPrefs::HasKey(key)) continue;
    // An entry of another kind than the type wants reads as the value already held.
    switch (v.Type()) {
      case VariableType::Bool:
        // The bool travels as 1 or 0, the held value included when it serves as the default; a
        // stored 2 reads as false.
        v.SetValue(engine::PlayerPrefs::GetInt(key, v.GetBoolValue() ? 1 : 0) == 1);
        break;
      case VariableType::Int:
        v.SetValue(engine::PlayerPrefs::GetInt(key, v.GetIntValue()));
        break;
      case VariableType::Float:
        v.SetValue(engine::PlayerPrefs::GetFloat(key, v.GetFloatValue()));
        break;
      case VariableType::String:
        v.SetValue(engine::PlayerPrefs::GetString(key, v.GetStringValue()));
        break;
    }
  }
}

void VariablesConfig::Save() {
  for (const Variable& v : _variables) {
    if (v.SaveToPrefs()) SaveVariable(v);
  }
}

void VariablesConfig::SaveVariable(const Variable& v) {
  // Save has already checked this, but the method is public and static and can be called with any
  // variable.
  if (!v.SaveToPrefs()) return;
  const std::string key = KeyOf(v);
  switch (v.Type()) {
    case VariableType::Bool:
      engine::PlayerPrefs::SetInt(key, v.GetBoolValue() ? 1 : 0);
      break;
    case VariableType::Int:
      engine::PlayerPrefs::SetInt(key, v.GetIntValue());
      break;
    case VariableType::Float:
      engine::PlayerPrefs::SetFloat(key, v.GetFloatValue());
      break;
    case VariableType::String:
      engine::PlayerPrefs::SetString(key, v.GetStringValue());
      break;
  }
  // Flushes once per variable, so Save with three persistent variables flushes three times.
  engine::PlayerPrefs::Save();
}

Variable* VariablesConfig::GetVariable(std::string_view variableName) {
  const auto it = std::find_if(_variables.begin(), _variables.end(),
                               [&](const Variable& v) { return v.Name() == variableName; });
  return it == _variables.end() ? nullptr : &*it;
}

const Variable* VariablesConfig::GetVariable(std::string_view variableName) const {
  // The other overload only searches, so casting const away modifies nothing and both share one
  // lookup rule.
  return const_cast<VariablesConfig*>(this)->GetVariable(variableName);
}

void VariablesConfig::AddVariable(Variable variable) {
  // An empty or duplicate name is dropped silently; the variable already in the list keeps its
  // value.
  if (variable.Name().empty() || HasVariable(variable.Name())) return;
  _variables.push_back(std::move(variable));
}

void VariablesConfig::RemoveVariable(std::string_view variableName) {
  std::erase_if(_variables, [&](const Variable& v) { return v.Name() == variableName; });
}

}  // namespace palmgrove::Quillmoor
