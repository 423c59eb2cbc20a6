#include "formula/prop_set.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>

#include "formula/equality.hpp"

namespace kelm {

namespace {

// Hashes the members' node addresses, which identify them as their ids do
// without a read of every node, in four independent lanes so that each
// member's multiplication need not wait for the one before; a final mix
// spreads every bit into the low bits that pick a slot.
std::uint64_t hashOf(std::span<const Prop> members) {
  constexpr std::uint64_t kOdd = 0xBF58476D1CE4E5B9ULL;
  const auto address = [](Prop p) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p.node())); };
  std::uint64_t lanes[4] = {0x9E3779B97F4A7C15ULL ^ members.size(), 0x94D049BB133111EBULL, 0xD6E8FEB86659FD93ULL,
                            0xA0761D6478BD642FULL};
  std::size_t i = 0;
  for (; i + 4 <= members.size(); i += 4)
    for (std::size_t lane = 0; lane < 4; ++lane) lanes[lane] = (lanes[lane] ^ address(members[i + lane])) * kOdd;
  for (std::size_t lane = 0; i < members.size(); ++i, ++lane) lanes[lane] = (lanes[lane] ^ address(members[i])) * kOdd;
  std::uint64_t h = lanes[0] ^ (lanes[1] << 1U | lanes[1] >> 63U) ^ (lanes[2] << 2U | lanes[2] >> 62U) ^
                    (lanes[3] << 3U | lanes[3] >> 61U);
  h = (h ^ (h >> 30U)) * kOdd;
  h = (h ^ (h >> 27U)) * 0x94D049BB133111EBULL;
  return h ^ (h >> 31U);
}

bool sameMembers(std::span<const Prop> a, std::span<const Prop> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](Prop x, Prop y) { return x.same(y); });
}

// The factory of sets: the nodes in a deque (stable addresses), their
// members side by side in large blocks that never move, and an
// open-addressing table (linear probing, at most half full) of small slots,
// each holding half of a member list's hash and its node's place, so a
// lookup compares member lists only when the hashes agree. Sets are made at
// every step of the engine, and the table is too large for the caches: a
// lookup's first read of it is the cost that matters, so the slots are kept
// small. A new set costs no allocation of its own. Like the nodes, it lives
// until the process ends.
class SetFactory {
 public:
  SetFactory() : slots_(1024) { insert(arena_.emplace_back(SetNode{nullptr, 0, 0, hashOf({})})); }

  const SetNode& empty() const { return arena_.front(); }

  const SetNode& intern(std::span<const Prop> members) {
    const std::uint64_t hash = hashOf(members);
    const auto check = static_cast<std::uint32_t>(hash >> 32U);
    std::size_t index = hash & mask();
    for (; !slots_[index].free(); index = (index + 1) & mask()) {
      if (slots_[index].check != check) continue;
      const SetNode& known = arena_[slots_[index].place - 1];
      if (sameMembers(PropSet(&known).members(), members)) return known;
    }
    const auto id = static_cast<std::uint32_t>(arena_.size());
    const SetNode& node =
        arena_.emplace_back(SetNode{store(members), static_cast<std::uint32_t>(members.size()), id, hash});
    slots_[index] = Slot{check, id + 1};
    if (2 * arena_.size() > slots_.size()) grow();
    return node;
  }

  std::size_t size() const { return arena_.size(); }

 private:
  struct Slot {
    std::uint32_t check = 0;  // the high half of the hash
    std::uint32_t place = 0;  // the node's id + 1; 0 when free
    bool free() const { return place == 0; }
  };

  std::size_t mask() const { return slots_.size() - 1; }

  static constexpr std::size_t kBlockMembers = std::size_t{1} << 16U;

  // A copy of the members in the current block, or in a block of its own when
  // the list is larger than a block.
  const Prop* store(std::span<const Prop> members) {
    if (blocks_.empty() || members.size() > blocks_.back().capacity() - blocks_.back().size()) {
      blocks_.emplace_back();
      blocks_.back().reserve(std::max(kBlockMembers, members.size()));  // never exceeded: members never move
    }
    std::vector<Prop>& block = blocks_.back();
    const std::size_t at = block.size();
    block.insert(block.end(), members.begin(), members.end());
    return block.data() + at;
  }

  void insert(const SetNode& node) {
    std::size_t index = node.hash & mask();
    while (!slots_[index].free()) index = (index + 1) & mask();
    slots_[index] = Slot{static_cast<std::uint32_t>(node.hash >> 32U), node.id + 1};
  }

