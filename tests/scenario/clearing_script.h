#pragma once
// Clearing the land as a player at the keyboard and mouse of the built-in farm: walk up to the
// rock Batu_1 and break it with ten blows of the axe, then go round it to the wild tree
// PohonLiar_1 and fell it with ten chops. The tree goes down at about 17 s and is gone 5 s later.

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
# ten blows
3.00 mouse_tap left
3.55 mouse_tap left
4.10 mouse_tap left
4.65 mouse_tap left
5.20 mouse_tap left
5.75 mouse_tap left
6.30 mouse_tap left
6.85 mouse_tap left
7.40 mouse_tap left
7.95 mouse_tap left
# level view, around the fallen rock to the west of the wild tree PohonLiar_1
8.80 mouse_move 0 88
9.00 mouse_move -225 0
9.20 key_down W
9.50 key_up W
9.70 mouse_move 225 0
9.90 key_down W
10.90 key_up W
11.10 mouse_move 225 0
11.30 key_down W
11.58 key_up W
# ten chops
12.00 mouse_tap left
12.55 mouse_tap left
13.10 mouse_tap left
13.65 mouse_tap left
14.20 mouse_tap left
14.75 mouse_tap left
15.30 mouse_tap left
15.85 mouse_tap left
16.40 mouse_tap left
16.95 mouse_tap left
)";

// At this moment the tree has taken three chops: its health bar shows above the crosshair.
inline constexpr double kClearingBarShownAt = 13.95;

}  // namespace scenario
