#include "decide/fair_states.hpp"

namespace kelm::decider {

Bdd reachingWithin(const Structure& structure, const Bdd& within, const Bdd& target) {
  Bdd reached = within & target;
  Bdd frontier = reached;
  while (!frontier.isFalse()) {
    frontier = (structure.pre(frontier) & within).minus(reached);
    reached = reached | frontier;
  }
  return reached;
}

Bdd fairStates(const Structure& structure) {
  // First the states with any infinite path: dead ends go in one cheap
  // step each, before the fairness rounds see them.
  Bdd z = Bdd::constant(true);
  for (;;) {
    const Bdd smaller = z & structure.pre(z);
    if (smaller.same(z)) break;
    z = smaller;
    if (!structure.initial().intersects(z)) return Bdd();
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const Bdd& condition : structure.fairness()) {
      const Bdd smaller = z & structure.pre(reachingWithin(structure, z, condition));
      if (smaller.same(z)) continue;
      z = smaller;
      changed = true;
      if (!structure.initial().intersects(z)) return Bdd();
    }
  }
  return z;
}

}  // namespace kelm::decider
