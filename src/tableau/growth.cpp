#include "tableau/growth.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"
#include "tableau/eventualities.hpp"

namespace kelm {

std::vector<Branch> splitTemp(const Branch& branch) {
  const Continuations continuations(branch);
  std::vector<Branch> out;
  for (std::size_t i = 0; i < continuations.size(); ++i) out.push_back(continuations.at(i));
  return out;
}

namespace {

// A set made from `base` without the member at `dropped` (a place in base,
// or null) and with `fresh`, the members to add that it may hold already.
// A child adds few members to its parent's sets: the ranges of base between
// their places are copied whole, and no set is made on the way. A child that
// adds nothing new keeps base itself, without looking it up again.
//
// A large set is planned first: its size, its hash, whether it is other
// than base, and the place in base of each member of fresh (`places`). The
// first read of the set's place in the table then starts at once, and is
// done by the time the set is looked up; and the set is written once,
// straight into its own room. A small set is merged in one pass, in room
// kept for it, which costs less than the plan.
struct Merge {
  bool planned;
  std::size_t size;
  std::uint32_t hash;
  bool changed;
};

constexpr std::size_t kPlannedFrom = 32;  // members of base
constexpr std::size_t kMostFresh = 8;     // members of fresh beside a small base

// The first place in [first, last) whose member is not below p, found
// without a branch per step: the places of new members are unpredictable.
const Prop* placeFrom(const Prop* first, const Prop* last, Prop p) {
  std::size_t length = last - first;
  if (length == 0) return first;
  while (length > 1) {
    const std::size_t half = length / 2;
    first += first[half - 1] < p ? half : 0;
    length -= half;
  }
  return first + (*first < p ? 1 : 0);
}

Merge plannedMerge(const PropSet& base, const Prop* dropped, std::span<const Prop> fresh,
                   std::vector<const Prop*>& places) {
  if (base.size() < kPlannedFrom && fresh.size() <= kMostFresh) return Merge{false, 0, 0, false};
  Merge merge{true, base.size(), base.hash(), dropped != nullptr};
  if (dropped != nullptr) {
    --merge.size;
    merge.hash -= memberHash(*dropped);
  }
  places.clear();
  const Prop* from = base.begin();
  for (Prop p : fresh) {
    const Prop* at = placeFrom(from, base.end(), p);
    places.push_back(at);
    from = at;
    if (at == base.end() || !at->same(p) || at == dropped) {
      ++merge.size;
      merge.hash += memberHash(p);
      merge.changed = true;
    }
  }
  if (merge.changed) prepareFind(merge.hash);
  return merge;
}

template <std::size_t... I>
constexpr std::array<Prop, sizeof...(I)> filledWithTrue(std::index_sequence<I...>) {
  return {((void)I, PTrue)...};
}

// The room a small set is merged in, reused (the engine runs on one thread).
constinit std::array<Prop, kPlannedFrom + kMostFresh> smallRoom =
    filledWithTrue(std::make_index_sequence<kPlannedFrom + kMostFresh>{});

// The members of fresh that the set adds to base go to `grownBy`, if given.
PropSet smallMerged(const PropSet& base, const Prop* dropped, std::span<const Prop> fresh, std::vector<Prop>* grownBy) {
  Prop* const room = smallRoom.data();
  Prop* out = room;
  std::uint32_t hash = base.hash() - (dropped != nullptr ? memberHash(*dropped) : 0);
  bool grown = false;
  const Prop* from = base.begin();
  const Prop* const last = base.end();
  for (Prop p : fresh) {
    for (; from != last && *from < p; ++from)
      if (from != dropped) *out++ = *from;
    if (from != last && from->same(p) && from != dropped) continue;
    *out++ = p;
    hash += memberHash(p);
    grown = true;
    if (grownBy != nullptr) grownBy->push_back(p);
  }
  if (dropped == nullptr && !grown) return base;
  // A long rest is copied whole, but for the dropped member; a short one
  // costs less member by member than in calls to copy memory.
  constexpr std::ptrdiff_t kShortRest = 8;
  if (last - from > kShortRest) {
    if (dropped != nullptr && from <= dropped) {
      out = std::copy(from, dropped, out);
      from = dropped + 1;
    }
    out = std::copy(from, last, out);
  } else {
    for (; from != last; ++from)
      if (from != dropped) *out++ = *from;
  }
  return internSorted({room, out}, hash);
}

PropSet plannedMerged(const PropSet& base, const Prop* dropped, std::span<const Prop> fresh,
                      const std::vector<const Prop*>& places, Merge merge, std::vector<Prop>* grownBy) {
  if (!merge.changed) return base;
  SetDraft draft(merge.size);
  Prop* out = draft.members();
  const auto copy = [&](const Prop* first, const Prop* last) {
    if (dropped != nullptr && first <= dropped && dropped < last) {
      out = std::copy(dropped + 1, last, std::copy(first, dropped, out));
    } else {
      out = std::copy(first, last, out);
    }
  };
  const Prop* from = base.begin();
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    const Prop* at = places[i];
    copy(from, at);
    from = at;
    if (at == base.end() || !at->same(fresh[i]) || at == dropped) {
      *out++ = fresh[i];
      if (grownBy != nullptr) grownBy->push_back(fresh[i]);
    }
  }
  copy(from, base.end());
  return draft.intern(merge.hash);
}

PropSet mergedSet(const PropSet& base, const Prop* dropped, std::span<const Prop> fresh,
                  const std::vector<const Prop*>& places, Merge merge, std::vector<Prop>* grownBy = nullptr) {
  return merge.planned ? plannedMerged(base, dropped, fresh, places, merge, grownBy)
                       : smallMerged(base, dropped, fresh, grownBy);
}

// The place of p in s, or null.
const Prop* placeOf(Prop p, const PropSet& s) {
  const Prop* at = std::lower_bound(s.begin(), s.end(), p, PropLess{});
  return at != s.end() && at->same(p) ? at : nullptr;
}

// The formulas of a child of expanding f: the branch's formulas with f
// (`formulas`) and the child's new ones. `added` gets the members they add
// to the branch's formulas `branchFormulas`, in ascending order: the new
// ones beyond `formulas`, and f when the branch's formulas lack it.
PropSet childFormulas(Prop f, const PropSet& branchFormulas, const PropSet& formulas, const ChildTuple& child,
                      std::vector<Prop>& added) {
  static std::vector<const Prop*> places;  // reused: a list per child
  const std::span<const Prop> fresh = child.newFormulas.members();
  added.clear();
  PropSet made = mergedSet(formulas, nullptr, fresh, places, plannedMerge(formulas, nullptr, fresh, places), &added);
  if (formulas.size() > branchFormulas.size())
    added.insert(std::lower_bound(added.begin(), added.end(), f, PropLess{}), f);
  return made;
}

// The child of expanding f on `branch`, given the children's props, the
// place of f in the last node's cprops (or null), and the child's formulas
// with what they add to the branch's (childFormulas). Its cprops are the
// last node's less f, with the new formulas not expanded already (not among
// the last node's props). The props are among the branch's formulas, so a
// new formula that they add is not looked up; nor is f when they lack it,
// since it is then no member of the props either.
Branch childBranch(const Branch& branch, const PropSet& props, const Prop* expanded, const ChildTuple& child,
                   PropSet formulas, std::span<const Prop> added) {
  const TableauNode& last = branch.last();
  static std::vector<Prop> notExpanded;  // reused: a list per child
  notExpanded.clear();
  const Prop* beyond = added.data();
  const Prop* const beyondEnd = beyond + added.size();
  for (Prop p : child.newFormulas) {
    while (beyond != beyondEnd && *beyond < p) ++beyond;
    const bool isAdded = beyond != beyondEnd && beyond->same(p);
    if (isAdded || !member(p, last.props)) notExpanded.push_back(p);
  }
  static std::vector<const Prop*> places;  // reused: a list per child
  const Merge merge = plannedMerge(last.cprops, expanded, notExpanded, places);
  PropSet cprops = mergedSet(last.cprops, expanded, notExpanded, places, merge);
  return branch.extended(TableauNode{props, std::move(cprops), child.newSelected, child.newEventualies, child.rule},
                         std::move(formulas));
}

// The child of expanding f on `branch`, made whole.
Branch combined(Prop f, const Branch& branch, const PropSet& props, const PropSet& formulas, const Prop* expanded,
                const ChildTuple& child) {
  static std::vector<Prop> added;  // reused: a list per child
  PropSet made = childFormulas(f, branch.lastLink().formulas, formulas, child, added);
  return childBranch(branch, props, expanded, child, std::move(made), added);
}

}  // namespace

