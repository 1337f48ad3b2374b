#pragma once
// Looks at what lies under the screen centre, names any object marked with InteractableData
// in the prompt label, and in hand mode uses it when the on-screen "Tap" button goes down
// (fed by the left mouse button in PC control).

#include <string>

#include "engine/core/behaviour.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/engine_aliases.h"
#include "game/player/interactable_data.h"

namespace palmgrove {

class InteractionRaycast : public Behaviour {
 public:
  Ref<Camera> playerCamera;  // the main camera when empty
  float maxDistance = 5;     // m
  LayerMask interactionLayer = LayerMask::All();
  Ref<Text> interactionText;  // the prompt; nothing is shown without it
  std::string interactFormat = "{0}\n<size=80%>[Tap] Interaksi</size>";
  std::string requireHandModeFormat = "";
  std::string viewOnlyFormat = "{0}";
  std::string interactButtonName = "Tap";
  bool showDebug = false;

  void Start() override;
  void Update() override;

  InteractableData* CurrentTarget() const { return currentTarget.get(); }

 private:
  void Look();
  void WritePrompt(const InteractableData& target) const;
  void ClearTarget();
  void Use();
  static bool HandModeActive();

  Ref<InteractableData> currentTarget;
  bool hasTarget = false;
};

}  // namespace palmgrove
