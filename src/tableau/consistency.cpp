#include "tableau/consistency.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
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
  std::uint64_t formula = 0;
  std::uint64_t complement = 0;
};

Keys keysOf(Prop p) {
  static std::vector<Keys> byFormula;
  if (p.id() >= byFormula.size()) byFormula.resize(p.id() + 1 + byFormula.size() / 2);
  Keys& keys = byFormula[p.id()];
  if (keys.formula == 0) keys = Keys{formulaEqualityKey(p) | 1U, negationEqualityKey(p) | 1U};
  return keys;
}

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
  if (s.size() <= kSmall) {
    std::array<Keys, kSmall> keys;
    for (std::size_t i = 0; i < s.size(); ++i) keys[i] = keysOf(s.members()[i]);
    for (std::size_t j = 0; j < s.size(); ++j) {
      const Prop y = s.members()[j];
      if (y == PFalse) return false;
      for (std::size_t i = 0; i < s.size(); ++i) {
        const Prop x = s.members()[i];
        if (keys[i].formula == keys[j].complement && !x.same(y) && x == compl_(y)) return false;
      }
    }
    return true;
  }
  struct Slot {
    std::uint64_t key;
    const PropNode* member;  // null: free
  };
  static std::vector<Slot> table;  // reused: a test per new set; open addressing, at most half full
  std::size_t size = 16;
  while (size < 2 * s.size()) size *= 2;
  table.assign(size, Slot{0, nullptr});
  const auto home = [size](std::uint64_t key) { return static_cast<std::size_t>(key * 0x9E3779B97F4A7C15ULL) & (size - 1); };
  for (Prop x : s) {
    const std::uint64_t key = keysOf(x).formula;
    std::size_t slot = home(key);
    while (table[slot].member != nullptr) slot = (slot + 1) & (size - 1);
    table[slot] = Slot{key, x.node()};
  }
  // The complement is made only when a member has its key: most members have
  // none, and making a formula costs more than the whole lookup.
  const auto complementIn = [&](Prop y) {
    const std::uint64_t key = keysOf(y).complement;
    for (std::size_t slot = home(key); table[slot].member != nullptr; slot = (slot + 1) & (size - 1)) {
      const Prop member(table[slot].member);
      if (table[slot].key == key && !member.same(y) && member == compl_(y)) return true;
    }
    return false;
  };
  for (Prop y : s) {
    if (y == PFalse) return false;
    if (complementIn(y)) return false;
  }
  return true;
}

// The answers known so far, per set: -1 unknown, else the answer. Asked for
// the same sets again and again.
PerSetCache<std::int8_t>& knownAnswers() {
  static PerSetCache<std::int8_t>& known = *new PerSetCache<std::int8_t>(-1);
  return known;
}

// The members of s that are not members of base, when base is a subset of
// s; null when it is not. Both lists ascend in one order, so a pass
// comparing identities alone tells them apart.
const std::vector<Prop>* membersBeyond(const PropSet& base, const PropSet& s) {
  static std::vector<Prop> added;  // reused: a test per new set
  added.clear();
  const Prop* next = base.begin();
  for (Prop x : s) {
    if (next != base.end() && next->same(x))
      ++next;
    else
      added.push_back(x);
  }
  return next == base.end() ? &added : nullptr;
}

// The test of a set holding a consistent set: only a pair with a member
// beyond it (`added`) can clash. A pair x, y clashes when x equals the
// complement of y; equal formulas have equal keys, so the complement is made
// only for the members whose key is that of the other's complement.
bool consistentBeyond(const std::vector<Prop>& added, const PropSet& s) {
  struct Keyed {
    Prop formula;
    Keys keys;
  };
  static std::vector<Keyed> news;  // reused: a test per new set
  news.clear();
  for (Prop y : added) {
    if (y == PFalse) return false;
    news.push_back({y, keysOf(y)});
  }
  const auto clash = [](Prop x, Keys xKeys, Prop y, Keys yKeys) {
    return xKeys.formula == yKeys.complement && !x.same(y) && x == compl_(y);
  };
  for (Prop x : s) {
    const Keys xKeys = keysOf(x);
    for (const Keyed& y : news)
      if (clash(x, xKeys, y.formula, y.keys) || clash(y.formula, y.keys, x, xKeys)) return false;
  }
  return true;
}

}  // namespace

bool consistentSet(const PropSet& s) {
  std::int8_t& answer = knownAnswers()[s];  // a fact's place stays valid
  if (answer < 0) answer = computeConsistent(s) ? 1 : 0;
  return answer == 1;
}

bool consistentLastNode(const Branch& branch) {
  const BranchLink& last = branch.lastLink();
  const PropSet& s = last.formulas;
  PerSetCache<std::int8_t>& known = knownAnswers();
  std::int8_t& answer = known[s];  // a fact's place stays valid
  if (answer < 0) {
    // A child holds its parent's formulas, which were found consistent before
    // the parent was expanded: only its new members need the test.
    const std::vector<Prop>* added =
        last.parent && known[last.parent->formulas] == 1 ? membersBeyond(last.parent->formulas, s) : nullptr;
    answer = (added != nullptr ? consistentBeyond(*added, s) : computeConsistent(s)) ? 1 : 0;
  }
  return answer == 1;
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
