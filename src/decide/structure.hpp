// The symbolic structure whose fair paths are the models of a formula set.
//
// A state is an assignment of the elementary variables (elementary.hpp);
// every decider variable has a current copy (2v) and a next copy (2v + 1),
// side by side in the diagrams' order, so that a step relates neighbours.
// The states at which a subformula holds follow from its one-step
// unfolding. A step may go from a state to a next one exactly when every
// carried formula's variable agrees with that formula's truth in the next
// state. So the successors of a set of states are found by substituting
// each carried formula for its variable (no relation needed), and the
// predecessors of one state are the one assignment of the carried variables
// that its truth values give, with the letters open. The predecessors of a
// larger set need the relation over current and next copies; it is never
// built whole (on large random sets it is the most expensive diagram of
// all): its parts, one per carried formula, are joined to the set one at a
// time, in an order that lets next copies go early, and each next copy is
// quantified away after the last part that reads it.
//
// A path of steps is a model when it is fair: each U, F and G subformula g
// is, infinitely often, either not promised or kept:
//   a U b and F b: g does not hold, or b holds;
//   G a: g holds, or a does not (G may occur negated, where it promises a
//   failure of a).
// Every image computed counts as one step against the step bound.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "decide/bdd.hpp"
#include "decide/elementary.hpp"
#include "formula/prop.hpp"

namespace kelm::decider {

class Structure {
 public:
  Structure(const Elementaries& elementaries, const std::vector<Prop>& formulas, std::uint64_t maxSteps);

  // The states at which every formula of the set holds.
  const Bdd& initial() const { return initial_; }
  // One condition per U, F and G subformula (just `true` when there are
  // none): a fair path meets each infinitely often.
  const std::vector<Bdd>& fairness() const { return fairness_; }
  // The current-state variables, as a cube.
  const Bdd& currentCube() const { return currentCube_; }
  int varCount() const { return varCount_; }
  // The value of an elementary variable at a state: its current copy.
  static int currentVar(std::size_t elementary) { return static_cast<int>(2 * elementary); }

  // The states with a step into `states`, and the states one step after them.
  Bdd pre(const Bdd& states) const;
  Bdd post(const Bdd& states) const;
  // The states with a step into one state (a full cube).
  Bdd preOfState(const Bdd& state) const;

 private:
  void spendStep() const;

  int varCount_;
  std::uint64_t maxSteps_;
  mutable std::uint64_t steps_ = 0;
  Bdd initial_;
  std::vector<int> carriedVars_;      // current copies of the carried formulas' variables
  std::vector<Bdd> carriedHolds_;     // where each carried formula holds, over current copies
  std::vector<Bdd> fairness_;
  Bdd currentCube_;
  Bdd nextCube_;
  Bdd letterCube_;
  std::unique_ptr<Renaming> toNext_;
  std::unique_ptr<Substitution> successor_;
  // The step relation in parts, in the order they are joined: each says
  // that a carried variable agrees with its formula in the next state.
  // quantifiedAfter_[i] holds the next copies that no later part reads;
  // quantifiedFirst_ those that no part reads.
  std::vector<Bdd> stepParts_;
  std::vector<Bdd> quantifiedAfter_;
  Bdd quantifiedFirst_;
};

}  // namespace kelm::decider
