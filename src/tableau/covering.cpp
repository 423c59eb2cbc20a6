#include "tableau/covering.hpp"

#include <algorithm>

#include "tableau/closures.hpp"

namespace kelm {

namespace {

// Whether the four members from a and from b are the same: compared without
// a branch each.
bool sameFour(const Prop* a, const Prop* b) {
  return a[0].same(b[0]) & a[1].same(b[1]) & a[2].same(b[2]) & a[3].same(b[3]);
}

}  // namespace

template <class Visit>
void ClosureMoves::forEachCounted(Prop p, Visit visit) {
  visit(p.id());
  if (!isG(p)) return;
  const Unfolding unfolded = unfolding(p);
  visit(unfolded.present);
  visit(unfolded.next);
}

void ClosureMoves::moveTo(PropSet to, std::vector<std::uint32_t>& opened, std::vector<std::uint32_t>& closed) {
  opened.clear();
  closed.clear();
  lost_.clear();
  // A formula lost here was counted in the closure moved from, so one
  // gained here was not lost: each change is final. The gains are counted
  // as they are found, the losses after them.
  const auto gain = [&](Prop p) {
    forEachCounted(p, [&](std::uint32_t id) {
      if (countOf(id)++ == 0) opened.push_back(id);
    });
  };
  // Both member lists ascend in the structural order; shared members are
  // the same node, so only the others are compared.
  const Prop* from = current_.begin();
  const Prop* fromEnd = current_.end();
  const Prop* into = to.begin();
  const Prop* intoEnd = to.end();
  while (from != fromEnd && into != intoEnd) {
    if (from->same(*into)) {
      ++from;
      ++into;
      // Sets a closure moves between share most members: these are skipped
      // four at a time.
      while (fromEnd - from >= 4 && intoEnd - into >= 4 && sameFour(from, into)) {
        from += 4;
        into += 4;
      }
    } else if (compare(*from, *into) < 0) {
      lost_.push_back(*from++);
    } else {
      gain(*into++);
    }
  }
  for (; into != intoEnd; ++into) gain(*into);
  lost_.insert(lost_.end(), from, fromEnd);
  current_ = to;
  for (Prop p : lost_)
    forEachCounted(p, [&](std::uint32_t id) {
      if (--counts_[id] == 0) closed.push_back(id);
    });
}

const ClosureMoves::Unfolding& ClosureMoves::unfolding(Prop g) {
  const std::uint32_t id = g.id();
  if (id >= unfoldings_.size()) unfoldings_.resize(id + 1 + unfoldings_.size() / 2);
  Unfolding& unfolded = unfoldings_[id];
  if (unfolded.present == kUnknown) unfolded = Unfolding{withoutG(g).id(), withNext(g).id()};
  return unfolded;
}

void coveringNeeds(PropSet later, CoveringNeeds& needs) {
  needs.requiredDecides = true;
  // Written in place: at most every member is required.
  needs.required.resize(later.size());
  std::uint32_t* required = needs.required.data();
  for (Prop p : later) {
    const Kind kind = p.kind();
    if (kind == Kind::Next && isNextUntilClause(p)) {
      needs.requiredDecides = false;
      continue;
    }
    if (kind == Kind::Eventually || kind == Kind::U) {
      const Prop fulfilment = kind == Kind::Eventually ? p.operand() : p.right();
      if (isNextUntilClause(fulfilment)) {
        needs.requiredDecides = false;
        continue;
      }
      if (member(fulfilment, later)) continue;
    }
    *required++ = p.id();
  }
  needs.required.resize(static_cast<std::size_t>(required - needs.required.data()));
}

bool covers(PropSet earlier, PropSet later) {
  return isSubsetOf(dropfulfill(closureU(later, earlier)), closureG(earlier));
}

}  // namespace kelm
