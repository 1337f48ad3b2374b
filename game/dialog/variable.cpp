/*
 * Stores and reads a variable through the one slot its type selects: a DialogValue is converted on
 * the way in, and GetValueAsString takes what GetValue found and turns it into text on the way
 * out.
 */
#include "game/dialog/variable.h"

namespace palmgrove::Quillmoor {

void Variable::SetValue(const DialogValue& value) {
  switch (_type) {
    case VariableType::Bool:
      _boolValue = ToBool(value);
      break;
    case VariableType::Int:
      _intValue = ToInt(value);
      break;
    case VariableType::Float:
      _floatValue = ToFloat(value);
      break;
    case VariableType::String:
      _stringValue = ToText(value);
      break;
  }
}

std::optional<DialogValue> Variable::GetValue() const {
  switch (_type) {
    case VariableType::Bool:
      return DialogValue(_boolValue);
    case VariableType::Int:
      return DialogValue(_intValue);
    case VariableType::Float:
      return DialogValue(_floatValue);
    case VariableType::String:
      return DialogValue(_stringValue);
  }
  // Reached when _type holds a number outside the four enumerators; SetValue matches no case then
  // either and stores nothing.
  return std::nullopt;
}

std::string Variable::GetValueAsString() const {
  const std::optional<DialogValue> value = GetValue();
  return value ? ToText(*value) : std::string();
}

}  // namespace palmgrove::Quillmoor
