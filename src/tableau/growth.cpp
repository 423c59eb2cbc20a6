#include "tableau/growth.hpp"

#include <algorithm>
#include <span>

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
// or null) and with `fresh`, the members to add that it may hold already:
// its size, its hash, and whether it is other than base. Known before the
// set is made, so that the first read of the set's place in the table
// starts at once and is done by the time the set is looked up.
struct Merge {
  std::size_t size;
  std::uint32_t hash;
  bool changed;
};

Merge plannedMerge(const PropSet& base, const Prop* dropped, std::span<const Prop> fresh) {
  Merge merge{base.size(), base.hash(), dropped != nullptr};
  if (dropped != nullptr) {
    --merge.size;
    merge.hash -= memberHash(*dropped);
  }
  const Prop* from = base.begin();
  for (Prop p : fresh) {
    const Prop* at = std::lower_bound(from, base.end(), p, PropLess{});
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

// The set planned. A child adds few members to its parent's sets: the
// ranges of base between their places are copied whole into the new set's
// room. A child that adds nothing new keeps base itself, without looking it
// up again.
PropSet mergedSet(const PropSet& base, const Prop* dropped, std::span<const Prop> fresh, Merge merge) {
  if (!merge.changed) return base;
  SetDraft draft(merge.size);
  Prop* out = draft.members();
  const auto copy = [dropped, &out](const Prop* first, const Prop* last) {
    if (dropped != nullptr && first <= dropped && dropped < last) {
      out = std::copy(dropped + 1, last, std::copy(first, dropped, out));
    } else {
      out = std::copy(first, last, out);
    }
  };
  const Prop* from = base.begin();
  for (Prop p : fresh) {
    const Prop* at = std::lower_bound(from, base.end(), p, PropLess{});
    copy(from, at);
    from = at;
    if (at == base.end() || !at->same(p) || at == dropped) *out++ = p;
  }
  copy(from, base.end());
  return draft.intern(merge.hash);
}

// The place of p in s, or null.
const Prop* placeOf(Prop p, const PropSet& s) {
  const Prop* at = std::lower_bound(s.begin(), s.end(), p, PropLess{});
  return at != s.end() && at->same(p) ? at : nullptr;
}

// The child of expanding f on `branch`, given the children's props and the
// branch's formulas with f.
Branch combined(Prop f, const Branch& branch, const PropSet& props, const PropSet& formulas, const ChildTuple& child) {
  const TableauNode& last = branch.last();
  // Its cprops: the parent's less f, with the new formulas not expanded already.
  static std::vector<Prop> notExpanded;  // reused: a list per child
  notExpanded.clear();
  for (Prop p : child.newFormulas)
    if (!member(p, last.props)) notExpanded.push_back(p);
  const Prop* const expanded = placeOf(f, last.cprops);
  // Its formulas: its parent's, f and its new ones.
  const Merge cpropsMerge = plannedMerge(last.cprops, expanded, notExpanded);
  const Merge formulasMerge = plannedMerge(formulas, nullptr, child.newFormulas.members());
  PropSet cprops = mergedSet(last.cprops, expanded, notExpanded, cpropsMerge);
  return branch.extended(TableauNode{props, std::move(cprops), child.newSelected, child.newEventualies, child.rule},
                         mergedSet(formulas, nullptr, child.newFormulas.members(), formulasMerge));
}

}  // namespace

std::vector<Branch> combineTemp(Prop f, const Branch& branch, const std::vector<ChildTuple>& children) {
  const PropSet props = insert(f, branch.last().props);
  const PropSet formulas = insert(f, branch.lastLink().formulas);
  std::vector<Branch> out;
  for (const ChildTuple& child : children) out.push_back(combined(f, branch, props, formulas, child));
  return out;
}

Continuations::Continuations(Branch branch) : branch_(std::move(branch)), expanded_(PTrue) {
  const TableauNode& n = branch_.last();
  // The least formula still to process that is not elementary, if any.
  const auto leastNonElementary = std::find_if(n.cprops.begin(), n.cprops.end(), [](Prop p) { return !isElementary(p); });
  if (leastNonElementary == n.cprops.end()) return;
  // The pursued eventuality goes first while it is still to be expanded.
  expanded_ = !null(n.selected) && !isElementary(*n.selected.begin()) ? *n.selected.begin() : *leastNonElementary;
  // The children's props are made after the rule's children, and their
  // place in the set table is read meanwhile.
  prepareFind(n.props.hash() + memberHash(expanded_));
  children_ = solveSel(n.eventualies, n.selected, expanded_, n.cprops);
  props_ = insert(expanded_, n.props);
}

Branch Continuations::at(std::size_t index) const {
  if (expanded_.same(PTrue)) return branch_.extended(unnext(branch_.last()));
  return combined(expanded_, branch_, props_, insert(expanded_, branch_.lastLink().formulas), children_[index]);
}

TableauNode unnext(const TableauNode& node) {
  static std::vector<Prop> next;  // reused: a list per temporal step
  next.clear();
  for (Prop p : node.cprops)
    if (isNext(p)) next.push_back(simplifyFormula(p.operand()));
  // The operands come in ascending order unless simplifying reordered them.
  const bool ascending =
      std::adjacent_find(next.begin(), next.end(), [](Prop a, Prop b) { return !(a < b); }) == next.end();
  PropSet formulas = ascending ? internSorted(next) : fromList(next);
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
