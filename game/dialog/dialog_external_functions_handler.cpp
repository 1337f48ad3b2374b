/*
 * Keeps callbacks in a map by name, so that binding replaces, unbinding ignores unknown names and
 * calling looks up at that moment.
 */
#include "game/dialog/dialog_external_functions_handler.h"

#include "engine/log/log.h"

namespace palmgrove::Quillmoor {

void DialogExternalFunctionsHandler::BindExternalFunctionBase(const std::string& name, ExternalFunction function) {
  // Erased first because emplace leaves an existing entry untouched, which would keep the old
  // function.
  _externals.erase(name);
  _externals.emplace(name, std::move(function));
}

void DialogExternalFunctionsHandler::UnbindExternalFunction(std::string_view name) {
  const auto it = _externals.find(name);
  if (it != _externals.end()) _externals.erase(it);
}

void DialogExternalFunctionsHandler::CallExternalFunction(std::string_view name) const {
  const auto it = _externals.find(name);
  if (it == _externals.end()) {
    engine::Log::Warning("There is no function with name '" + std::string(name) + "'");
    return;
  }
  // A copy: the function may rebind or unbind its own name while it runs.
  const ExternalFunction function = it->second;
  // An empty function is skipped, since invoking it would throw.
  if (function) function();
}

}  // namespace palmgrove::Quillmoor
