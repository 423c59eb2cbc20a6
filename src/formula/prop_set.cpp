#include "formula/prop_set.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "formula/equality.hpp"

namespace kelm {

// Its members' hash (setHash) is 0; the factory's handle is its first.
constinit SetNode detail::emptySetNode{0, 0, 0, 1};

PropSet handleOf(const SetNode& node) { return PropSet(&node); }

namespace {

bool sameMembers(std::span<const Prop> a, std::span<const Prop> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](Prop x, Prop y) { return x.same(y); });
}

// The memory of set nodes, each with its members behind it: carved in order
// from large blocks, so that a run's new sets lie side by side with no
// allocator's header between them; a released node's memory goes on a list
// by its member count and is the next node's of that count. Nodes of many
// members come from the general allocator.
class NodeMemory {
 public:
  void* take(std::size_t members) {
    const std::size_t bytes = bytesOf(members);
    if (members >= kPooledMembers) return ::operator new(bytes);
    if (void* reused = spare_[members]) {
      std::memcpy(&spare_[members], reused, sizeof(void*));  // nodes lie 4-byte aligned
      return reused;
    }
    if (left_ < bytes) newBlock();
    void* memory = next_;
    next_ += bytes;
    left_ -= bytes;
    return memory;
  }

  void give(void* memory, std::size_t members) {
    if (members >= kPooledMembers) {
      ::operator delete(memory);
      return;
    }
    std::memcpy(memory, &spare_[members], sizeof(void*));
    spare_[members] = memory;
  }

 private:
  static constexpr std::size_t kPooledMembers = 256;
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 18U;
  static std::size_t bytesOf(std::size_t members) { return sizeof(SetNode) + members * sizeof(Prop); }

  // Rare, and kept out of line: memory is taken for every new set.
  [[gnu::noinline]] void newBlock() {
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
    next_ = blocks_.back().get();
    left_ = kBlockBytes;
    if (blocks_.size() > 1) prefault(next_, kBlockBytes);
  }

  // Once a run needs more than the first block, a new block is written
  // through soon: its pages are mapped in one call rather than one fault
  // each, which costs far more per page. Where the system offers no such
  // call, the pages fault in as they are written.
  static void prefault([[maybe_unused]] std::byte* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto pageBytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(block) + pageBytes - 1) & ~(pageBytes - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(pageBytes - 1);
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
  }

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  void* spare_[kPooledMembers] = {};  // by member count: the first of a list linked through the nodes' memory
};

// The factory of sets: each set's node with its members right behind it in
// one allocation, and an open-addressing table (linear probing, at most half
// full) of small slots, each holding a member list's 32-bit hash (the table
// stays far below 2^32 slots) and its node's id, so a lookup compares
// member lists only when the hashes agree. Sets are made at every step of the engine, and the table is too
// large for the caches: a lookup's first read of it is the cost that
// matters, so the slots are kept small.
//
// A set whose last handle goes waits among the latest few such sets, since
// the engine often makes the same set again soon (a rule's temporary set, at
// the next node): made again, it comes back with its id and the facts kept
// about it. A set that leaves the waiting sets without a handle is released:
// its slot leaves the table (backward-shift deletion, so no probe run is
// cut), its memory goes back to the node memory, the listeners are told its
// id, and the id is given to a later set. The empty set is held by the factory itself and never
// released.
class SetFactory {
 public:
  SetFactory() : slots_(1024) {
    const SetNode& node = detail::emptySetNode;
    nodes_.push_back(&node);
    ++made_;
    place(Slot{node.hash, node.id + 1});
    ++live_;
  }

