/*
 * Start turns the object once by a random angle, then Update adds speed times the frame's time, so
 * the spin does not depend on the frame rate.
 */
#include "game/extras/rotateobject.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"

namespace palmgrove {

void Rotateobject::Start() { transform().Rotate(Vector3::up(), Random::Range(0.0f, 360.0f)); }

void Rotateobject::Update() { transform().Rotate(Vector3::up(), speed * Time::deltaTime()); }

}  // namespace palmgrove
