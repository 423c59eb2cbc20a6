#include "formula/prop.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "formula/hash.hpp"

namespace kelm {

namespace detail {
constinit const PropNode trueNode{false, false, 0, 1};
constinit const PropNode falseNode{false, false, 1, 2};
namespace {
// The constants' entries, until the factory makes its own arrays.
constinit const PropShape constantShapes[] = {{Kind::PTrue, kElementary, 0}, {Kind::PFalse, kElementary, 0}};
constinit const std::uint32_t constantRights[] = {0, 0};
constinit const std::uint64_t constantRanks[] = {0, 1};
constinit const PropNode* const constantNodes[] = {&trueNode, &falseNode};
}  // namespace
constinit const PropShape* propShapes = constantShapes;
constinit const std::uint32_t* propRights = constantRights;
constinit const std::uint64_t* propRanks = constantRanks;
constinit const PropNode* const* propNodes = constantNodes;
}  // namespace detail

namespace {

// The facts of a formula of the variant over operands made before it.
std::uint8_t factsOf(Kind kind, std::uint32_t left) {
  const auto kindOf = [](std::uint32_t id) { return detail::propShapes[id].kind; };
  switch (kind) {
    case Kind::PTrue:
    case Kind::PFalse:
      return kElementary;
    case Kind::Var:
      return kElementary | kLiteral;
    case Kind::Not:
      switch (kindOf(left)) {
        case Kind::Var:
          return kElementary | kLiteral;
        case Kind::Always:
          return kEventuality;
        case Kind::Eventually:
          return kAlwaysFormula;
        default:
          return 0;
      }
    case Kind::Eventually:
    case Kind::U:
      return kEventuality;
    case Kind::Always:
      return kAlwaysFormula;
    case Kind::Next: {
      const bool always = kindOf(left) == Kind::Always ||
                          (kindOf(left) == Kind::Not && kindOf(detail::propShapes[left].left) == Kind::Eventually);
      return kElementary | kNextFormula | (always ? kAlwaysFormula : 0);
    }
    case Kind::And:
    case Kind::Or:
    case Kind::Implies:
    case Kind::IFF:
      return 0;
  }
  return 0;
}

// The structural order of all nodes, kept as a rank per node, so that
// `compare` is one comparison of ranks however deep the formulas are (sets
// of deep formulas that differ only far down, such as chains of one
// operator, are compared member by member at every step of the engine).
// A new node is placed among the nodes made so far by its variant, its
// letter and its operands' ranks, which is the structural order since the
// operands are ranked already; its rank lies between its neighbours'. When
// two neighbours leave no room, the ranks of the smallest aligned block of
// ranks around them that is sparse enough are spread out again (list
// labelling: each level of block may be filled to (2/1.4)^level, which
// leaves room for billions of nodes in 62 bits). The constants rank 0 and 1.
//
// The nodes are kept in ascending order in leaves of up to `kLeafEntries`,
// each entry with its node's rank beside it, linked in order and found
// through an ordered index of the leaves by their first node: spreading
// ranks walks arrays rather than a tree and reads no node, and a new node
// costs no allocation of its own.
class StructuralOrder {
 public:
  StructuralOrder() { detail::propRanks = ranks_.data(); }

  // Places the formula of the id, the last one made.
  void place(std::uint32_t id) {
    ranks_.push_back(0);
    detail::propRanks = ranks_.data();
    const Position at = insert(id);
    const Entry* lower = hasBefore(at) ? &entryAt(before(at)) : nullptr;
    const Position next = after(at);
    const Entry* upper = next.leaf == nullptr ? nullptr : &entryAt(next);
    const std::uint64_t below = lower == nullptr ? 0 : lower->label;
    const std::uint64_t above = upper == nullptr ? kTop : upper->label;
    if (above - below >= 2) {
      relabel(at, labelBetween(below, above, isRecent(lower), isRecent(upper)));
    } else {
      spread(at, below);
    }
    recent_[made_++ % recent_.size()] = id;
  }

 private:
  static constexpr std::uint32_t kLeafEntries = 64;

