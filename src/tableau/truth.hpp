// Truth in a candidate model: one state (a formula list) per node of a loop.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "formula/prop.hpp"

namespace kelm {

using State = std::vector<Prop>;
using CandidateModel = std::vector<State>;
// A state read in place, as the members of a node's formula set.
using StateView = std::span<const Prop>;

bool satisf(const CandidateModel& model, const State& state, Prop f);
bool fulfills(const CandidateModel& model, Prop eventuality);

// The formula whose truth at some state of a model fulfils an eventuality
// (an Eventually, an until or a negated Always).
Prop fulfilment(Prop eventuality);
// Whether the truth of f at a state depends on that state alone: f holds no
// Always, Eventually or until, whose truth is the model's.
bool dependsOnStateAlone(Prop f);
// The truth at one state of a formula that depends on that state alone.
bool holdsAtState(StateView state, Prop f);

// The same truth in one model, asked many times. The truth of an Always,
// Eventually or until formula and of the negations of the first two does not
// depend on the state, so each is found once: a formula costs the model's
// length times its size, not a power of the length. The states are read in
// place: the loop test asks for the truth of a loop at every node, so a copy
// of the loop's sets would cost more than the answer.
class ModelTruth {
 public:
  explicit ModelTruth(std::vector<StateView> states) : states_(std::move(states)) {}
  explicit ModelTruth(const CandidateModel& model);
  bool satisf(StateView state, Prop f);
  bool fulfills(Prop eventuality);
  // The states read so far, each with its size, for a bound on the work.
  std::uint64_t work() const { return work_; }

 private:
  bool atEveryState(Prop f);
  bool atSomeState(Prop f);
  template <class Compute>
  bool remembered(Prop f, Compute compute);

  std::vector<StateView> states_;
  // By formula identity; a loop asks about a few temporal formulas only.
  std::vector<std::pair<const PropNode*, bool>> known_;
  std::uint64_t work_ = 0;
};

}  // namespace kelm
