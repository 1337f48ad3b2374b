#pragma once
// Clearing the land as a player at the keyboard and mouse of the built-in farm: walk up to the
// rock Batu_1 and break it with ten blows of the axe, then turn to the wild tree PohonLiar_1
// behind on the right and fell it with ten chops; it goes down at about 21 s. Where the player
// stands comes from walking into the rock, not from timing the walk, so slow frames do not
// change it. The turns are for the look sensitivity of a first start (5).

namespace scenario {

inline constexpr const char* kClearingScript = R"(# the axe is in hand from the start
0.5 key_tap Alpha1
# face the rock Batu_1 and walk up to it until it stops the player; look down at it
0.8 mouse_move 23.536 0
1.0 key_down W
4.0 key_up W
4.2 mouse_move 0 -70.4
# ten blows, well over the cooldown apart
4.5 mouse_tap left
5.3 mouse_tap left
6.1 mouse_tap left
6.9 mouse_tap left
7.7 mouse_tap left
8.5 mouse_tap left
9.3 mouse_tap left
10.1 mouse_tap left
10.9 mouse_tap left
11.7 mouse_tap left
# level view, turned right and back: the wild tree PohonLiar_1 1.4 m ahead
12.3 mouse_move 0 70.4
12.5 mouse_move 267.68 0
# ten chops
13.0 mouse_tap left
13.8 mouse_tap left
14.6 mouse_tap left
15.4 mouse_tap left
16.2 mouse_tap left
17.0 mouse_tap left
17.8 mouse_tap left
18.6 mouse_tap left
19.4 mouse_tap left
20.2 mouse_tap left
)";

// At this moment the tree has taken three chops: its health bar shows above the crosshair.
inline constexpr double kClearingBarShownAt = 15.05;

}  // namespace scenario