  struct Entry {
    std::uint64_t label;  // the node's rank less the constants'
    std::uint32_t id;
  };
  struct Leaf {
    Leaf* prev = nullptr;
    Leaf* next = nullptr;
    std::uint32_t size = 0;
    std::array<Entry, kLeafEntries> entries;
  };
  // An entry's place; a null leaf is the place after the last entry.
  struct Position {
    Leaf* leaf;
    std::uint32_t index;
  };

  static bool less(std::uint32_t idA, std::uint32_t idB) {
    const PropShape& a = detail::propShapes[idA];
    const PropShape& b = detail::propShapes[idB];
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == Kind::Var) return a.left < b.left;
    const std::uint64_t* ranks = detail::propRanks;
    if (a.left != b.left) return ranks[a.left] < ranks[b.left];
    return isBinaryKind(a.kind) && ranks[detail::propRights[idA]] < ranks[detail::propRights[idB]];
  }

  // Orders the leaves by their first nodes; a node stands for itself.
  struct FirstNodeLess {
    using is_transparent = void;
    bool operator()(const Leaf* a, const Leaf* b) const { return less(a->entries[0].id, b->entries[0].id); }
    bool operator()(std::uint32_t a, const Leaf* b) const { return less(a, b->entries[0].id); }
    bool operator()(const Leaf* a, std::uint32_t b) const { return less(a->entries[0].id, b); }
  };

  static constexpr std::uint64_t kTop = std::uint64_t{1} << 62U;
  static constexpr std::uint64_t kConstants = 2;  // ranks 0 and 1

  // Reading a chain of one operator makes each node next to the one made
  // just before it, in one direction; placed halfway, such a run would halve
  // its room at every node and spread ranks every few dozen nodes. A node
  // next to a node made just before it, and only on one side, is therefore
  // placed a fixed step away from it, which leaves the rest of the room to
  // the run.
  static constexpr std::uint64_t kRunStep = std::uint64_t{1} << 32U;
  static std::uint64_t labelBetween(std::uint64_t below, std::uint64_t above, bool afterRecent, bool beforeRecent) {
    const std::uint64_t half = (above - below) / 2;
    if (half <= kRunStep || afterRecent == beforeRecent) return below + half;
    return afterRecent ? below + kRunStep : above - kRunStep;
  }
  bool isRecent(const Entry* entry) const {
    return entry != nullptr && std::find(recent_.begin(), recent_.end(), entry->id) != recent_.end();
  }

  static Entry& entryAt(Position at) { return at.leaf->entries[at.index]; }
  static Position after(Position at) {
    return at.index + 1 < at.leaf->size ? Position{at.leaf, at.index + 1} : Position{at.leaf->next, 0};
  }
  // The place before `at`, which must have one.
  static Position before(Position at) {
    return at.index > 0 ? Position{at.leaf, at.index - 1} : Position{at.leaf->prev, at.leaf->prev->size - 1};
  }
  static bool hasBefore(Position at) { return at.index > 0 || at.leaf->prev != nullptr; }

  void relabel(Position at, std::uint64_t label) {
    Entry& entry = entryAt(at);
    entry.label = label;
    ranks_[entry.id] = label + kConstants;
  }

  // Puts the node in its place among the others and returns the place.
  Position insert(std::uint32_t id) {
    if (leaves_.empty()) {
      Leaf& leaf = newLeaf();
      leaf.entries[0] = {0, id};
      leaf.size = 1;
      firsts_.insert(&leaf);
      return {&leaf, 0};
    }
    Leaf* leaf = leafFor(id);
    if (leaf->size == kLeafEntries) {
      split(*leaf);
      if (less(leaf->next->entries[0].id, id)) leaf = leaf->next;
    }
    lastLeaf_ = leaf;
    const auto first = leaf->entries.begin();
    const auto at = std::upper_bound(first, first + leaf->size, id,
                                     [](std::uint32_t n, const Entry& e) { return less(n, e.id); });
    std::copy_backward(at, first + leaf->size, first + leaf->size + 1);
    *at = {0, id};
    ++leaf->size;
    return {leaf, static_cast<std::uint32_t>(at - first)};
  }

