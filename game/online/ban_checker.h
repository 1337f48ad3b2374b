#pragma once
// The ban check: once the username is known it asks the backend whether the player is banned,
// and shows the ban screen while they are. The registration client tells it the name through
// Instance and skips while there is none.
//
// The checks and the ban screen come with the ban check itself; until then the class is
// abstract, so no scene holds one and the registration's notice is skipped.

#include <string>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class BanChecker : public Behaviour {
 public:
  // The checker in the scene, or null.
  static BanChecker* Instance();

  // Starts watching `username` (trimmed): a check at once and then periodic ones.
  virtual void Initialize(const std::string& username) = 0;
  // The last known ban state: while banned, the ban screen holds the game still.
  virtual bool IsBanned() const = 0;
};

}  // namespace palmgrove
