#pragma once
// Clearing the land as a player at the keyboard and mouse of the built-in farm: walk up to the
// rock Batu_1 and break it with ten blows of the axe, then turn to the wild tree PohonLiar_1
// beside it and fell it with ten chops. The tree goes down at about 20 s. Where the player
// stands comes from walking into the rock, not from timing the walk, so slow frames do not
// change it.

namespace scenario {

inline constexpr const char* kClearingScript = R"(# the axe is in hand from the start
0.5 key_tap Alpha1
# face the rock Batu_1 and walk up to it until it stops the player; look down at it
0.8 mouse_move 38.81 0
1.0 key_down W
3.4 key_up W
3.6 mouse_move 0 -88
# ten blows, well over the cooldown apart
3.8 mouse_tap left
4.6 mouse_tap left
5.4 mouse_tap left
6.2 mouse_tap left
7.0 mouse_tap left
7.8 mouse_tap left
8.6 mouse_tap left
9.4 mouse_tap left
10.2 mouse_tap left
11.0 mouse_tap left
# level view, a quarter turn right: the wild tree PohonLiar_1 1.4 m ahead
11.6 mouse_move 0 88
11.8 mouse_move 225 0
# ten chops
12.3 mouse_tap left
13.1 mouse_tap left
13.9 mouse_tap left
14.7 mouse_tap left
15.5 mouse_tap left
16.3 mouse_tap left
17.1 mouse_tap left
17.9 mouse_tap left
18.7 mouse_tap left
19.5 mouse_tap left
)";

// At this moment the tree has taken three chops: its health bar shows above the crosshair.
inline constexpr double kClearingBarShownAt = 14.35;

}  // namespace scenario
