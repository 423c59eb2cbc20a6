// The states from which a fair path of the structure starts.
#pragma once

#include "decide/bdd.hpp"
#include "decide/structure.hpp"

namespace kelm::decider {

// The states with a fair path that stays in them (the greatest set Z in
// which every state has, for each fairness condition J, a step into Z from
// which a path inside Z reaches Z & J). Stops early with the empty set once
// no initial state is left, since the caller then needs no more.
Bdd fairStates(const Structure& structure);

// Least fixpoint: the states of `within` from which a path inside `within`
// reaches `target`.
Bdd reachingWithin(const Structure& structure, const Bdd& within, const Bdd& target);

}  // namespace kelm::decider
