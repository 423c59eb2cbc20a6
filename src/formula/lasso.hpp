// Exact truth of formulas on a lasso: a finite list of states, each the set
// of letters true there, whose last state is followed by the state at the
// loop start, forever.
#pragma once

#include <cstddef>
#include <vector>

#include "formula/prop.hpp"

namespace kelm {

struct Lasso {
  std::vector<std::vector<char32_t>> states;  // the letters true at each position
  std::size_t loopStart = 0;
};

// Whether every formula holds at the first position of the lasso.
bool holdsOnLasso(const Lasso& lasso, const std::vector<Prop>& formulas);

}  // namespace kelm
