#pragma once
// Lays the rectangles of an element's active children out in a grid of equal cells, row by
// row from its top-left corner, in child order, as the platform's grid layout group with a
// fixed column count: lists of cards made at run time need no positions of their own.

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace engine {

class GridLayoutGroup : public Behaviour {
 public:
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  float paddingLeft = 0;
  float paddingTop = 0;
  int columnCount = 1;  // at least 1

  void LateUpdate() override { Arrange(); }
  // Places every active child that has a rectangle; cells being destroyed take no room.
  void Arrange();
};

}  // namespace engine