std::vector<Branch> combineTemp(Prop f, const Branch& branch, const std::vector<ChildTuple>& children) {
  const PropSet props = insert(f, branch.last().props);
  const PropSet formulas = insert(f, branch.lastLink().formulas);
  const Prop* const expanded = placeOf(f, branch.last().cprops);
  std::vector<Branch> out;
  for (const ChildTuple& child : children) out.push_back(combined(f, branch, props, formulas, expanded, child));
  return out;
}

Continuations::Expansion Continuations::expansionOf(const TableauNode& last) {
  // The least formula still to process that is not elementary, if any.
  const auto least = std::find_if(last.cprops.begin(), last.cprops.end(), [](Prop p) { return !isElementary(p); });
  if (least == last.cprops.end()) return {PTrue, nullptr};
  // The pursued eventuality goes first while it is still to be expanded.
  if (!null(last.selected) && !isElementary(*last.selected.begin()))
    return {*last.selected.begin(), placeOf(*last.selected.begin(), last.cprops)};
  return {*least, least};
}

namespace {

// The children of expanding f at a node; the place in the set table of
// their props, the node's with f, is read meanwhile.
Children childrenOf(const TableauNode& last, Prop f) {
  prepareFind(last.props.hash() + memberHash(f));
  return solveSel(last.eventualies, last.selected, f, last.cprops);
}

}  // namespace

