// The loop test: does a branch end here?
#pragma once

#include "tableau/tableau.hpp"

namespace kelm {

// The last node holds no formulas, or `loops` holds for it.
bool isCycling(const Branch& branch);
// The loop from the earliest node covering n passes a temporal step and
// fulfils its pending eventualities.
bool loops(const Branch& branch, const TableauNode& n);

}  // namespace kelm