  const SetNode& intern(std::span<const Prop> members, std::uint32_t hash) {
    std::size_t index = 0;
    if (const SetNode* known = find(members, hash, index)) return *known;
    void* memory = memory_.take(members.size());
    static_assert(std::is_trivially_copyable_v<Prop>);
    Prop* const out = reinterpret_cast<Prop*>(static_cast<SetNode*>(memory) + 1);
    // A few members are written one by one, which costs less than a call.
    if (members.size() <= kFewMembers) {
      for (std::size_t i = 0; i < members.size(); ++i) out[i] = members[i];
    } else {
      std::memcpy(out, members.data(), members.size_bytes());
    }
    return settle(memory, members.size(), hash, index);
  }

  // The set of `size` members, with the hash, that `holds` accepts (given
  // the members of such a set) and `write` writes in ascending order, each
  // once: looked up before it is written, so that a set made again is not
  // copied.
  template <class Holds, class Write>
  const SetNode& internWritten(std::size_t size, std::uint32_t hash, const Holds& holds, const Write& write) {
    std::size_t index = 0;
    if (const SetNode* known = findWhere(size, hash, holds, index)) return *known;
    void* memory = memory_.take(size);
    write(reinterpret_cast<Prop*>(static_cast<SetNode*>(memory) + 1));
    return settle(memory, size, hash, index);
  }

  // Room for a node of `members` members, written in place before it is
  // interned (`internRoom`) or given back (`giveBack`).
  void* room(std::size_t members) { return memory_.take(members); }
  void giveBack(void* room, std::size_t members) { memory_.give(room, members); }
  const SetNode& internRoom(void* room, std::size_t size, std::uint32_t hash) {
    std::size_t index = 0;
    if (const SetNode* known = find({reinterpret_cast<const Prop*>(static_cast<SetNode*>(room) + 1), size}, hash, index)) {
      memory_.give(room, size);
      return *known;
    }
    return settle(room, size, hash, index);
  }

  // The last handle of `node` went.
  void dropped(const SetNode* node) {
    node->holders = kWaiting;
    if (waiting_.size() < kWaitingSets) {
      waiting_.push_back(node);
      return;
    }
    const SetNode* oldest = std::exchange(waiting_[nextToLeave_], node);
    nextToLeave_ = (nextToLeave_ + 1) % kWaitingSets;
    oldest->holders &= ~kWaiting;
    if (oldest->holders == 0) release(oldest);
  }

  // Releases the waiting sets that have no handle, and those that their
  // release leaves without one.
  void releaseWaiting() {
    while (!waiting_.empty()) {
      std::vector<const SetNode*> leaving;
      leaving.swap(waiting_);
      nextToLeave_ = 0;
      for (const SetNode* node : leaving) node->holders &= ~kWaiting;
      for (const SetNode* node : leaving)
        if (node->holders == 0) release(node);
    }
  }

  void release(const SetNode* node) {
    const std::uint32_t id = node->id;
    erase(id, node->hash);
    nodes_[id] = nullptr;
    --live_;
    memory_.give(const_cast<SetNode*>(node), node->size);
    // A listener may drop further sets: this one is gone from the table by
    // now, and its id is not given out before every listener has forgotten it.
    for (SetReleaseListener* listener : listeners_) listener->released(id);
    freeIds_.push_back(id);
  }

  void listen(SetReleaseListener& listener) { listeners_.push_back(&listener); }

  void prepareFind(std::uint32_t hash) const { __builtin_prefetch(&slots_[home(hash)]); }

  std::size_t made() const { return made_; }
  std::size_t live() const { return live_; }

 private:
  struct Slot {
    std::uint32_t hash = 0;   // the node's
    std::uint32_t place = 0;  // the node's id + 1; 0 when free
    bool free() const { return place == 0; }
  };

  // A waiting set's count of holders has this bit too, so that its last
  // handle's going again does not reach zero: it is waiting already.
  static constexpr std::uint32_t kWaiting = std::uint32_t{1} << 31U;
  static constexpr std::size_t kWaitingSets = 256;
  static constexpr std::size_t kFewMembers = 4;

  std::size_t mask() const { return slots_.size() - 1; }
  // The slot a hash starts its probe at.
  std::size_t home(std::uint32_t hash) const { return hash & mask(); }

