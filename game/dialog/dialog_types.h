#pragma once
// The dialog package's enumerations and the one value type its variables hold.

#include <cstdint>
#include <string>
#include <variant>

namespace palmgrove::Quillmoor {

enum class VariableType : std::int32_t { Bool = 0, Int = 1, Float = 2, String = 3 };
enum class ModificationType : std::int32_t { Set = 0, Increase = 1, Decrease = 2, Toggle = 3 };
enum class ConditionType : std::int32_t {
  Equal = 0,
  NotEqual = 1,
  Greater = 2,
  GreaterOrEqual = 3,
  Less = 4,
  LessOrEqual = 5
};

// A value of one of the four variable types: what game code hands to a variable and reads back.
using DialogValue = std::variant<bool, std::int32_t, float, std::string>;

// The standard conversions between the four kinds. A text that does not read as the wanted kind
// gives its zero value (false, 0, 0.0): a dialog never stops on a bad value. A float reads from
// text with a decimal point or, as the game writes floats, a decimal comma.
bool ToBool(const DialogValue& value);
std::int32_t ToInt(const DialogValue& value);
float ToFloat(const DialogValue& value);
std::string ToText(const DialogValue& value);

// A value's text form: bool as "True" or "False", floats in the game's default number form
// (shortest exact digits, decimal comma: "2,5"), text as is.
std::string BoolText(bool value);
std::string FloatText(float value);

}  // namespace palmgrove::Quillmoor
