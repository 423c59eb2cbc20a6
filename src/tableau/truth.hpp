// Truth in a candidate model: one state (a formula list) per node of a loop.
#pragma once

#include <vector>

#include "formula/prop.hpp"

namespace kelm {

using State = std::vector<Prop>;
using CandidateModel = std::vector<State>;

bool satisf(const CandidateModel& model, const State& state, Prop f);
bool fulfills(const CandidateModel& model, Prop eventuality);

}  // namespace kelm