  // The set of `size` members with the hash that `holds` accepts (given the
  // members of such a set), or null with `index` at the free slot where it
  // goes.
  template <class Holds>
  const SetNode* findWhere(std::size_t size, std::uint32_t hash, const Holds& holds, std::size_t& index) const {
    for (index = home(hash); !slots_[index].free(); index = (index + 1) & mask()) {
      if (slots_[index].hash != hash) continue;
      const SetNode& known = *nodes_[slots_[index].place - 1];
      if (known.size == size && holds(known.first())) return &known;
    }
    return nullptr;
  }

  const SetNode* find(std::span<const Prop> members, std::uint32_t hash, std::size_t& index) const {
    return findWhere(
        members.size(), hash, [&](const Prop* known) { return sameMembers({known, members.size()}, members); }, index);
  }

  // Makes a new set of the node memory, its members written, and puts it at
  // its free slot `index`.
  const SetNode& settle(void* memory, std::size_t size, std::uint32_t hash, std::size_t index) {
    const SetNode& node = make(memory, size, hash);
    slots_[index] = Slot{hash, node.id + 1};
    if (2 * ++live_ > slots_.size()) grow();
    return node;
  }

  const SetNode& make(void* memory, std::size_t size, std::uint32_t hash) {
    std::uint32_t id = 0;
    if (freeIds_.empty()) {
      id = static_cast<std::uint32_t>(nodes_.size());
      nodes_.push_back(nullptr);
    } else {
      id = freeIds_.back();
      freeIds_.pop_back();
    }
    const SetNode* node = new (memory) SetNode{static_cast<std::uint32_t>(size), id, hash, 0};
    nodes_[id] = node;
    ++made_;
    return *node;
  }

  // Puts a slot at the first free place from its home on.
  void place(const Slot& slot) {
    std::size_t index = home(slot.hash);
    while (!slots_[index].free()) index = (index + 1) & mask();
    slots_[index] = slot;
  }

  // Empties the slot of set `id` and moves later slots of its probe run back
  // into the gap wherever their probe may start at or before it.
  void erase(std::uint32_t id, std::uint32_t hash) {
    std::size_t gap = home(hash);
    while (slots_[gap].place != id + 1) gap = (gap + 1) & mask();
    for (std::size_t next = (gap + 1) & mask(); !slots_[next].free(); next = (next + 1) & mask()) {
      const std::size_t start = home(slots_[next].hash);
      // Movable when `start` does not lie cyclically in (gap, next].
      if (((next - start) & mask()) >= ((next - gap) & mask())) {
        slots_[gap] = slots_[next];
        gap = next;
      }
    }
    slots_[gap] = Slot{};
  }

  // Rare, and kept out of line: a slot is settled for every new set.
  [[gnu::noinline]] void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (!slot.free()) place(slot);
  }

  NodeMemory memory_;
  std::vector<const SetNode*> nodes_;  // by id; null for a released id
  std::vector<std::uint32_t> freeIds_;
  std::vector<Slot> slots_;
  std::vector<SetReleaseListener*> listeners_;
  std::vector<const SetNode*> waiting_;  // a ring once full: the next to leave, then the later ones
  std::size_t nextToLeave_ = 0;
  std::size_t live_ = 0;
  std::size_t made_ = 0;
};

// Made at its first use, and asked for at every set made: the question is
// a test of a pointer, and the making stays out of line.
SetFactory* madeFactory = nullptr;

[[gnu::noinline]] SetFactory& makeFactory() {
  madeFactory = new SetFactory;
  return *madeFactory;
}

SetFactory& setFactory() { return madeFactory != nullptr ? *madeFactory : makeFactory(); }

// The one buffer of the set operations that call back no function, so that
// making a set that is already known allocates nothing.
std::vector<Prop>& scratch() {
  static std::vector<Prop> buffer;
  buffer.clear();
  return buffer;
}