  void grow() {
    slots_.assign(slots_.size() * 2, Slot{});
    for (const SetNode& node : arena_) insert(node);
  }

  std::deque<SetNode> arena_;
  std::vector<std::vector<Prop>> blocks_;
  std::vector<Slot> slots_;
};

SetFactory& setFactory() {
  static SetFactory& instance = *new SetFactory;
  return instance;
}

// The one buffer of the set operations that call back no function, so that
// making a set that is already known allocates nothing.
std::vector<Prop>& scratch() {
  static std::vector<Prop> buffer;
  buffer.clear();
  return buffer;
}

PropSet internScratch(const std::vector<Prop>& members) {
  return PropSet(&setFactory().intern(std::span<const Prop>(members)));
}

PropSet fromUnsorted(std::vector<Prop> props) {
  std::sort(props.begin(), props.end(), PropLess{});
  props.erase(std::unique(props.begin(), props.end(), [](Prop a, Prop b) { return a.same(b); }), props.end());
  return internSorted(std::move(props));
}

}  // namespace

PropSet::PropSet() : node_(&setFactory().empty()) {}

PropSet internSorted(std::vector<Prop> members) { return PropSet(&setFactory().intern(std::span<const Prop>(members))); }

std::vector<Prop> toList(PropSet s) { return {s.begin(), s.end()}; }

PropSet map(const std::function<Prop(Prop)>& f, PropSet s) {
  std::vector<Prop> images;
  images.reserve(s.size());
  for (Prop p : s) images.push_back(f(p));
  return fromUnsorted(std::move(images));
}

bool null(PropSet s) { return s.size() == 0; }

PropSet singleton(Prop p) { return internSorted({p}); }

PropSet empty() { return PropSet(); }

PropSet fromList(const std::vector<Prop>& props) { return fromUnsorted(props); }

bool member(Prop p, PropSet s) { return std::binary_search(s.begin(), s.end(), p, PropLess{}); }

bool isSubsetOf(PropSet a, PropSet b) {
  if (a.same(b)) return true;
  return a.size() <= b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end(), PropLess{});
}

PropSet insert(Prop p, PropSet s) {
  const auto at = std::lower_bound(s.begin(), s.end(), p, PropLess{});
  if (at != s.end() && at->same(p)) return s;
  std::vector<Prop>& out = scratch();
  out.insert(out.end(), s.begin(), at);
  out.push_back(p);
  out.insert(out.end(), at, s.end());
  return internScratch(out);
}

PropSet delete_(Prop p, PropSet s) {
  const auto at = std::lower_bound(s.begin(), s.end(), p, PropLess{});
  if (at == s.end() || !at->same(p)) return s;
  std::vector<Prop>& out = scratch();
  out.insert(out.end(), s.begin(), at);
  out.insert(out.end(), at + 1, s.end());
  return internScratch(out);
}

PropSet union_(PropSet a, PropSet b) {
  if (a.same(b) || null(b)) return a;
  if (null(a)) return b;
  std::vector<Prop>& out = scratch();
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), PropLess{});
  return internScratch(out);
}

PropSet difference(PropSet a, PropSet b) {
  if (null(b) || null(a)) return a;
  std::vector<Prop>& out = scratch();
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), PropLess{});
  return internScratch(out);
}

PropSet intersection(PropSet a, PropSet b) {
  if (a.same(b)) return a;
  std::vector<Prop>& out = scratch();
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), PropLess{});
  return internScratch(out);
}

PropSet filter(const std::function<bool(Prop)>& pred, PropSet s) {
  std::vector<Prop> out;
  for (Prop p : s)
    if (pred(p)) out.push_back(p);
  return out.size() == s.size() ? s : internSorted(std::move(out));
}

std::pair<PropSet, PropSet> partition(const std::function<bool(Prop)>& pred, PropSet s) {
  std::vector<Prop> yes;
  std::vector<Prop> no;
  for (Prop p : s) (pred(p) ? yes : no).push_back(p);
  return {internSorted(std::move(yes)), internSorted(std::move(no))};
}

bool operator==(PropSet a, PropSet b) {
  if (a.size() != b.size()) return false;
  if (a.same(b)) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a.members()[i] == b.members()[i])) return false;
  return true;
}

std::size_t internedSetCount() { return setFactory().size(); }

}  // namespace kelm
