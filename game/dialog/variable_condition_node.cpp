/*
 * Decides a dialog branch by comparing a variable's current value with the target the node holds
 * for that variable's type. EvaluateCondition looks the variable up in the handler, picks the
 * target by type and passes both to a comparison helper; bools, floats and text each have their
 * own rule, and ints go straight to Compare. GetConditionDescription builds a readable form of the
 * same condition, but looks the variable up in the graph's config, so it needs no handler.
 */
#include "game/dialog/variable_condition_node.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/text/format.h"
#include "engine/text/utf16.h"
#include "game/dialog/dialog_node_graph.h"
#include "game/dialog/dialog_variables_handler.h"

namespace palmgrove::Quillmoor {

namespace {

// Ordered comparison of values that have an order.
template <class T>
bool Compare(ConditionType c, const T& v, const T& t) {
  switch (c) {
    case ConditionType::Greater:
      return v > t;
    case ConditionType::GreaterOrEqual:
      return v >= t;
    case ConditionType::Less:
      return v < t;
    case ConditionType::LessOrEqual:
      return v <= t;
    case ConditionType::Equal:
      return v == t;
    case ConditionType::NotEqual:
      return v != t;
  }
  // Reached for a condition outside the enumeration, which therefore never holds.
  return false;
}

bool CompareBool(ConditionType c, bool v, bool t) {
  if (c == ConditionType::Equal) return v == t;
  if (c == ConditionType::NotEqual) return v != t;
  return false;  // bools have no order
}

// The tolerance applies to Equal and NotEqual alone; the four ordered conditions compare exactly.
// With a NaN on either side NotEqual is true and the other conditions are false.
bool CompareFloat(ConditionType c, float v, float t) {
  if (c == ConditionType::Equal) return ApproximatelyEqual(v, t);
  if (c == ConditionType::NotEqual) return !ApproximatelyEqual(v, t);
  return Compare(c, v, t);
}

// Reduces two texts to one ordinal result and compares that with 0, so text supports all six
// conditions. For "apple" against "banana" the result is negative, and Less holds because it is
// below 0.
bool CompareText(ConditionType c, const std::string& v, const std::string& t) {
  return Compare(c, engine::Utf16::CompareOrdinal(v, t), 0);
}

const char* OperatorOf(ConditionType c) {
  switch (c) {
    case ConditionType::Equal:
      return "==";
    case ConditionType::NotEqual:
      return "!=";
    case ConditionType::Greater:
      return ">";
    case ConditionType::GreaterOrEqual:
      return ">=";
    case ConditionType::Less:
      return "<";
    case ConditionType::LessOrEqual:
      return "<=";
  }
  return "?";
}

}  // namespace

bool ApproximatelyEqual(float a, float b) {
  // The relative part grows with the operands: for 1000 and 1000.0005 it is about 0.001, so they
  // count as equal. The second part keeps the tolerance above 0 when both are 0, where the strict
  // comparison below would otherwise fail for 0 against 0.
  const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), engine::Mathf::Epsilon * 8.0f);
  return std::fabs(b - a) < tolerance;
}

// Each failed precondition logs a warning and returns false, so the caller cannot tell it from a
// condition that was evaluated and did not hold.
bool VariableConditionNode::EvaluateCondition(const DialogVariablesHandler* handler) const {
  if (_variableName.empty()) {
    engine::Log::Warning("Variable name is empty in VariableConditionNode");
    return false;
  }
  if (!handler) {
    engine::Log::Warning("Variables handler is null");
    return false;
  }
  const Variable* v = handler->GetVariable(_variableName);
  if (!v) {
    engine::Log::Warning("Variable '" + _variableName + "' not found");
    return false;
  }
  // The variable's current type picks the target, so changing that type makes the node compare
  // against another of its four target fields.
  switch (v->Type()) {
    case VariableType::Bool:
      return CompareBool(_conditionType, v->GetBoolValue(), _boolTargetValue);
    case VariableType::Int:
      return Compare(_conditionType, v->GetIntValue(), _intTargetValue);
    case VariableType::Float:
      return CompareFloat(_conditionType, v->GetFloatValue(), _floatTargetValue);
    case VariableType::String:
      return CompareText(_conditionType, v->GetStringValue(), _stringTargetValue);
  }
  engine::Log::Warning(engine::FormatInvariant("Unsupported variable type: {0}", static_cast<int>(v->Type())));
  return false;
}

std::string VariableConditionNode::GetConditionDescription() const {
  if (_variableName.empty()) return "No variable selected";
  // The locked pointer is held to the end of the method, which keeps the graph alive while v
  // points into its config.
  const auto graph = NodeGraph.lock();
  if (!graph || !graph->VariablesConfig) return "No variables config";
  const Variable* v = graph->VariablesConfig->GetVariable(_variableName);
  if (!v) return "Variable '" + _variableName + "' not found";
  // Stays in the text when the type matches no case below.
  std::string target = "?";
  switch (v->Type()) {
    case VariableType::Bool:
      target = BoolText(_boolTargetValue);
      break;
    case VariableType::Int:
      target = std::to_string(_intTargetValue);
      break;
    case VariableType::Float:
      // Two decimals are for display only: a target of 0.001 reads as 0.00 here, while
      // EvaluateCondition uses the full value.
      target = engine::Format("{0:F2}", _floatTargetValue);
      break;
    case VariableType::String:
      target = "\"" + _stringTargetValue + "\"";
      break;
  }
  return _variableName + " " + OperatorOf(_conditionType) + " " + target;
}

}  // namespace palmgrove::Quillmoor
