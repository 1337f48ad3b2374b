#pragma once
// A marker an obstacle template may carry, set up by hand: it reports the obstacle's
// destruction to the spawner by its own id, and has the obstacle file saved at once.

#include <string>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class SpawnedObjectTracker : public Behaviour {
 public:
  std::string objectId;
  bool isRock = false;
  bool isDestroyed = false;

  void OnDestroy() override;

  void Initialize(const std::string& id, bool rock);
  const std::string& GetObjectId() const { return objectId; }
  bool IsRock() const { return isRock; }
  bool IsDestroyed() const { return isDestroyed; }
  // Once: marks the obstacle destroyed, tells the spawner and has the obstacle file saved. The
  // rock and tree components call it when they finish being destroyed.
  void NotifyDestroyed();
  // The spawner removes this obstacle in a rebuild of the field: that is no loss to report.
  void Release() { released_ = true; }

 private:
  bool released_ = false;
};

}  // namespace palmgrove
