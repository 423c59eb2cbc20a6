/*
 * Backs the position lists with a power-of-two open-addressing table, probed linearly from a
 * multiplicative hash of the key and kept at most half full by doubling, so every probe run ends
 * at a free slot. A slot is free exactly when its list is empty: push claims a slot for a new key,
 * and the pop that empties a list releases the slot through erase, which closes the gap without
 * tombstones. RunLists and CountList are thin layers over ListBuffers and a vector of counts.
 */
#include "tableau/position_lists.hpp"

#include <algorithm>

namespace kelm {

namespace {
constexpr unsigned kInitialSlotBits = 6;
}  // namespace

// 64 slots: home takes the top 6 bits of the 64-bit product, and each doubling takes one more bit.
PositionLists::PositionLists() : slots_(std::size_t{1} << kInitialSlotBits), shift_(64 - kInitialSlotBits) {}

std::size_t PositionLists::home(std::uint64_t key) const {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
}

std::size_t PositionLists::slotOf(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = home(key);
  while (!slots_[slot].free() && slots_[slot].key != key) slot = (slot + 1) & mask;
  return slot;
}

bool PositionLists::push(std::uint64_t key, std::uint32_t position) {
  std::size_t slot = slotOf(key);
  if (slots_[slot].free()) {
    // The table doubles before it would pass half full: with 64 slots the 33rd key doubles it to
    // 128, and the key's slot is then found again because the homes have moved.
    if (2 * (used_ + 1) > slots_.size()) {
      grow();
      slot = slotOf(key);
    }
    slots_[slot].key = key;
    ++used_;
  }
  return buffers_.push(slots_[slot].held, position);
}

void PositionLists::pop(std::uint64_t key) {
  const std::size_t slot = slotOf(key);
  buffers_.pop(slots_[slot].held);
  // The list has just emptied, so its key leaves the table.
  if (slots_[slot].free()) {
    erase(slot);
    --used_;
  }
}

PositionLists::Positions PositionLists::find(std::uint64_t key) const { return buffers_.view(slots_[slotOf(key)].held); }

void PositionLists::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  --shift_;
  for (const Slot& slot : old)
    if (!slot.free()) slots_[slotOf(slot.key)] = slot;
}

// Linear probing without tombstones: the entries after the freed slot that
// their home allows move back into it.
void PositionLists::erase(std::size_t slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = slot;
  for (std::size_t next = (hole + 1) & mask; !slots_[next].free(); next = (next + 1) & mask) {
    const std::size_t wanted = home(slots_[next].key);
    // An entry stays when its home lies cyclically in (hole, next]; moving it back would put it
    // before its home, where a probe from that home would not reach it. With 64 slots, hole 62,
    // next 1 and home 63, it stays.
    const bool staysAfterHole = hole < next ? (hole < wanted && wanted <= next) : (hole < wanted || wanted <= next);
    if (staysAfterHole) continue;
    slots_[hole] = slots_[next];
    hole = next;
  }
  // Only the list marks a slot free, so the stale key left here is never read.
  slots_[hole].held.list = PositionBuffers::kFree;
}

void RunLists::open(std::uint32_t key, std::uint32_t at) {
  if (key >= runs_.size()) runs_.resize(key + 1 + runs_.size() / 2);
  buffers_.push(runs_[key], Run{at, kOpen});
}

void RunLists::close(std::uint32_t key, std::uint32_t at) { buffers_.back(runs_[key]).end = at; }

void RunLists::unopen(std::uint32_t key) { buffers_.pop(runs_[key]); }

RunLists::Run RunLists::reopen(std::uint32_t key) {
  Run& last = buffers_.back(runs_[key]);
  const Run closed = last;
  last.end = kOpen;
  return closed;
}

// A count inserted before the first of the fewest moves it on, or takes its
// place when smaller (or as small and before it).
void CountList::insert(std::size_t at, std::int64_t count) {
  count -= base_;
  if (counts_.empty()) {
    fewest_ = at;
    fewestKnown_ = true;
  } else if (fewestKnown_) {
    // Counts are compared without base_, which adds equally to all. With counts 3, 1, 2 and fewest
    // at 1, a count of 1 inserted at 0 takes that place, while a 5 inserted at 0 moves it to 2.
    if (count < counts_[fewest_] || (count == counts_[fewest_] && at <= fewest_)) {
      fewest_ = at;
    } else if (at <= fewest_) {
      ++fewest_;
    }
  }
  counts_.insert(counts_.begin() + static_cast<std::ptrdiff_t>(at), count);
}

// The first of the fewest is found again when it is the count erased.
void CountList::erase(std::size_t at) {
  if (at == fewest_) {
    fewestKnown_ = false;
  } else if (at < fewest_) {
    --fewest_;
  }
  counts_.erase(counts_.begin() + static_cast<std::ptrdiff_t>(at));
}

std::size_t CountList::firstOfFewest() {
  if (!fewestKnown_) {
    // min_element gives the first of equal smallest counts, as fewest_ requires; the list must not
    // be empty.
    fewest_ = static_cast<std::size_t>(std::min_element(counts_.begin(), counts_.end()) - counts_.begin());
    fewestKnown_ = true;
  }
  return fewest_;
}

}  // namespace kelm
