// Branch growth: one expansion step, or the temporal step to the next state.
#pragma once

#include <utility>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/rules.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// The continuations of a branch, each one node longer.
std::vector<Branch> splitTemp(const Branch& branch);
// The same continuations appended to `out`.
void appendContinuations(const Branch& branch, std::vector<Branch>& out);
// The branch with the child node of each tuple appended, in order.
std::vector<Branch> combineTemp(Prop f, const Branch& branch, const std::vector<ChildTuple>& children);
// The same branches appended to `out`.
void appendCombined(Prop f, const Branch& branch, const std::vector<ChildTuple>& children, std::vector<Branch>& out);
// The first node of the next state.
TableauNode unnext(const TableauNode& node);
// (pending, selected) for the first node of a new state.
std::pair<PropSet, PropSet> chooseEventuality(PropSet eventualities, PropSet nextFormulas);

}  // namespace kelm
