// A fair lasso of concrete states, drawn from the fair states.
//
// Every fair state has an infinite path of reversed steps through every
// fairness condition inside the fair states. From a chosen fair state the
// walk looks for the strongly connected part (inside the fair states) that
// is a fair cycle: the states that the current one is reached from and
// reaches, with a step inside the part and a state of every fairness
// condition in it. When the current state's part is none, it moves on to a
// state that reaches the current one but is not reached from it, taken from
// the farthest layer of the search, so that long chains (a counter's values)
// are crossed in few moves; each move goes strictly up the order of parts,
// so the walk ends. The lasso is then a shortest path from an initial state
// into that part, and a cycle inside it through a state of every condition
// in turn, back to its start in at least one step.
//
// Every choice of a concrete state takes each open variable false, so the
// same input always gives the same lasso.
#pragma once

#include <cstddef>
#include <vector>

#include "decide/bdd.hpp"
#include "decide/fair_states.hpp"
#include "decide/structure.hpp"

namespace kelm::decider {

struct StateLasso {
  std::vector<Bdd> states;  // full cubes over the current variables
  std::size_t loopStart = 0;
};

// A fair lasso starting at an initial state; `states.fair` is not empty.
StateLasso fairLasso(const Structure& structure, const FairStates& states);

}  // namespace kelm::decider
