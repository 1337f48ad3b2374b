#pragma once
// One shared state that several owners can hold at once (the player frozen, the pointer freed):
// it stands while any owner holds it, and each owner releases only its own hold, so one release
// cannot undo another's. An owner is any stable address, usually the component itself, which
// releases its hold when it is disabled or destroyed.

#include <algorithm>
#include <vector>

namespace engine {

class HoldSet {
 public:
  using Owner = const void*;

  // Takes (held true) or releases (held false) this owner's hold; repeating either is harmless.
  void Set(Owner owner, bool held) {
    const auto it = std::find(owners_.begin(), owners_.end(), owner);
    if (held && it == owners_.end()) owners_.push_back(owner);
    if (!held && it != owners_.end()) owners_.erase(it);
  }
  bool Held() const { return !owners_.empty(); }
  bool HeldBy(Owner owner) const { return std::find(owners_.begin(), owners_.end(), owner) != owners_.end(); }
  std::size_t Count() const { return owners_.size(); }
  void Clear() { owners_.clear(); }

 private:
  std::vector<Owner> owners_;  // a handful at most
};

}  // namespace engine
