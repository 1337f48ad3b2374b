/*
 * Builds the table that ties keys, the left mouse button and mouse movement to named controls, and
 * hands it to the input system's controls layer. Small helpers fill the binding fields an axis, a
 * mouse look or a button leaves empty.
 */
#include "game/content/controls.h"

#include "engine/input/input_system.h"

namespace palmgrove {

namespace {
using engine::ControlBinding;
using engine::KeyCode;
using engine::MouseAxis;

// Positive keys come first, then negative ones; the bool after the empty mouse-button list is true
// for axes and false for buttons.
ControlBinding Axis(const char* name, std::vector<KeyCode> positive, std::vector<KeyCode> negative) {
  return ControlBinding{name, std::move(positive), std::move(negative), {}, true, MouseAxis::None};
}

ControlBinding MouseLook(const char* name, MouseAxis axis) { return ControlBinding{name, {}, {}, {}, true, axis}; }

ControlBinding Button(const char* name, std::vector<KeyCode> keys) {
  return ControlBinding{name, std::move(keys), {}, {}, false, MouseAxis::None};
}
}  // namespace

// A key may feed several names: W is both positive Vertical and Maju, Space both Jump and Rem.
// Changing one entry leaves the other bound.
std::vector<ControlBinding> PcKeyTable() {
  return {
      // Walking.
      Axis("Horizontal", {KeyCode::D, KeyCode::RightArrow}, {KeyCode::A, KeyCode::LeftArrow}),
      Axis("Vertical", {KeyCode::W, KeyCode::UpArrow}, {KeyCode::S, KeyCode::DownArrow}),
      Button("Sprint", {KeyCode::LeftShift}),
      Button("Jump", {KeyCode::Space}),
      // The tools' tap.
      ControlBinding{"Tap", {}, {}, {engine::MouseButton::Left}, false, MouseAxis::None},
      // Looking around the truck while driving.
      MouseLook("X", MouseAxis::X),
      MouseLook("Y", MouseAxis::Y),
      // Driving.
      Button("Maju", {KeyCode::W, KeyCode::UpArrow}),
      Button("Mundur", {KeyCode::S, KeyCode::DownArrow}),
      Button("Kiri", {KeyCode::A, KeyCode::LeftArrow}),
      Button("Kanan", {KeyCode::D, KeyCode::RightArrow}),
      Button("Rem", {KeyCode::Space}),
      Button("Bel", {KeyCode::B}),
      Button("Camera", {KeyCode::C}),
  };
}

void InstallPcKeyTable() { engine::Input::Controls().SetBindings(PcKeyTable()); }

}  // namespace palmgrove
