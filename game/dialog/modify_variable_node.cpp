/*
 * Applies one authored change to a variable of the owning graph, and can put that change into
 * words. Both paths find the variable by name through the weak link to the graph. The variable's
 * type decides which of the node's operands counts, then the modification type picks the
 * operation. Saving and announcing are left to DialogVariablesHandler, which runs the node.
 */
#include "game/dialog/modify_variable_node.h"

#include "engine/log/log.h"
#include "game/dialog/dialog_node_graph.h"

namespace palmgrove::Quillmoor {

namespace {

// Every occurrence of `part`, left to right and not overlapping, taken out of `text`.
std::string WithoutEvery(const std::string& text, const std::string& part) {
  // An empty part would match at the same position again and again, and the loop would not end.
  if (part.empty()) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  // "banana" without "an" copies "b", skips two matches and adds the last "a", giving "ba". The
  // result isn't scanned again, so "aabb" without "ab" leaves "ab".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, from)) {
    out.append(text, from, at - from);
    from = at + part.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

// 32-bit arithmetic that wraps around instead of overflowing.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  // Signed overflow is undefined, unsigned is not: 2147483647 plus 1 comes out as -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t WrappingSubtract(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

// Gives null when the name, graph, set or variable is missing. The description passes false for
// `warn`, so asking for it logs nothing.
Variable* ModifyVariableNode::TargetVariable(bool warn) const {
  if (_variableName.empty()) {
    if (warn) engine::Log::Warning("Variable name is empty in ModifyVariableNode");
    return nullptr;
  }
  // The lock keeps the graph alive during the lookup only; afterwards the raw pointer relies on
  // another owner of the set.
  const auto graph = NodeGraph.lock();
  if (!graph || !graph->VariablesConfig) {
    if (warn) engine::Log::Warning("No VariablesConfig found in DialogNodeGraph");
    return nullptr;
  }
  Variable* variable = graph->VariablesConfig->GetVariable(_variableName);
  if (!variable && warn) engine::Log::Warning("Variable '" + _variableName + "' not found in VariablesConfig");
  return variable;
}

void ModifyVariableNode::ExecuteModification() const {
  Variable* v = TargetVariable(true);
  if (!v) return;
  const ModificationType m = _modifyType;
  switch (v->Type()) {
    case VariableType::Bool:
      // Only Toggle reads the current value. Increase and Decrease act as Set on a bool.
      v->SetValue(m == ModificationType::Toggle ? !v->GetBoolValue() : _boolValue);
      break;
    case VariableType::Int:
      if (m == ModificationType::Increase) {
        v->SetValue(WrappingAdd(v->GetIntValue(), _intValue));
      } else if (m == ModificationType::Decrease) {
        v->SetValue(WrappingSubtract(v->GetIntValue(), _intValue));
      } else {
        // Toggle lands here together with Set; the Float and String cases do the same.
        v->SetValue(_intValue);
      }
      break;
    case VariableType::Float:
      if (m == ModificationType::Increase) {
        v->SetValue(v->GetFloatValue() + _floatValue);
      } else if (m == ModificationType::Decrease) {
        v->SetValue(v->GetFloatValue() - _floatValue);
      } else {
        v->SetValue(_floatValue);
      }
      break;
    case VariableType::String:
      if (m == ModificationType::Increase) {
        v->SetValue(v->GetStringValue() + _stringValue);
      } else if (m == ModificationType::Decrease) {
        // Decrease on text removes the operand wherever it occurs: "red key" less "red " is "key".
        // An empty operand changes nothing.
        v->SetValue(WithoutEvery(v->GetStringValue(), _stringValue));
      } else {
        v->SetValue(_stringValue);
      }
      break;
  }
}

std::string ModifyVariableNode::GetModificationDescription() const {
  // Stays when the variable can't be found, so an increase then reads "Increased by null".
  std::string value = "null";
  if (const Variable* v = TargetVariable(false)) {
    switch (v->Type()) {
      case VariableType::Bool:
        value = BoolText(_boolValue);
        break;
      case VariableType::Int:
        value = std::to_string(_intValue);
        break;
      case VariableType::Float:
        value = FloatText(_floatValue);
        break;
      case VariableType::String:
        value = "\"" + _stringValue + "\"";
        break;
      default:
        value = "unknown";
        break;
    }
  }
  switch (_modifyType) {
    case ModificationType::Set:
      return "Set to " + value;
    case ModificationType::Increase:
      return "Increased by " + value;
    case ModificationType::Decrease:
      return "Decreased by " + value;
    case ModificationType::Toggle:
      return "Toggled";
  }
  // Reached when _modifyType holds a number outside the four named values, which the enum's fixed
  // underlying type permits.
  return "Modified";
}

}  // namespace palmgrove::Quillmoor
