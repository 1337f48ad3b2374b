#pragma once
// Opening a link outside the game (the system's browser). Only web addresses are opened: a
// link whose scheme is not http or https, or that holds spaces or control characters, is
// refused, so a link can never name a local file or a program. On the desktop the link goes to
// xdg-open as one argument (no shell); tests replace the opener to record what would be opened.

#include <functional>
#include <string>
#include <string_view>

namespace engine::ExternalLinks {

// Whether the link is a web address the game may open.
bool IsOpenable(std::string_view url);

// Hands an openable link to the opener; false for a refused link or an opener that failed.
bool Open(std::string_view url);

// Replaces the opener (empty: the desktop's); returns the previous one.
using Opener = std::function<bool(const std::string& url)>;
Opener SetOpener(Opener opener);

}  // namespace engine::ExternalLinks
