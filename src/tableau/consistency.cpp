#include "tableau/consistency.hpp"

#include <cstdint>

#include "formula/equality.hpp"
#include "tableau/eventualities.hpp"

namespace kelm {

bool notContra(Prop a, Prop b) { return a != compl_(b) && b != compl_(a); }

namespace {
bool computeConsistent(PropSet s) {
  return primRecSet(
      [](Prop x, std::span<const Prop> rest, bool consistentRest) {
        if (!consistentRest || !(x != PFalse)) return false;
        for (Prop y : rest)
          if (!notContra(x, y)) return false;
        return true;
      },
      true, s.members());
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
