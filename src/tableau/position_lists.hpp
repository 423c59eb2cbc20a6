// Lists of branch positions by key, each list in the order its positions
// were added, for indexes that follow a branch as a depth-first walk grows
// and shortens it: a position is added at the end of a list and dropped from
// its end. The table is open-addressing; a list that empties leaves it, and
// its buffer waits for the next new key, so the memory follows the positions
// held, not the keys ever seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelm {

class PositionLists {
 public:
  using Positions = std::vector<std::uint32_t>;

  PositionLists();
  // Appends `position` to the list of `key`; true when the list was empty.
  bool push(std::uint64_t key, std::uint32_t position);
  // Drops the last position of the list of `key`, which holds one.
  void pop(std::uint64_t key);
  // The list of `key`, or null when it is empty.
  const Positions* find(std::uint64_t key) const;

 private:
  static constexpr std::uint32_t kFree = static_cast<std::uint32_t>(-1);
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t list = kFree;
  };
  std::size_t home(std::uint64_t key) const;
  std::size_t slotOf(std::uint64_t key) const;  // the key's slot, or the free slot that ends its run
  void grow();
  void erase(std::size_t slot);

  std::vector<Slot> slots_;
  unsigned shift_;
  std::size_t used_ = 0;
  std::vector<Positions> lists_;
  std::vector<std::uint32_t> spare_;
};

}  // namespace kelm
