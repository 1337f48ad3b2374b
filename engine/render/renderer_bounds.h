#pragma once
// Where a renderer draws, as a world box: the unit mesh of a mesh renderer posed and scaled by
// its object, or the object's position for any other renderer. What culling tests against a
// camera's view.

#include "engine/physics/ray.h"
#include "engine/render/renderers.h"

namespace engine {

Bounds RendererBounds(const Renderer& renderer);

}  // namespace engine
