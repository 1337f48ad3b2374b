#pragma once
// Clearing the land as a player at the keyboard and mouse of the built-in farm: walk up to the
// rock Batu_1 and break it with ten blows of the axe, then go round it to the wild tree
// PohonLiar_1 and fell it with ten chops. The tree goes down at about 19 s and is gone 5 s later.

namespace scenario {

inline constexpr const char* kClearingScript = R"(# the axe is in hand from the start
0.5 key_tap Alpha1
# north along the start's line, then east: the rock Batu_1 1.5 m ahead
1.0 key_down W
1.6 key_up W
1.8 mouse_move 225 0
2.0 key_down W
2.5 key_up W
2.7 mouse_move -225 0
2.8 mouse_move 0 -88
# ten blows, a little more than the cooldown apart
3.00 mouse_tap left
3.65 mouse_tap left
4.30 mouse_tap left
4.95 mouse_tap left
5.60 mouse_tap left
6.25 mouse_tap left
6.90 mouse_tap left
7.55 mouse_tap left
8.20 mouse_tap left
8.85 mouse_tap left
# level view, around the fallen rock to the west of the wild tree PohonLiar_1
9.45 mouse_move 0 88
9.65 mouse_move -225 0
9.85 key_down W
10.15 key_up W
10.35 mouse_move 225 0
10.55 key_down W
11.55 key_up W
11.75 mouse_move 225 0
11.95 key_down W
12.23 key_up W
# ten chops
12.65 mouse_tap left
13.30 mouse_tap left
13.95 mouse_tap left
14.60 mouse_tap left
15.25 mouse_tap left
15.90 mouse_tap left
16.55 mouse_tap left
17.20 mouse_tap left
17.85 mouse_tap left
18.50 mouse_tap left
)";

// At this moment the tree has taken three chops: its health bar shows above the crosshair.
inline constexpr double kClearingBarShownAt = 14.35;

}  // namespace scenario
