#include "tableau/consistency.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "formula/equality.hpp"
#include "tableau/eventualities.hpp"

namespace kelm {

bool notContra(Prop a, Prop b) { return a != compl_(b) && b != compl_(a); }

namespace {
// The test looks for a member equal to PFalse, or an ordered pair of distinct
// members x, y with x equal to the complement of y (notContra tests both
// orders of every pair, so this is the same test). Formula equality implies
// equal keys, so only the members whose key is that of the complement need
// the comparison: the test takes time in proportion to the set's size, where
// comparing every pair would take its square (a deep formula makes sets of
// thousands of members).
bool computeConsistent(PropSet s) {
  static std::vector<std::pair<std::uint64_t, Prop>> byKey;  // reused: a test per new set
  byKey.clear();
  for (Prop x : s) byKey.emplace_back(formulaEqualityKey(x), x);
  std::sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto equalTo = [&](Prop target, Prop other) {
    const std::uint64_t key = formulaEqualityKey(target);
    auto it = std::lower_bound(byKey.begin(), byKey.end(), key, [](const auto& e, std::uint64_t k) { return e.first < k; });
    for (; it != byKey.end() && it->first == key; ++it)
      if (!it->second.same(other) && it->second == target) return true;
    return false;
  };
  for (Prop y : s) {
    if (y == PFalse) return false;
    if (equalTo(compl_(y), y)) return false;
  }
  return true;
}
}  // namespace

bool consistentSet(PropSet s) {
  // Asked for the same sets again and again; the answer is kept per set.
  static std::vector<std::int8_t> known;  // by set id: -1 unknown, else the answer
  if (s.id() >= known.size()) known.resize(s.id() + 1 + known.size() / 2, -1);
  if (known[s.id()] < 0) known[s.id()] = computeConsistent(s) ? 1 : 0;
  return known[s.id()] == 1;
}

bool consistentLastNode(const Branch& branch) { return consistentSet(branch.lastLink().formulas); }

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