PropSet fromUnsorted(std::span<const Prop> props) {
  std::vector<Prop>& out = scratch();
  out.assign(props.begin(), props.end());
  std::sort(out.begin(), out.end(), PropLess{});
  out.erase(std::unique(out.begin(), out.end(), [](Prop a, Prop b) { return a.same(b); }), out.end());
  return internSorted(out);
}

}  // namespace

void releaseSet(const SetNode* node) { setFactory().dropped(node); }

void releaseUnheldSets() { setFactory().releaseWaiting(); }

void listenToSetReleases(SetReleaseListener& listener) { setFactory().listen(listener); }

std::uint32_t setHash(std::span<const Prop> members) {
  std::uint32_t hash = 0;
  for (Prop p : members) hash += memberHash(p);
  return hash;
}

PropSet internSorted(std::span<const Prop> members) { return internSorted(members, setHash(members)); }

PropSet internSorted(std::span<const Prop> members, std::uint32_t hash) {
  return handleOf(setFactory().intern(members, hash));
}

void prepareFind(std::uint32_t hash) { setFactory().prepareFind(hash); }

SetDraft::SetDraft(std::size_t size) : room_(setFactory().room(size)), size_(size) {}

SetDraft::~SetDraft() {
  if (room_ != nullptr) setFactory().giveBack(room_, size_);
}

PropSet SetDraft::intern(std::uint32_t hash) {
  return handleOf(setFactory().internRoom(std::exchange(room_, nullptr), size_, hash));
}

std::vector<Prop> toList(const PropSet& s) { return {s.begin(), s.end()}; }

PropSet map(const std::function<Prop(Prop)>& f, const PropSet& s) {
  std::vector<Prop> images;
  images.reserve(s.size());
  for (Prop p : s) images.push_back(f(p));
  return fromUnsorted(images);
}

PropSet singleton(Prop p) { return internSorted(std::span<const Prop>(&p, 1)); }

PropSet fromList(const std::vector<Prop>& props) { return fromUnsorted(props); }

bool member(Prop p, const PropSet& s) { return std::binary_search(s.begin(), s.end(), p, PropLess{}); }

bool isSubsetOf(const PropSet& a, const PropSet& b) {
  if (a.same(b)) return true;
  return a.size() <= b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end(), PropLess{});
}

// The engine makes the same set with a member more or less again and
// again: it is looked up before it is written.
PropSet insert(Prop p, const PropSet& s) {
  const Prop* at = std::lower_bound(s.begin(), s.end(), p, PropLess{});
  if (at != s.end() && at->same(p)) return s;
  const std::size_t before = at - s.begin();
  const std::size_t after = s.end() - at;
  const auto holds = [&](const Prop* known) {
    return sameMembers({known, before}, {s.begin(), at}) && known[before].same(p) &&
           sameMembers({known + before + 1, after}, {at, s.end()});
  };
  const auto write = [&](Prop* out) {
    Prop* const place = std::copy(s.begin(), at, out);
    *place = p;
    std::copy(at, s.end(), place + 1);
  };
  return handleOf(setFactory().internWritten(s.size() + 1, s.hash() + memberHash(p), holds, write));
}

PropSet delete_(Prop p, const PropSet& s) {
  const Prop* at = std::lower_bound(s.begin(), s.end(), p, PropLess{});
  if (at == s.end() || !at->same(p)) return s;
  const std::size_t before = at - s.begin();
  const std::size_t after = s.end() - at - 1;
  const auto holds = [&](const Prop* known) {
    return sameMembers({known, before}, {s.begin(), at}) && sameMembers({known + before, after}, {at + 1, s.end()});
  };
  const auto write = [&](Prop* out) { std::copy(at + 1, s.end(), std::copy(s.begin(), at, out)); };
  return handleOf(setFactory().internWritten(s.size() - 1, s.hash() - memberHash(p), holds, write));
}

