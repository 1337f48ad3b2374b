#pragma once
// One typed dialog variable: a name, its type, whether it is kept in the preference store, and
// a value slot per type. Only the slot of its type is its value; the others keep what they hold.

#include <cstdint>
#include <optional>
#include <string>

#include "game/dialog/dialog_types.h"

namespace palmgrove::Quillmoor {

class Variable {
 public:
  Variable() = default;
  Variable(std::string name, VariableType type, bool saveToPrefs)
      : _name(std::move(name)), _type(type), _saveToPrefs(saveToPrefs) {}

  const std::string& Name() const { return _name; }
  VariableType Type() const { return _type; }
  bool SaveToPrefs() const { return _saveToPrefs; }
  void SetName(std::string name) { _name = std::move(name); }
  void SetType(VariableType type) { _type = type; }
  void SetSaveToPrefs(bool save) { _saveToPrefs = save; }

  bool GetBoolValue() const { return _boolValue; }
  std::int32_t GetIntValue() const { return _intValue; }
  float GetFloatValue() const { return _floatValue; }
  const std::string& GetStringValue() const { return _stringValue; }

  // Each writes its own slot, whatever the variable's type.
  void SetValue(bool value) { _boolValue = value; }
  void SetValue(std::int32_t value) { _intValue = value; }
  void SetValue(float value) { _floatValue = value; }
  void SetValue(const std::string& value) { _stringValue = value; }
  void SetValue(const char* value) { _stringValue = value ? value : ""; }
  // Converts the value to the variable's type and stores it in that slot.
  void SetValue(const DialogValue& value);

  // The value of the variable's type; none for a type outside the enumeration.
  std::optional<DialogValue> GetValue() const;
  // GetValue converted to T (bool, std::int32_t, float or std::string); the zero value when none.
  template <class T>
  T GetValue() const;
  // The text form of GetValue, or empty text when there is none.
  std::string GetValueAsString() const;

 private:
  std::string _name;
  VariableType _type = VariableType::Bool;
  bool _saveToPrefs = false;
  bool _boolValue = false;
  std::int32_t _intValue = 0;
  float _floatValue = 0;
  std::string _stringValue;  // "none" reads as empty text
};

template <class T>
T Variable::GetValue() const {
  const std::optional<DialogValue> value = GetValue();
  if (!value) return T{};
  if constexpr (std::is_same_v<T, bool>) {
    return ToBool(*value);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return ToInt(*value);
  } else if constexpr (std::is_same_v<T, float>) {
    return ToFloat(*value);
  } else {
    static_assert(std::is_same_v<T, std::string>, "a variable reads as bool, int, float or text");
    return ToText(*value);
  }
}

}  // namespace palmgrove::Quillmoor