  // The last leaf whose first node lies below the node; the first leaf for a
  // node below all, which stays the least first node of the index. Runs of
  // nodes made one after the other mostly fall in the leaf of the one before,
  // which is asked first.
  Leaf* leafFor(std::uint32_t id) const {
    const auto holds = [&](const Leaf* leaf) {
      return less(leaf->entries[0].id, id) && (leaf->next == nullptr || less(id, leaf->next->entries[0].id));
    };
    if (lastLeaf_ != nullptr && holds(lastLeaf_)) return lastLeaf_;
    const auto found = firsts_.upper_bound(id);
    return found == firsts_.begin() ? *found : *std::prev(found);
  }

  // Moves the upper half of a full leaf into a new leaf after it.
  void split(Leaf& leaf) {
    Leaf& upper = newLeaf();
    constexpr std::uint32_t kKept = kLeafEntries / 2;
    std::copy(leaf.entries.begin() + kKept, leaf.entries.end(), upper.entries.begin());
    upper.size = kLeafEntries - kKept;
    leaf.size = kKept;
    upper.prev = &leaf;
    upper.next = leaf.next;
    if (leaf.next != nullptr) leaf.next->prev = &upper;
    leaf.next = &upper;
    firsts_.insert(&upper);
  }

  Leaf& newLeaf() { return *leaves_.emplace_back(std::make_unique<Leaf>()); }

  void spread(Position at, std::uint64_t below) {
    double allowed = 1;
    // The blocks grow level by level around `at`, each holding the one
    // before: the entries counted so far, from `first` to `last`, stay
    // counted.
    Position first = at;
    Position last = at;
    std::size_t count = 1;
    for (unsigned level = 1; level <= 62; ++level) {
      allowed *= 2 / 1.4;
      const std::uint64_t size = std::uint64_t{1} << level;
      const std::uint64_t base = below & ~(size - 1);
      while (hasBefore(first) && entryAt(before(first)).label >= base) {
        first = before(first);
        ++count;
      }
      for (Position next = after(last); next.leaf != nullptr && entryAt(next).label < base + size;
           next = after(next)) {
        last = next;
        ++count;
      }
      if (static_cast<double>(count) > allowed || count >= size) continue;
      const std::uint64_t gap = size / (count + 1);
      std::uint64_t label = base;
      for (std::size_t i = 0; i < count; ++i, first = after(first)) {
        label += gap;
        relabel(first, label);
      }
      return;
    }
  }

  std::vector<std::uint64_t> ranks_{0, 1};  // by id
  std::vector<std::unique_ptr<Leaf>> leaves_;
  std::set<Leaf*, FirstNodeLess> firsts_;
  std::array<std::uint32_t, 4> recent_{};  // the ids placed last (0, a constant's, for none)
  Leaf* lastLeaf_ = nullptr;                  // the leaf of the node placed last
  std::size_t made_ = 0;
};

// The factory. Nodes live in chunks whose storage is reserved once and never
// moves, so a node's address stays valid for the whole run; a dense array
// finds a node by its id. The table that finds the node of a structure is
// open addressing (linear probing, at most half full) over slots that hold
// the structure's key and the node's id: a lookup reads the slot array
// alone, and doubling the table never visits a node.
class Factory {
 public:
  Factory() {
    detail::propShapes = shapes_.data();
    detail::propRights = rights_.data();
    detail::propNodes = byId_.data();
  }

  // `left` is the letter of a Var.
  Prop intern(Kind kind, std::uint32_t left, std::uint32_t right) {
    const Slot key{static_cast<std::uint32_t>(kind) + 1, left, right, 0};
    std::size_t index = hashOf(key) & mask();
    for (; !slots_[index].free(); index = (index + 1) & mask())
      if (slots_[index].sameKey(key)) return Prop::withId(slots_[index].id);
    const auto id = static_cast<std::uint32_t>(size());
    shapes_.push_back(PropShape{kind, factsOf(kind, left), left});
    detail::propShapes = shapes_.data();
    rights_.push_back(right);
    detail::propRights = rights_.data();
    byId_.push_back(&make(kind, left, right, id));
    detail::propNodes = byId_.data();
    order_.place(id);
    slots_[index] = key;
    slots_[index].id = id;
    if (2 * (size() - kFirstMadeId) > slots_.size()) grow();
    return Prop::withId(id);
  }

