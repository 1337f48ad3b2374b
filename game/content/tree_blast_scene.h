#pragma once
// The tree-blast demonstration: a terrain planted with a grid of trees, a camera above them and
// the blast at the centre. Each press of "Fire1" (the left mouse button or LeftControl) turns the
// trees within 30 m into dead trunks that the blast throws over.

namespace palmgrove {

inline constexpr const char* kTreeBlastScene = "TreeBlast";

void BuildTreeBlastScene();

}  // namespace palmgrove