PropSet union_(const PropSet& a, const PropSet& b) {
  if (a.same(b) || null(b)) return a;
  if (null(a)) return b;
  std::vector<Prop>& out = scratch();
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), PropLess{});
  return internSorted(out);
}

PropSet difference(const PropSet& a, const PropSet& b) {
  if (null(b) || null(a)) return a;
  std::vector<Prop>& out = scratch();
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), PropLess{});
  return internSorted(out);
}

PropSet intersection(const PropSet& a, const PropSet& b) {
  if (a.same(b)) return a;
  std::vector<Prop>& out = scratch();
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), PropLess{});
  return internSorted(out);
}

namespace {

// Members compared in a run.
constexpr std::ptrdiff_t kRun = 8;

// Whether the runs from a and from b are the same: a member is its node's
// id, so they are when no bit of their ids differs, which is found without a
// branch per member.
bool sameRun(const Prop* a, const Prop* b) {
  std::uint32_t differ = 0;
  for (std::ptrdiff_t i = 0; i < kRun; ++i) differ |= a[i].id() ^ b[i].id();
  return differ == 0;
}

// Passes the runs that two ascending member lists share, from `a` and `b`.
void passSharedRuns(const Prop*& a, const Prop* aEnd, const Prop*& b, const Prop* bEnd) {
  while (aEnd - a >= kRun && bEnd - b >= kRun && sameRun(a, b)) {
    a += kRun;
    b += kRun;
  }
}

}  // namespace

// Both lists ascend in one order, so a pass comparing identities alone tells
// them apart; the runs they share are passed whole, and a run that differs a
// member at a time.
bool membersBeyond(const PropSet& base, const PropSet& s, std::vector<Prop>& added) {
  added.clear();
  const Prop* next = base.begin();
  const Prop* x = s.begin();
  while (next != base.end()) {
    passSharedRuns(next, base.end(), x, s.end());
    for (std::ptrdiff_t step = 0; step < kRun && next != base.end(); ++step) {
      if (x == s.end()) return false;
      if (next->same(*x))
        ++next;
      else
        added.push_back(*x);
      ++x;
    }
  }
  added.insert(added.end(), x, s.end());
  return true;
}

void setChanges(const PropSet& from, const PropSet& to, std::vector<Prop>& lost, std::vector<Prop>& gained) {
  lost.clear();
  gained.clear();
  const Prop* a = from.begin();
  const Prop* b = to.begin();
  while (a != from.end() && b != to.end()) {
    passSharedRuns(a, from.end(), b, to.end());
    for (std::ptrdiff_t step = 0; step < kRun && a != from.end() && b != to.end(); ++step) {
      if (a->same(*b)) {
        ++a;
        ++b;
      } else if (*a < *b) {
        lost.push_back(*a++);
      } else {
        gained.push_back(*b++);
      }
    }
  }
  if (a != from.end()) lost.insert(lost.end(), a, from.end());
  if (b != to.end()) gained.insert(gained.end(), b, to.end());
}

PropSet filter(const std::function<bool(Prop)>& pred, const PropSet& s) {
  std::vector<Prop> out;
  for (Prop p : s)
    if (pred(p)) out.push_back(p);
  return out.size() == s.size() ? s : internSorted(out);
}

std::pair<PropSet, PropSet> partition(const std::function<bool(Prop)>& pred, const PropSet& s) {
  std::vector<Prop> yes;
  std::vector<Prop> no;
  for (Prop p : s) (pred(p) ? yes : no).push_back(p);
  return {internSorted(yes), internSorted(no)};
}

bool operator==(const PropSet& a, const PropSet& b) {
  if (a.size() != b.size()) return false;
  if (a.same(b)) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a.members()[i] == b.members()[i])) return false;
  return true;
}

std::size_t internedSetCount() { return setFactory().made(); }

std::size_t liveSetCount() { return setFactory().live(); }

}  // namespace kelm
