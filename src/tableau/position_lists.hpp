// Lists of branch positions by key, each list in the order its positions
// were added, for indexes that follow a branch as a depth-first walk grows
// and shortens it: a position is added at the end of a list and dropped from
// its end. The table is open-addressing; a list that empties leaves it, and
// its buffer waits for the next new key, so the memory follows the positions
// held, not the keys ever seen. A list of one position, the most common, is
// held in its slot.
//
// `DenseLists` does the same for keys that are small dense numbers whose
// range follows what is alive (set identities: a released set's identity is
// given to a later set), in a table indexed by the key itself: keys made one
// after another, as the sets of a growing branch are, have neighbouring
// slots, and nothing is ever rehashed. Its table has a slot for every key up
// to the largest pushed.
//
// `RunLists` keeps, for keys that are small dense numbers (formula
// identities), ascending indices as runs of consecutive ones, for keys that
// most indices in a row hold: index k joins every key whose run is open, so
// only the keys that start or stop holding there cost anything. A key's only
// run, the most common case where formulas come and go, is held in its slot.
// How many indices a key holds is left to the user, who can keep it with
// what else it reads of the key.
//
// `CountList` keeps a count per place of a list that changes a place or two
// at a time, and the first place of the smallest count, without a pass over
// the list as long as the place it knows is not erased.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelm {

// The lists behind the slots of the tables below: a slot holds a list of one
// element itself, and the index of a buffer for a longer one.
template <class T>
class ListBuffers {
 public:
  // Valid until the next push or pop.
  using Elements = std::span<const T>;
  static constexpr std::uint32_t kFree = static_cast<std::uint32_t>(-1);
  static constexpr std::uint32_t kSingle = kFree - 1;
  struct Held {
    std::uint32_t list = kFree;  // kFree, kSingle, or the index of a buffer
    T single{};                  // the one element of a kSingle list
  };

  // Appends `element` to a list; true when the list was empty.
  bool push(Held& held, const T& element) {
    if (held.list == kFree) {
      held.list = kSingle;
      held.single = element;
      return true;
    }
    if (held.list == kSingle) {
      std::uint32_t list;
      if (spare_.empty()) {
        list = static_cast<std::uint32_t>(lists_.size());
        lists_.emplace_back();
      } else {
        list = spare_.back();
        spare_.pop_back();
      }
      lists_[list].assign({held.single, element});
      held.list = list;
      return false;
    }
    lists_[held.list].push_back(element);
    return false;
  }
  // Drops the last element of a list that holds one.
  void pop(Held& held) {
    if (held.list == kSingle) {
      held.list = kFree;
      return;
    }
    std::vector<T>& list = lists_[held.list];
    list.pop_back();
    if (list.size() == 1) {
      spare_.push_back(held.list);
      held.single = list.front();
      held.list = kSingle;
    }
  }
  // The last element of a list that holds one.
  T& back(Held& held) { return held.list == kSingle ? held.single : lists_[held.list].back(); }
  Elements view(const Held& held) const {
    if (held.list == kFree) return {};
    if (held.list == kSingle) return {&held.single, 1};
    return lists_[held.list];
  }

 private:
  std::vector<std::vector<T>> lists_;
  std::vector<std::uint32_t> spare_;  // the buffers of no list
};

using PositionBuffers = ListBuffers<std::uint32_t>;

class PositionLists {
 public:
  using Positions = PositionBuffers::Elements;

  PositionLists();
  // Appends `position` to the list of `key`; true when the list was empty.
  bool push(std::uint64_t key, std::uint32_t position);
  // Drops the last position of the list of `key`, which holds one.
  void pop(std::uint64_t key);
  // The list of `key`, empty when it has none.
  Positions find(std::uint64_t key) const;

 private:
  struct Slot {
    std::uint64_t key = 0;
    PositionBuffers::Held held;
    bool free() const { return held.list == PositionBuffers::kFree; }
  };
  std::size_t home(std::uint64_t key) const;
  std::size_t slotOf(std::uint64_t key) const;  // the key's slot, or the free slot that ends its run
  void grow();
  void erase(std::size_t slot);

  std::vector<Slot> slots_;
  unsigned shift_;
  std::size_t used_ = 0;
  PositionBuffers buffers_;
};

class DenseLists {
 public:
  using Positions = PositionBuffers::Elements;

  // Appends `position` to the list of `key`; true when the list was empty.
  bool push(std::uint32_t key, std::uint32_t position) {
    if (key >= slots_.size()) slots_.resize(key + 1 + slots_.size() / 2);
    return buffers_.push(slots_[key], position);
  }
  // Drops the last position of the list of `key`, which holds one.
  void pop(std::uint32_t key) { buffers_.pop(slots_[key]); }
  // The list of `key`, empty when it has none.
  Positions find(std::uint32_t key) const { return key < slots_.size() ? buffers_.view(slots_[key]) : Positions(); }

 private:
  std::vector<PositionBuffers::Held> slots_;  // by key
  PositionBuffers buffers_;
};

class RunLists {
 public:
  static constexpr std::uint32_t kOpen = static_cast<std::uint32_t>(-1);
  // The indices from `begin` to before `end`; an open run goes on to the
  // last index added.
  struct Run {
    std::uint32_t begin;
    std::uint32_t end;
  };
  // Opens a run of `key` at index `at`: the key has no open run.
  void open(std::uint32_t key, std::uint32_t at);
  // Closes the open run of `key` before index `at`.
  void close(std::uint32_t key, std::uint32_t at);
  // Undoes the last `open` of `key`.
  void unopen(std::uint32_t key);
  // Undoes the last `close` of `key`; the run that it opens again, as it
  // was closed.
  Run reopen(std::uint32_t key);
  // The runs of `key`, valid until the next change.
  std::span<const Run> runs(std::uint32_t key) const {
    return key < runs_.size() ? buffers_.view(runs_[key]) : std::span<const Run>();
  }

 private:
  std::vector<ListBuffers<Run>::Held> runs_;  // by key
  ListBuffers<Run> buffers_;
};

class CountList {
 public:
  std::size_t size() const { return counts_.size(); }
  // Inserts a count before place `at`.
  void insert(std::size_t at, std::int64_t count);
  void erase(std::size_t at);
  // Adds one to every count.
  void addOne() { ++base_; }
  // Sets every count, as `countOf(place)`.
  template <class CountOf>
  void assign(std::size_t size, CountOf countOf) {
    base_ = 0;
    counts_.clear();
    fewest_ = 0;
    for (std::size_t i = 0; i < size; ++i) {
      counts_.push_back(countOf(i));
      if (counts_[i] < counts_[fewest_]) fewest_ = i;
    }
    fewestKnown_ = true;
  }
  // The first place of the smallest count, and that count; the list holds one.
  std::size_t firstOfFewest();
  std::int64_t at(std::size_t place) const { return counts_[place] + base_; }

 private:
  std::vector<std::int64_t> counts_;  // each less base_, so that one more for all is one addition
  std::int64_t base_ = 0;
  std::size_t fewest_ = 0;
  bool fewestKnown_ = false;
};

}  // namespace kelm
