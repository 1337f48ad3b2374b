/*
 * Hands a web address to the desktop's browser, or to a replacement handler. Open passes nothing
 * on until IsWebLink accepts the address; it then calls the handler if one is set, and otherwise
 * starts xdg-open and returns without waiting for it.
 */
#include "engine/net/open_url.h"

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <thread>
#include <vector>

namespace engine {

namespace {
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only text is lower-cased, so prefix must be given in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty text counts as no display.
  return (x && *x) || (wayland && *wayland);
}

// xdg-open with the address as its only argument; a thread of its own reaps it.
void OpenInBrowser(const std::string& url) {
  if (!HasDisplay()) return;
  std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // A failed start leaves no child, so there is nothing to wait for.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return;
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}
}  // namespace

bool IsWebLink(std::string_view url) {
  std::size_t schemeLength = 0;
  if (StartsWithIgnoringCase(url, "https://")) {
    schemeLength = 8;
  } else if (StartsWithIgnoringCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  if (url.size() == schemeLength || url[schemeLength] == '/') return false;  // no host
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // Refuses control characters, space and DEL. Bytes from 0x80 up pass, so UTF-8 text in an
    // address is accepted.
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool UrlOpener::Open(std::string_view url) {
  if (!IsWebLink(url)) return false;
  const std::string link(url);
  if (handler_) {
    handler_(link);
  } else {
    OpenInBrowser(link);
  }
  return true;
}

namespace Application {
bool OpenURL(std::string_view url) { return Runtime::Current().System<UrlOpener>().Open(url); }
}  // namespace Application

}  // namespace engine