  // Nodes made so far, the two constants included.
  std::size_t size() const { return byId_.size(); }

 private:
  static constexpr std::size_t kChunkNodes = std::size_t{1} << 14U;
  // Ids 0 and 1 are the two constants, which live outside the chunks.
  static constexpr std::uint32_t kFirstMadeId = 2;

  // A structure's key: its variant and either its letter or its operands'
  // ids, which together identify it since every operand is interned. All
  // zero is a free slot, so a new table is zero-filled memory.
  struct Slot {
    std::uint32_t tag;     // the variant's index + 1; 0 when free
    std::uint32_t first;   // the letter of a Var, else the left operand's id
    std::uint32_t second;  // the right operand's id, or 0
    std::uint32_t id;      // the node's id
    bool free() const { return tag == 0; }
    bool sameKey(const Slot& other) const {
      return tag == other.tag && first == other.first && second == other.second;
    }
  };

  static std::size_t hashOf(const Slot& key) {
    // A full 64-bit mix, so that the low bits that pick the slot depend on
    // every bit of the key.
    std::uint64_t x = (static_cast<std::uint64_t>(key.first) << 32U | key.second) ^ (std::uint64_t{key.tag} << 59U);
    x = (x ^ (x >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27U)) * 0x94D049BB133111EBULL;
    return static_cast<std::size_t>(x ^ (x >> 31U));
  }

  std::size_t mask() const { return slots_.size() - 1; }

  const PropNode& make(Kind kind, std::uint32_t left, std::uint32_t right, std::uint32_t id) {
    if (chunks_.empty() || chunks_.back().size() == kChunkNodes) {
      chunks_.emplace_back();
      chunks_.back().reserve(kChunkNodes);  // never exceeded: the nodes never move
    }
    const bool var = kind == Kind::Var;
    const PropNode* leftNode = isUnaryKind(kind) || isBinaryKind(kind) ? byId_[left] : nullptr;
    const PropNode* rightNode = isBinaryKind(kind) ? byId_[right] : nullptr;
    return chunks_.back().emplace_back(
        PropNode{false, false, id, detail::nodeHash(kind, var ? left : 0, leftNode, rightNode)});
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.free()) continue;
      std::size_t index = hashOf(slot) & mask();
      while (!slots_[index].free()) index = (index + 1) & mask();
      slots_[index] = slot;
    }
  }

  std::vector<std::vector<PropNode>> chunks_;
  std::vector<PropShape> shapes_{std::begin(detail::constantShapes), std::end(detail::constantShapes)};  // by id
  std::vector<std::uint32_t> rights_{std::begin(detail::constantRights), std::end(detail::constantRights)};
  std::vector<const PropNode*> byId_{&detail::trueNode, &detail::falseNode};
  StructuralOrder order_;
  std::vector<Slot> slots_ = std::vector<Slot>(1024);
};

// Never destroyed: nodes live until the process ends, and taking millions of
// them apart at exit would only cost time.
Factory& factory() {
  static Factory* const instance = new Factory;
  return *instance;
}

Prop intern(Kind kind, std::uint32_t left, std::uint32_t right) { return factory().intern(kind, left, right); }

}  // namespace

Prop Var(char32_t letter) { return intern(Kind::Var, letter, 0); }
Prop Not(Prop p) { return intern(Kind::Not, p.id(), 0); }
Prop And(Prop a, Prop b) { return intern(Kind::And, a.id(), b.id()); }
Prop Or(Prop a, Prop b) { return intern(Kind::Or, a.id(), b.id()); }
Prop Implies(Prop a, Prop b) { return intern(Kind::Implies, a.id(), b.id()); }
Prop IFF(Prop a, Prop b) { return intern(Kind::IFF, a.id(), b.id()); }
Prop Always(Prop p) { return intern(Kind::Always, p.id(), 0); }
Prop Eventually(Prop p) { return intern(Kind::Eventually, p.id(), 0); }
Prop Next(Prop p) { return intern(Kind::Next, p.id(), 0); }
Prop U(Prop a, Prop b) { return intern(Kind::U, a.id(), b.id()); }

std::size_t internedPropCount() { return factory().size(); }

}  // namespace kelm
