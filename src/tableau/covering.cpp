#include "tableau/covering.hpp"

#include <algorithm>

#include "tableau/closures.hpp"

namespace kelm {

void appendClosureIds(PropSet s, std::vector<std::uint32_t>& ids) {
  for (Prop p : s) ids.push_back(p.id());
  const std::size_t firstAdded = ids.size();
  for (Prop p : s) {
    if (!isG(p)) continue;
    for (Prop added : {withoutG(p), withNext(p)})
      if (!member(added, s)) ids.push_back(added.id());
  }
  // Two G-formulas may unfold to one formula (Always (Not q), Not (Eventually q)).
  std::sort(ids.begin() + static_cast<std::ptrdiff_t>(firstAdded), ids.end());
  ids.erase(std::unique(ids.begin() + static_cast<std::ptrdiff_t>(firstAdded), ids.end()), ids.end());
}

void coveringNeeds(PropSet later, CoveringNeeds& needs) {
  needs.required.clear();
  needs.requiredDecides = true;
  for (Prop p : later) {
    if (isNextUntilClause(p)) {
      needs.requiredDecides = false;
      continue;
    }
    if (p.kind() == Kind::Eventually || p.kind() == Kind::U) {
      const Prop fulfilment = p.kind() == Kind::Eventually ? p.operand() : p.right();
      if (isNextUntilClause(fulfilment)) {
        needs.requiredDecides = false;
        continue;
      }
      if (member(fulfilment, later)) continue;
    }
    needs.required.push_back(p.id());
  }
}

bool covers(PropSet earlier, PropSet later) {
  return isSubsetOf(dropfulfill(closureU(later, earlier)), closureG(earlier));
}

}  // namespace kelm
