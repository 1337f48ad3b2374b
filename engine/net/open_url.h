#pragma once
// Opening web links in the system's browser. Only http and https addresses are opened: a link
// from a server or a scene never starts a program, reads a file or runs a custom scheme.
//
// The browser is started without a shell (the address is one argument of xdg-open) and only
// when there is a display to show it on. Tests put a handler of their own in its place.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"

namespace engine {

// An absolute http or https address with a host, and no white space or control characters.
bool IsWebLink(std::string_view url);

class UrlOpener : public RuntimeSystem {
 public:
  using Handler = std::function<void(const std::string& url)>;
  explicit UrlOpener(Runtime&) {}
  // Opens a web link; false (and nothing opened) for anything else.
  bool Open(std::string_view url);
  // Replaces the browser (empty: the browser again).
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

 private:
  Handler handler_;
};

namespace Application {
bool OpenURL(std::string_view url);
}  // namespace Application

}  // namespace engine
