#include "tableau/consistency.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formula/equality.hpp"
#include "tableau/eventualities.hpp"

namespace kelm {

bool notContra(Prop a, Prop b) { return a != compl_(b) && b != compl_(a); }

namespace {

// The equality key of a formula and that of its complement, kept by formula
// id: the test reads both for every member of every set it meets. Both keys
// have their lowest bit set, so that 0 stands for not yet known; equal
// formulas still have equal keys.
struct Keys {
  std::uint64_t formula;
  std::uint64_t complement;
};

std::vector<Keys> keysByFormula;

[[gnu::noinline]] Keys firstKeysOf(Prop p) {
  const Keys keys{formulaEqualityKey(p) | 1U, negationEqualityKey(p) | 1U};
  if (p.id() >= keysByFormula.size()) keysByFormula.resize(p.id() + 1 + keysByFormula.size() / 2);
  keysByFormula[p.id()] = keys;
  return keys;
}

// Read for every member of every set tested: the keys known are read inline.
inline Keys keysOf(Prop p) {
  if (p.id() < keysByFormula.size() && keysByFormula[p.id()].formula != 0) return keysByFormula[p.id()];
  return firstKeysOf(p);
}

// PFalse's key as keysOf gives it.
std::uint64_t falseKey() {
  static const std::uint64_t key = formulaEqualityKey(PFalse) | 1U;
  return key;
}

// Whether y, whose keys are given, equals PFalse (whose key is given): only
// a member of that key is compared, and hardly any member has it.
inline bool isFalse(Prop y, Keys yKeys, std::uint64_t falseKey) { return yKeys.formula == falseKey && y == PFalse; }

// The test looks for a member equal to PFalse, or an ordered pair of distinct
// members x, y with x equal to the complement of y (notContra tests both
// orders of every pair, so this is the same test). Formula equality implies
// equal keys, so only the members whose key is that of the complement need
// the comparison: with the members in a table by key, the test takes time in
// proportion to the set's size, where comparing every pair would take its
// square (a deep formula makes sets of thousands of members).
bool computeConsistent(const PropSet& s) {
  // A small set, as most sets that open a state are, compares its members'
  // keys pairwise, in the order the table would meet them.
  constexpr std::size_t kSmall = 8;
  const std::uint64_t ofFalse = falseKey();
  const std::span<const Prop> members = s.members();
  if (members.size() <= kSmall) {
    std::array<Keys, kSmall> keys;
    for (std::size_t i = 0; i < members.size(); ++i) keys[i] = keysOf(members[i]);
    for (std::size_t j = 0; j < members.size(); ++j) {
      const Prop y = members[j];
      if (isFalse(y, keys[j], ofFalse)) return false;
      for (std::size_t i = 0; i < members.size(); ++i) {
        const Prop x = members[i];
        if (keys[i].formula == keys[j].complement && !x.same(y) && x == compl_(y)) return false;
      }
    }
    return true;
  }
  struct Slot {
    std::uint64_t key;  // 0: free
    Prop member;
  };
  static std::vector<Slot> table;  // reused: a test per new set; open addressing, at most half full
  std::size_t size = 16;
  while (size < 2 * s.size()) size *= 2;
  table.assign(size, Slot{0, PTrue});
  const auto home = [size](std::uint64_t key) { return static_cast<std::size_t>(key * 0x9E3779B97F4A7C15ULL) & (size - 1); };
  for (Prop x : members) {
    const std::uint64_t key = keysOf(x).formula;
    std::size_t slot = home(key);
    while (table[slot].key != 0) slot = (slot + 1) & (size - 1);
    table[slot] = Slot{key, x};
  }
  // The complement is made only when a member has its key: most members have
  // none, and making a formula costs more than the whole lookup.
  const auto complementIn = [&](Prop y, Keys yKeys) {
    const std::uint64_t key = yKeys.complement;
    for (std::size_t slot = home(key); table[slot].key != 0; slot = (slot + 1) & (size - 1)) {
      const Prop member = table[slot].member;
      if (table[slot].key == key && !member.same(y) && member == compl_(y)) return true;
    }
    return false;
  };
  for (Prop y : members) {
    const Keys yKeys = keysOf(y);
    if (isFalse(y, yKeys, ofFalse) || complementIn(y, yKeys)) return false;
  }
  return true;
}

// The answers known so far, per set: -1 unknown, else the answer. Asked for
// the same sets again and again.
PerSetCache<std::int8_t>& knownAnswers() {
  static PerSetCache<std::int8_t>& known = *new PerSetCache<std::int8_t>(-1);
  return known;
}

// The loaded members by their keys and by the keys of their complements, two
// multimaps taken apart in the reverse order of their making: each entry
// links to the entries of its two buckets made before it.
class KeyChains {
 public:
  void push(Keys keys, Prop member) {
    if (2 * (entries_.size() + 1) > byFormula_.size()) grow();
    std::uint32_t& formulaHead = byFormula_[bucketOf(keys.formula)];
    std::uint32_t& complementHead = byComplement_[bucketOf(keys.complement)];
    entries_.push_back(Entry{keys, member, formulaHead, complementHead});
    formulaHead = complementHead = static_cast<std::uint32_t>(entries_.size());
  }

