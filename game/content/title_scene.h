#pragma once
// The small title scene the game opens on: the game's name, a spinning palm, a motivational
// line, and the menu buttons (play, a web link, quit).

namespace palmgrove {

// The name of the title scene.
inline constexpr const char* kTitleScene = "Main";
// The link the title's "Komunitas" button opens unless the setting "menu.linkUrl" names another.
inline constexpr const char* kDefaultMenuLink = "https://palmgrove.example/komunitas";

void BuildTitleScene();

}  // namespace palmgrove
