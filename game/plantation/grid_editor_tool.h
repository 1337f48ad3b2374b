#pragma once
// Lays out planting plots as a grid of consecutive numbers under a container, replacing what the
// container held: row by row along Z, column by column along X. A developer runs it (Ctrl+G on
// the farm); nothing in the game calls it.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class GridEditorTool : public Behaviour {
 public:
  int rows = 10;               // along Z
  int columns = 2;             // along X
  Vector2 spacing{3, 3};       // m: X between columns, the second value along Z between rows
  Template plotPrefab;         // carries a PlotBehavior
  Vector3 gridOffset{};        // slot (0, 0) from the container
  int startingPlotId = 1;
  Ref<Transform> plotContainer;  // empty: the tool's own object
  std::vector<Ref<GameObject>> generatedPlots;  // the last grid, row by row

  void GenerateGrid();
  // Destroys every child of `parent` (none: the container, else the tool's object), last first.
  void ClearExistingPlots(Transform* parent = nullptr);

  // Where slot (row, column) lies, relative to the container.
  Vector3 SlotOffset(int row, int column) const;

 private:
  Transform& Container();
};

}  // namespace palmgrove
