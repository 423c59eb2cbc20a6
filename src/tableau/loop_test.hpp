// The loop test: does a branch end here?
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tableau/tableau.hpp"

namespace kelm {

// The last node holds no formulas, or `loops` holds for it. `added`, when
// known, is what the last node's formulas add to its parent's, all of which
// they hold, in ascending order, its cprops being among its parent's and
// those, as an expansion step makes them: the loop test then reads those
// alone where it would compare the two sets or read the cprops.
bool isCycling(const Branch& branch, const std::vector<Prop>* added = nullptr);
// The loop from the earliest node covering n passes a temporal step and
// fulfils its pending eventualities.
bool loops(const Branch& branch, const TableauNode& n);

// The position of the earliest node before the last that covers the last
// node, if any: where the loop test's loop starts.
std::optional<std::size_t> earliestCoveringPosition(const Branch& branch);

// The loop test's work so far in this run, in the units of a search's work
// bound: its index kept along the branch, the earlier nodes it tried as loop
// starts, and the nodes and formulas of the loops it examined.
std::uint64_t loopTestWork();

}  // namespace kelm
