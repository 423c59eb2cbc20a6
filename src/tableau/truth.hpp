// Truth in a candidate model: one state (a formula list) per node of a loop.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "formula/prop.hpp"

namespace kelm {

using State = std::vector<Prop>;
using CandidateModel = std::vector<State>;

bool satisf(const CandidateModel& model, const State& state, Prop f);
bool fulfills(const CandidateModel& model, Prop eventuality);

// The same truth in one model, asked many times. The truth of an Always,
// Eventually or until formula and of the negations of the first two does not
// depend on the state, so each is found once: a formula costs the model's
// length times its size, not a power of the length.
class ModelTruth {
 public:
  explicit ModelTruth(const CandidateModel& model) : model_(model) {}
  bool satisf(const State& state, Prop f);
  bool fulfills(Prop eventuality);
  // The states read so far, each with its size, for a bound on the work.
  std::uint64_t work() const { return work_; }

 private:
  bool atEveryState(Prop f);
  bool atSomeState(Prop f);
  template <class Compute>
  bool remembered(Prop f, Compute compute);

  const CandidateModel& model_;
  std::unordered_map<const PropNode*, bool> known_;  // by formula identity
  std::uint64_t work_ = 0;
};

}  // namespace kelm
