#pragma once
// An ordered list of pointers with O(1) removal: a removed entry leaves a hole, and the holes
// are squeezed out once they make up half the list. Each item remembers its slot in a member.

#include <cstdint>
#include <vector>

namespace engine::detail {

template <class T, std::int64_t T::*SlotMember>
class SlotList {
 public:
  void Add(T* item) {
    item->*SlotMember = static_cast<std::int64_t>(items_.size());
    items_.push_back(item);
  }
  void Remove(T* item) {
    const std::int64_t slot = item->*SlotMember;
    if (slot < 0 || static_cast<std::size_t>(slot) >= items_.size() || items_[static_cast<std::size_t>(slot)] != item)
      return;
    items_[static_cast<std::size_t>(slot)] = nullptr;
    item->*SlotMember = -1;
    if (++holes_ * 2 > items_.size()) Compact();
  }
  void Compact() {
    std::size_t out = 0;
    for (T* item : items_) {
      if (!item) continue;
      item->*SlotMember = static_cast<std::int64_t>(out);
      items_[out++] = item;
    }
    items_.resize(out);
    holes_ = 0;
  }
  void Clear() {
    items_.clear();
    holes_ = 0;
  }
  // Entries may be null (holes); skip them.
  const std::vector<T*>& items() const { return items_; }
  bool empty() const { return items_.size() == holes_; }
  T* first() const {
    for (T* item : items_) {
      if (item) return item;
    }
    return nullptr;
  }

 private:
  std::vector<T*> items_;
  std::size_t holes_ = 0;
};

}  // namespace engine::detail
