// The consistency test of formula sets and of a branch's last node.
#pragma once

#include <span>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// Neither formula equals the complement of the other (a's test first).
bool notContra(Prop a, Prop b);

// The list recursion: f x rest (primRecSet f z rest), z for the empty list.
template <class T, class F>
T primRecSet(F f, T z, std::span<const Prop> xs) {
  // Evaluated from the back so that a long list needs no deep recursion; the
  // step of each element still sees the rest of the list and its result.
  for (std::size_t i = xs.size(); i-- > 0;) z = f(xs[i], xs.subspan(i + 1), std::move(z));
  return z;
}

// No member equals PFalse and no two members contradict each other.
bool consistentSet(const PropSet& s);
bool consistentLastNode(const Branch& branch);
// The same, told the members that the last node's formulas add to its
// parent's: `added` when they hold all of the parent's, null when they do
// not.
bool consistentLastNode(const Branch& branch, const std::vector<Prop>* added);
// The same test for the formulas s of a node not made yet, whose parent has
// the formulas `parent`, all of which s holds, with the members `added`
// beyond them.
bool consistentChild(const PropSet& parent, const std::vector<Prop>& added, const PropSet& s);
std::vector<Branch> removeUnsatBranches(const std::vector<Branch>& branches);
std::vector<Branch> removeSatBranches(const std::vector<Branch>& branches);

}  // namespace kelm