  // Takes the newest entry out.
  void pop() {
    const Entry& newest = entries_.back();
    byFormula_[bucketOf(newest.keys.formula)] = newest.belowByFormula;
    byComplement_[bucketOf(newest.keys.complement)] = newest.belowByComplement;
    entries_.pop_back();
  }

  // Whether `test` holds for a member of the key.
  template <class Test>
  bool anyByFormula(std::uint64_t key, Test test) const {
    for (std::uint32_t at = byFormula_[bucketOf(key)]; at != 0; at = entries_[at - 1].belowByFormula)
      if (entries_[at - 1].keys.formula == key && test(entries_[at - 1].member)) return true;
    return false;
  }

  // Whether `test` holds for a member whose complement has the key.
  template <class Test>
  bool anyByComplement(std::uint64_t key, Test test) const {
    for (std::uint32_t at = byComplement_[bucketOf(key)]; at != 0; at = entries_[at - 1].belowByComplement)
      if (entries_[at - 1].keys.complement == key && test(entries_[at - 1].member)) return true;
    return false;
  }

 private:
  struct Entry {
    Keys keys;
    Prop member;
    // The entries made before it in its buckets + 1; 0 for none.
    std::uint32_t belowByFormula;
    std::uint32_t belowByComplement;
  };

  std::size_t bucketOf(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15ULL) >> shift_; }

  // Doubles the buckets; each chain keeps its entries newest first.
  void grow() {
    --shift_;
    byFormula_.assign(byFormula_.size() * 2, 0);
    byComplement_.assign(byFormula_.size(), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      std::uint32_t& formulaHead = byFormula_[bucketOf(entries_[i].keys.formula)];
      std::uint32_t& complementHead = byComplement_[bucketOf(entries_[i].keys.complement)];
      entries_[i].belowByFormula = formulaHead;
      entries_[i].belowByComplement = complementHead;
      formulaHead = complementHead = static_cast<std::uint32_t>(i + 1);
    }
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> byFormula_ = std::vector<std::uint32_t>(std::size_t{1} << 8U);  // the newest entry + 1 by bucket
  std::vector<std::uint32_t> byComplement_ = std::vector<std::uint32_t>(std::size_t{1} << 8U);
  unsigned shift_ = 64 - 8;
};

// The members of consistent sets, found by their keys, for the test of the
// sets that hold one of them: only a pair with a new member can clash, and
// the old members are looked up rather than read, since reading the keys of
// every member at every node is a first read of as many formulas. In a
// depth-first search the set that a node's set holds is mostly the set
// tested just before, or one the search has come back to, so the sets are
// loaded as a stack, each level above the set it holds with only the
// members it adds, and a return to a level drops the members above it.
class LoadedSets {
 public:
  // Makes s the top, the levels above it dropped; when it is not loaded,
  // drops every level and loads it whole.
  void reach(const PropSet& s) {
    std::uint32_t& level = levels()[s];
    const bool loaded = level != 0 && level <= levels_.size() && levels_[level - 1].set == s.id();
    keepLevels(loaded ? level : 0);
    if (!loaded) {
      for (Prop x : s) chains_.push(keysOf(x), x);
      level = pushLevel(s, s.size());
    }
  }

  // Loads s on top, with the members it adds to the top, whose keys are
  // given by their places.
  void pushAbove(const PropSet& s, std::span<const Prop> added, const Keys* keys) {
    for (std::size_t i = 0; i < added.size(); ++i) chains_.push(keys[i], added[i]);
    levels()[s] = pushLevel(s, added.size());
  }

  // Whether a loaded member x and y clash either way round: x equal to the
  // complement of y, or y equal to that of x.
  bool clashWith(Prop y, Keys yKeys) const {
    return chains_.anyByFormula(yKeys.complement, [y](Prop x) { return !x.same(y) && x == compl_(y); }) ||
           chains_.anyByComplement(yKeys.formula, [y](Prop x) { return !y.same(x) && y == compl_(x); });
  }

 private:
  struct Level {
    std::uint32_t set;  // its id
    std::uint32_t end;  // the members loaded up to it
  };

  // The level + 1 of each set when it was loaded last; 0 when never. Its
  // level may have been dropped since.
  static PerSetCache<std::uint32_t>& levels() {
    static PerSetCache<std::uint32_t>& known = *new PerSetCache<std::uint32_t>(0);
    return known;
  }

  // Makes the level of s, above which `added` members were just loaded.
  std::uint32_t pushLevel(const PropSet& s, std::size_t added) {
    const std::uint32_t below = levels_.empty() ? 0 : levels_.back().end;
    levels_.push_back(Level{s.id(), below + static_cast<std::uint32_t>(added)});
    return static_cast<std::uint32_t>(levels_.size());
  }

