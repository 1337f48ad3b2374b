#pragma once
// Stacks the rectangles of an element's active children from its top edge down, in child
// order, as the platform's vertical layout group: lists whose rows are made at run time need no
// positions of their own.

#include "engine/core/behaviour.h"

namespace engine {

class VerticalLayoutGroup : public Behaviour {
 public:
  float paddingTop = 0;
  float spacing = 0;

  void LateUpdate() override { Arrange(); }
  // Places every active child that has a rectangle; rows being destroyed take no room.
  void Arrange();
};

}  // namespace engine
