// A fair lasso of concrete states, drawn from the fair states.
//
// From a chosen initial fair state the walk looks for a strongly connected
// part (inside the fair states) that is a fair cycle: a state reachable from
// the current one and reaching back, with a step inside the part, and a
// state of every fairness condition in it. When the current state's part is
// none, it moves on to a state that the current one reaches but that does
// not reach back, taken from the farthest layer of the forward search, so
// that long chains (a counter's values) are crossed in few moves; each move
// goes strictly down the order of parts, so the walk ends. The lasso is then
// a shortest path into that part, and a cycle inside it through a state of
// every condition in turn, back to its start in at least one step.
//
// Every choice of a concrete state takes each open variable false, so the
// same input always gives the same lasso.
#pragma once

#include <cstddef>
#include <vector>

#include "decide/bdd.hpp"
#include "decide/structure.hpp"

namespace kelm::decider {

struct StateLasso {
  std::vector<Bdd> states;  // full cubes over the current variables
  std::size_t loopStart = 0;
};

// A fair lasso starting at an initial state; `fair` holds an initial state.
StateLasso fairLasso(const Structure& structure, const Bdd& fair);

}  // namespace kelm::decider