  void keepLevels(std::size_t count) {
    while (levels_.size() > count) {
      const std::uint32_t below = levels_.size() == 1 ? 0 : levels_[levels_.size() - 2].end;
      for (std::uint32_t i = levels_.back().end; i > below; --i) chains_.pop();
      levels_.pop_back();
    }
  }

  KeyChains chains_;
  std::vector<Level> levels_;
};

LoadedSets& loadedSets() {
  static LoadedSets& loaded = *new LoadedSets;
  return loaded;
}

// The test of a set s that holds a consistent set `base`: only a pair with
// a member beyond it (`added`) can clash, with a member of base or with
// another added one; equal formulas have equal keys, so the complement is
// made only for the members whose key is that of the other's complement.
// A base of a few members is read whole. A larger one is loaded for the
// test, unless it is loaded already, and s is loaded above it when it
// passes, for the test of its own children.
bool consistentBeyond(const PropSet& base, const std::vector<Prop>& grownBy, const PropSet& s) {
  const std::span<const Prop> added(grownBy);  // read in place: the loops call out only on a rare clash
  // The keys of the added members, by their place: most children add a few,
  // whose keys stay on the stack.
  constexpr std::size_t kFew = 8;
  std::array<Keys, kFew> few;
  static std::vector<Keys> many;  // reused: a test per new set
  if (added.size() > kFew) many.resize(added.size());
  Keys* const keys = added.size() > kFew ? many.data() : few.data();
  const std::uint64_t ofFalse = falseKey();
  for (std::size_t i = 0; i < added.size(); ++i) {
    keys[i] = keysOf(added[i]);
    if (isFalse(added[i], keys[i], ofFalse)) return false;
  }
  const auto clash = [](Prop x, Keys xKeys, Prop y, Keys yKeys) {
    return xKeys.formula == yKeys.complement && !x.same(y) && x == compl_(y);
  };
  for (std::size_t j = 0; j < added.size(); ++j)
    for (std::size_t i = 0; i < added.size(); ++i)
      if (clash(added[i], keys[i], added[j], keys[j])) return false;
  constexpr std::size_t kLoadedFrom = 24;  // members of a base
  if (base.size() < kLoadedFrom) {
    for (Prop x : base.members()) {
      const Keys xKeys = keysOf(x);
      for (std::size_t j = 0; j < added.size(); ++j)
        if (clash(x, xKeys, added[j], keys[j]) || clash(added[j], keys[j], x, xKeys)) return false;
    }
    return true;
  }
  LoadedSets& loaded = loadedSets();
  loaded.reach(base);
  for (std::size_t j = 0; j < added.size(); ++j)
    if (loaded.clashWith(added[j], keys[j])) return false;
  loaded.pushAbove(s, added, keys);
  return true;
}

// The answer for the formulas s of a node whose parent has the formulas
// `parent` (null at a root); `added` is called for the members s adds to
// them, null when s does not hold them all, and only when that is of use.
template <class Added>
bool nodeConsistent(const PropSet* parent, const PropSet& s, Added added) {
  PerSetCache<std::int8_t>& known = knownAnswers();
  std::int8_t& answer = known[s];  // a fact's place stays valid
  if (answer < 0) {
    // A child holds its parent's formulas, which were found consistent before
    // the parent was expanded: only its new members need the test.
    const std::vector<Prop>* grownBy = parent != nullptr && known[*parent] == 1 ? added() : nullptr;
    answer = (grownBy != nullptr ? consistentBeyond(*parent, *grownBy, s) : computeConsistent(s)) ? 1 : 0;
  }
  return answer == 1;
}

template <class Added>
bool lastNodeConsistent(const Branch& branch, Added added) {
  const BranchLink& last = branch.lastLink();
  return nodeConsistent(last.parent ? &last.parent->formulas : nullptr, last.formulas, added);
}

}  // namespace

bool consistentSet(const PropSet& s) {
  std::int8_t& answer = knownAnswers()[s];  // a fact's place stays valid
  if (answer < 0) answer = computeConsistent(s) ? 1 : 0;
  return answer == 1;
}

bool consistentLastNode(const Branch& branch) {
  return lastNodeConsistent(branch, [&]() -> const std::vector<Prop>* {
    static std::vector<Prop> added;  // reused: a test per new set
    return membersBeyond(branch.lastLink().parent->formulas, branch.lastLink().formulas, added) ? &added : nullptr;
  });
}

bool consistentLastNode(const Branch& branch, const std::vector<Prop>* added) {
  return lastNodeConsistent(branch, [added] { return added; });
}

bool consistentChild(const PropSet& parent, const std::vector<Prop>& added, const PropSet& s) {
  return nodeConsistent(&parent, s, [&added] { return &added; });
}

std::vector<Branch> removeUnsatBranches(const std::vector<Branch>& branches) {
  std::vector<Branch> out;
  for (const Branch& b : branches)
    if (consistentLastNode(b)) out.push_back(b);
  return out;
}

std::vector<Branch> removeSatBranches(const std::vector<Branch>& branches) {
  std::vector<Branch> out;
  for (const Branch& b : branches)
    if (!consistentLastNode(b)) out.push_back(b);
  return out;
}

}  // namespace kelm
