#include "decide/fair_states.hpp"

namespace kelm::decider {

namespace {

Bdd image(const Structure& structure, Direction direction, const Bdd& states) {
  return direction == Direction::Forward ? structure.post(states) : structure.pre(states);
}

}  // namespace

Bdd closure(const Structure& structure, Direction direction, const Bdd& within, const Bdd& from) {
  Bdd reached = within & from;
  Bdd frontier = reached;
  while (!frontier.isFalse()) {
    frontier = (image(structure, direction, frontier) & within).minus(reached);
    reached = reached | frontier;
  }
  return reached;
}

FairStates fairStates(const Structure& structure) {
  FairStates out;
  out.reachable = closure(structure, Direction::Forward, Bdd::constant(true), structure.initial());
  // The Emerson-Lei fixpoint on the reversed steps: first the states with
  // any infinite reversed path (a cheap step each for the states on no
  // cycle), then one round per fairness condition until none shrinks it.
  Bdd z = out.reachable;
  for (;;) {
    const Bdd smaller = z & structure.post(z);
    if (smaller.same(z)) break;
    z = smaller;
  }
  for (bool changed = true; changed && !z.isFalse();) {
    changed = false;
    for (const Bdd& condition : structure.fairness()) {
      const Bdd smaller = z & structure.post(closure(structure, Direction::Forward, z, condition));
      if (smaller.same(z)) continue;
      z = smaller;
      changed = true;
      if (z.isFalse()) break;
    }
  }
  out.fair = z;
  return out;
}

}  // namespace kelm::decider