Continuations::Continuations(Branch branch) : Continuations(expansionOf(branch.last()), std::move(branch)) {}

Continuations::Continuations(Expansion expansion, Branch&& branch)
    : branch_(std::move(branch)),
      expanded_(expansion.formula),
      expandedPlace_(expansion.place),
      children_(opensState() ? Children() : childrenOf(branch_.last(), expanded_)) {
  if (opensState()) return;
  props_ = insert(expanded_, branch_.last().props);
  // The branch's formulas hold its cprops, and so the expanded formula, unless
  // that is a pursued eventuality found elsewhere.
  formulas_ = expandedPlace_ != nullptr ? branch_.lastLink().formulas : insert(expanded_, branch_.lastLink().formulas);
}

namespace {

// The branch continued by the first node of the next state, whose formulas
// are its cprops: its props are empty.
Branch nextState(const Branch& branch) {
  TableauNode first = unnext(branch.last());
  PropSet formulas = first.cprops;
  return branch.extended(std::move(first), std::move(formulas));
}

}  // namespace

Branch Continuations::at(std::size_t index) const {
  if (opensState()) return nextState(branch_);
  return combined(expanded_, branch_, props_, formulas_, expandedPlace_, children_[index]);
}

PropSet Continuations::formulasAt(std::size_t index, std::vector<Prop>& added) const {
  return childFormulas(expanded_, branch_.lastLink().formulas, formulas_, children_[index], added);
}

Branch Continuations::at(std::size_t index, PropSet formulas, std::span<const Prop> added) const {
  return childBranch(branch_, props_, expandedPlace_, children_[index], std::move(formulas), added);
}

TableauNode unnext(const TableauNode& node) {
  static std::vector<Prop> next;  // reused: a list per temporal step
  next.clear();
  std::uint32_t hash = 0;
  for (Prop p : node.cprops) {
    if (!isNext(p)) continue;
    next.push_back(simplifyFormula(p.operand()));
    hash += memberHash(next.back());
  }
  // The operands come in ascending order unless simplifying reordered them.
  const bool ascending =
      std::adjacent_find(next.begin(), next.end(), [](Prop a, Prop b) { return !(a < b); }) == next.end();
  PropSet formulas = ascending ? internSorted(next, hash) : fromList(next);
  const PropSet eventualities = event(formulas);
  const Rule rule{Rule::Kind::Unnext, PTrue};
  // A postponed eventuality is carried across the step as its simplified
  // operand, as long as that is still an eventuality.
  if (!null(node.selected)) {
    const Prop carrier = *node.selected.begin();
    if (isNext(carrier)) {
      const Prop carried = simplifyFormula(carrier.operand());
      if (isEv(carried)) {
        PropSet selected = singleton(carried);
        PropSet pending = difference(eventualities, selected);
        return TableauNode{empty(), std::move(formulas), std::move(selected), std::move(pending), rule};
      }
    }
  }
  auto [pending, selected] = chooseEventuality(eventualities, formulas);
  return TableauNode{empty(), std::move(formulas), std::move(selected), std::move(pending), rule};
}

std::pair<PropSet, PropSet> chooseEventuality(const PropSet& eventualities, const PropSet& nextFormulas) {
  if (null(eventualities)) return {empty(), empty()};
  const PropSet candidates = intersection(eventualities, nextFormulas);
  if (null(candidates)) return {eventualities, empty()};
  const Prop least = *candidates.begin();
  return {delete_(least, eventualities), singleton(least)};
}

}  // namespace kelm
