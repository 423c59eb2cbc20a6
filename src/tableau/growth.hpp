// Branch growth: one expansion step, or the temporal step to the next state.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/rules.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// The continuations of a branch, each one node longer.
std::vector<Branch> splitTemp(const Branch& branch);

// The same continuations, each made when asked for: a depth-first search
// makes a sibling only when it reaches it (never, when it stops or finds its
// model first), and can give a failed one back before it makes the next. The
// choice of the rule and the sets that all the continuations share are made
// at once.
class Continuations {
 public:
  explicit Continuations(Branch branch);

  // The branch continued.
  const Branch& branch() const { return branch_; }
  std::size_t size() const { return opensState() ? 1 : children_.size(); }
  // The continuation at `index`, in the order of splitTemp.
  Branch at(std::size_t index) const;
  // The formulas of the continuation at `index`, where the continuations do
  // not open a state, made before the continuation itself: one whose
  // formulas fail the consistency test need not be made. `added` gets the
  // members they add to the branch's, all of which they hold, in ascending
  // order (told as the formulas are made, which costs about the few).
  PropSet formulasAt(std::size_t index, std::vector<Prop>& added) const;
  // The continuation at `index`, made with the formulas and the members
  // added that formulasAt gave for it.
  Branch at(std::size_t index, PropSet formulas, std::span<const Prop> added) const;
  // Whether the continuations open a state: their formulas are new.
  bool opensState() const { return expanded_.same(PTrue); }

 private:
  // The formula expanded and its place in the last node's cprops, or null.
  struct Expansion {
    Prop formula;
    const Prop* place;
  };
  static Expansion expansionOf(const TableauNode& last);
  Continuations(Expansion expansion, Branch&& branch);

  Branch branch_;
  Prop expanded_;  // PTrue, which is elementary, for the temporal step
  PropSet props_;     // the continuations' props
  PropSet formulas_;  // the branch's formulas with the expanded one
  const Prop* expandedPlace_ = nullptr;  // its place in the last node's cprops, or null
  Children children_;
};

// The branch with the child node of each tuple appended, in order.
std::vector<Branch> combineTemp(Prop f, const Branch& branch, const std::vector<ChildTuple>& children);
// The first node of the next state.
TableauNode unnext(const TableauNode& node);
// (pending, selected) for the first node of a new state.
std::pair<PropSet, PropSet> chooseEventuality(const PropSet& eventualities, const PropSet& nextFormulas);

}  // namespace kelm
