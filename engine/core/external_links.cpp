/*
 * Opens web links outside the game. Open refuses what IsOpenable rejects, then hands the link to
 * the opener set by SetOpener or, when none is set, to the desktop.
 */
#include "engine/core/external_links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>
#include <utility>

extern char** environ;

namespace engine::ExternalLinks {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Only the text is lowered, so the prefix must be given in lower case.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char want, char got) { return std::tolower(static_cast<unsigned char>(got)) == want; });
}

// xdg-open finds the desktop's browser; it runs beside the game and is reaped when it ends.
bool OpenOnDesktop(const std::string& url) {
  std::string program = "xdg-open";
  std::string link = url;
  // posix_spawnp wants writable strings, hence the copies. No shell is involved, so an & in a
  // query stays part of the one argument.
  char* argv[] = {program.data(), link.data(), nullptr};
  pid_t pid = -1;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // waitpid blocks until the program ends, so it waits on its own thread while the game goes on.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

Opener& CurrentOpener() {
  static Opener opener;
  return opener;
}

}  // namespace

bool IsOpenable(std::string_view url) {
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() == rest) return false;  // no host
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and count as control characters.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool Open(std::string_view url) {
  if (!IsOpenable(url)) return false;
  const std::string link(url);
  const Opener& opener = CurrentOpener();
  return opener ? opener(link) : OpenOnDesktop(link);
}

// Returns the previous opener so a caller can put it back; an empty one restores the desktop.
Opener SetOpener(Opener opener) { return std::exchange(CurrentOpener(), std::move(opener)); }

}  // namespace engine::ExternalLinks
