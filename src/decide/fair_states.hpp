// The states on or after a reachable fair cycle of the structure.
//
// A set is satisfiable exactly when a fair cycle (a cycle through a state of
// every fairness condition) is reachable from an initial state. The search
// for one runs on the reversed steps, restricted to the reachable states:
// in this structure a step's successors follow from a state by substitution,
// which diagrams do cheaply, while its predecessors are the range of that
// substitution, which they do not (on random sets of eight formulas,
// measured: under 0.2 s forwards against 15 s or more backwards).
#pragma once

#include "decide/bdd.hpp"
#include "decide/structure.hpp"

namespace kelm::decider {

enum class Direction { Forward, Backward };

// The states of `within` reached from `from` by steps in the direction
// without leaving `within` (`from`'s states inside `within` included).
Bdd closure(const Structure& structure, Direction direction, const Bdd& within, const Bdd& from);

struct FairStates {
  Bdd reachable;  // every state reachable from an initial state
  // The reachable states with an infinite path of reversed steps, inside
  // this set, through every fairness condition infinitely often: empty
  // exactly when no fair cycle is reachable.
  Bdd fair;
};

FairStates fairStates(const Structure& structure);

}  // namespace kelm::decider
