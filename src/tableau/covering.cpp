#include "tableau/covering.hpp"

#include <algorithm>
#include <unordered_map>

#include "tableau/closures.hpp"

namespace kelm {

namespace {

std::vector<std::uint32_t> sortedIds(PropSet s) {
  std::vector<std::uint32_t> ids;
  ids.reserve(s.size());
  for (Prop p : s) ids.push_back(p.id());
  std::sort(ids.begin(), ids.end());
  return ids;
}

CoveringFacts factsOf(PropSet s) {
  CoveringFacts facts;
  facts.closure = sortedIds(closureG(s));
  facts.requiredDecides = true;
  for (Prop p : s) {
    if (isNextUntilClause(p)) {
      facts.requiredDecides = false;
      continue;
    }
    if (p.kind() == Kind::Eventually || p.kind() == Kind::U) {
      const Prop fulfilment = p.kind() == Kind::Eventually ? p.operand() : p.right();
      if (isNextUntilClause(fulfilment)) {
        facts.requiredDecides = false;
        continue;
      }
      if (member(fulfilment, s)) continue;
    }
    facts.required.push_back(p.id());
  }
  std::sort(facts.required.begin(), facts.required.end());
  return facts;
}

}  // namespace

const CoveringFacts& coveringFacts(PropSet s) {
  // By set id; the map keeps its elements in place as it grows.
  static std::unordered_map<std::uint32_t, CoveringFacts> known;
  auto it = known.find(s.id());
  if (it == known.end()) it = known.emplace(s.id(), factsOf(s)).first;
  return it->second;
}

bool covers(PropSet earlier, PropSet later) {
  const std::vector<std::uint32_t>& closure = coveringFacts(earlier).closure;
  const CoveringFacts& laterFacts = coveringFacts(later);
  if (!std::includes(closure.begin(), closure.end(), laterFacts.required.begin(), laterFacts.required.end()))
    return false;
  return laterFacts.requiredDecides || isSubsetOf(dropfulfill(closureU(later, earlier)), closureG(earlier));
}

}  // namespace kelm
