#include "tableau/covering.hpp"

#include <algorithm>

#include "tableau/closures.hpp"

namespace kelm {

void ClosureIds::append(PropSet s, std::vector<std::uint32_t>& ids) {
  if (++stamp_ == 0) {
    std::fill(inSet_.begin(), inSet_.end(), 0);
    stamp_ = 1;
  }
  gs_.clear();
  for (Prop p : s) {
    const std::uint32_t id = p.id();
    if (id >= inSet_.size()) inSet_.resize(id + 1 + inSet_.size() / 2, 0);
    inSet_[id] = stamp_;
    ids.push_back(id);
    if (isG(p)) gs_.push_back(p);
  }
  const std::size_t firstAdded = ids.size();
  for (Prop g : gs_) {
    const Unfolding& unfolded = unfolding(g);
    for (std::uint32_t added : {unfolded.present, unfolded.next})
      if (!inSet(added)) ids.push_back(added);
  }
  // Two G-formulas may unfold to one formula (Always (Not q), Not (Eventually q)).
  std::sort(ids.begin() + static_cast<std::ptrdiff_t>(firstAdded), ids.end());
  ids.erase(std::unique(ids.begin() + static_cast<std::ptrdiff_t>(firstAdded), ids.end()), ids.end());
}

const ClosureIds::Unfolding& ClosureIds::unfolding(Prop g) {
  const std::uint32_t id = g.id();
  if (id >= unfoldings_.size()) unfoldings_.resize(id + 1 + unfoldings_.size() / 2);
  Unfolding& unfolded = unfoldings_[id];
  if (unfolded.present == kUnknown) unfolded = Unfolding{withoutG(g).id(), withNext(g).id()};
  return unfolded;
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
