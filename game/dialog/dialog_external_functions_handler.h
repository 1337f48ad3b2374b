#pragma once
// The game functions a dialog may call by name (exact, case-sensitive). One registry per runner,
// kept across dialogs.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace palmgrove::Quillmoor {

using ExternalFunction = std::function<void()>;

class DialogExternalFunctionsHandler {
 public:
  // Registers the function under the name, replacing an earlier one of that name.
  void BindExternalFunction(const std::string& name, ExternalFunction function) {
    BindExternalFunctionBase(name, std::move(function));
  }
  void UnbindExternalFunction(std::string_view name);
  // Calls the function; without one of that name, a warning and nothing else.
  void CallExternalFunction(std::string_view name) const;
  bool HasExternalFunction(std::string_view name) const { return _externals.find(name) != _externals.end(); }

 private:
  void BindExternalFunctionBase(const std::string& name, ExternalFunction function);

  std::map<std::string, ExternalFunction, std::less<>> _externals;
};

}  // namespace palmgrove::Quillmoor
