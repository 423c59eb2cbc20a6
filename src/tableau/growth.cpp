#include "tableau/growth.hpp"

#include <algorithm>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"
#include "tableau/eventualities.hpp"

namespace kelm {

std::vector<Branch> splitTemp(const Branch& branch) {
  std::vector<Branch> out;
  appendContinuations(branch, out);
  return out;
}

void appendContinuations(const Branch& branch, std::vector<Branch>& out) {
  const TableauNode& n = branch.last();
  // The least formula still to process that is not elementary, if any.
  const auto leastNonElementary = std::find_if(n.cprops.begin(), n.cprops.end(), [](Prop p) { return !isElementary(p); });
  if (leastNonElementary == n.cprops.end()) {
    out.push_back(branch.extended(unnext(n)));
    return;
  }
  // The pursued eventuality goes first while it is still to be expanded.
  const Prop f = !null(n.selected) && !isElementary(*n.selected.begin()) ? *n.selected.begin() : *leastNonElementary;
  appendCombined(f, branch, solveSel(n.eventualies, n.selected, f, n.cprops), out);
}

namespace {

// The cprops of a child: the parent's less f, with the child's new formulas
// that the parent has not expanded already. Made in one pass: the parent's
// less f alone would be a set of its own, made only to be dropped.
PropSet childCprops(PropSet cprops, Prop f, PropSet news, PropSet props) {
  std::vector<Prop> members;
  members.reserve(cprops.size() + news.size());
  const Prop* left = cprops.begin();
  const Prop* right = news.begin();
  const auto take = [&members](Prop p) {
    if (members.empty() || !members.back().same(p)) members.push_back(p);
  };
  while (left != cprops.end() || right != news.end()) {
    if (right == news.end() || (left != cprops.end() && PropLess{}(*left, *right))) {
      if (!left->same(f)) take(*left);
      ++left;
    } else {
      if (!member(*right, props)) take(*right);
      ++right;
    }
  }
  return internSorted(std::move(members));
}

}  // namespace

std::vector<Branch> combineTemp(Prop f, const Branch& branch, const std::vector<ChildTuple>& children) {
  std::vector<Branch> out;
  appendCombined(f, branch, children, out);
  return out;
}

void appendCombined(Prop f, const Branch& branch, const std::vector<ChildTuple>& children, std::vector<Branch>& out) {
  const TableauNode& last = branch.last();
  const PropSet props = insert(f, last.props);
  // A child's formulas are its parent's, f and the child's new ones.
  const PropSet formulas = insert(f, branch.lastLink().formulas);
  for (const ChildTuple& child : children) {
    const PropSet cprops = childCprops(last.cprops, f, child.newFormulas, last.props);
    out.push_back(branch.extended(TableauNode{props, cprops, child.newSelected, child.newEventualies, child.rule},
                                  union_(formulas, child.newFormulas)));
  }
}

TableauNode unnext(const TableauNode& node) {
  static std::vector<Prop> next;  // reused: a list per temporal step
  next.clear();
  for (Prop p : node.cprops)
    if (isNext(p)) next.push_back(simplifyFormula(p.operand()));
  const PropSet formulas = fromList(next);
  const PropSet eventualities = event(formulas);
  const Rule rule{Rule::Kind::Unnext, PTrue};
  // A postponed eventuality is carried across the step as its simplified
  // operand, as long as that is still an eventuality.
  if (!null(node.selected)) {
    const Prop carrier = *node.selected.begin();
    if (isNext(carrier)) {
      const Prop carried = simplifyFormula(carrier.operand());
      if (isEv(carried)) {
        const PropSet selected = singleton(carried);
        return TableauNode{empty(), formulas, selected, difference(eventualities, selected), rule};
      }
    }
  }
  const auto [pending, selected] = chooseEventuality(eventualities, formulas);
  return TableauNode{empty(), formulas, selected, pending, rule};
}

std::pair<PropSet, PropSet> chooseEventuality(PropSet eventualities, PropSet nextFormulas) {
  if (null(eventualities)) return {empty(), empty()};
  const PropSet candidates = intersection(eventualities, nextFormulas);
  if (null(candidates)) return {eventualities, empty()};
  const Prop least = *candidates.begin();
  return {delete_(least, eventualities), singleton(least)};
}

}  // namespace kelm
