#include "decide/witness.hpp"

#include <stdexcept>

#include "decide/fair_states.hpp"

namespace kelm::decider {

namespace {

Bdd pick(const Structure& structure, const Bdd& states) { return states.pickOne(structure.currentCube()); }

struct Layers {
  std::vector<Bdd> layers;  // layer i: the states first met after i steps
  Bdd all;
};

// Breadth-first layers from `start` inside `within`, until `target` is met
// or nothing new is.
Layers layersFrom(const Structure& structure, Direction direction, const Bdd& start, const Bdd& within,
                  const Bdd& target) {
  Layers out{{start}, start};
  while (!out.layers.back().intersects(target)) {
    const Bdd& last = out.layers.back();
    const Bdd next =
        ((direction == Direction::Forward ? structure.post(last) : structure.pre(last)) & within).minus(out.all);
    if (next.isFalse()) break;
    out.all = out.all | next;
    out.layers.push_back(next);
  }
  return out;
}

// A shortest path inside `within` from a state of `start` to a state of
// `target`, as concrete states. Only single states are stepped back from.
std::vector<Bdd> shortestPath(const Structure& structure, const Bdd& start, const Bdd& target, const Bdd& within) {
  const std::vector<Bdd> layers = layersFrom(structure, Direction::Forward, start, within, target).layers;
  if (!layers.back().intersects(target)) throw std::logic_error("the decider's witness lost its way");
  std::vector<Bdd> path(layers.size());
  path.back() = pick(structure, layers.back() & target);
  for (std::size_t i = layers.size() - 1; i-- > 0;) path[i] = pick(structure, layers[i] & structure.preOfState(path[i + 1]));
  return path;
}

bool meetsEvery(const Bdd& part, const std::vector<Bdd>& conditions) {
  for (const Bdd& condition : conditions)
    if (!part.intersects(condition)) return false;
  return true;
}

// The strongly connected part of a fair cycle that reaches `state`, moving
// `state` into it.
Bdd fairPart(const Structure& structure, const Bdd& fair, Bdd& state) {
  for (;;) {
    const Layers backward = layersFrom(structure, Direction::Backward, state, fair, Bdd());
    // Every path from `state` to a state of `backward` stays in it.
    const Bdd part = closure(structure, Direction::Forward, backward.all, state);
    if (structure.post(state).intersects(part) && meetsEvery(part, structure.fairness())) return part;
    const Bdd away = backward.all.minus(part);
    if (away.isFalse()) throw std::logic_error("the decider's witness found a fair state without a fair cycle");
    for (std::size_t i = backward.layers.size(); i-- > 0;) {
      if (backward.layers[i].intersects(away)) {
        state = pick(structure, backward.layers[i] & away);
        break;
      }
    }
  }
}

}  // namespace

StateLasso fairLasso(const Structure& structure, const FairStates& states) {
  Bdd state = pick(structure, states.fair);
  const Bdd part = fairPart(structure, states.fair, state);

  StateLasso out;
  out.states = shortestPath(structure, structure.initial(), part, states.reachable);
  out.loopStart = out.states.size() - 1;
  const Bdd entry = out.states.back();

  const std::vector<Bdd>& conditions = structure.fairness();
  std::vector<bool> met(conditions.size(), false);
  auto meet = [&](const Bdd& s) {
    for (std::size_t j = 0; j < conditions.size(); ++j)
      if (!met[j] && s.intersects(conditions[j])) met[j] = true;
  };
  meet(entry);
  Bdd current = entry;
  for (std::size_t j = 0; j < conditions.size(); ++j) {
    if (met[j]) continue;
    const std::vector<Bdd> leg = shortestPath(structure, current, part & conditions[j], part);
    for (std::size_t i = 1; i < leg.size(); ++i) {
      meet(leg[i]);
      out.states.push_back(leg[i]);
    }
    current = leg.back();
  }
  // Back to the entry in at least one step.
  const std::vector<Bdd> back = shortestPath(structure, structure.post(current) & part, entry, part);
  out.states.insert(out.states.end(), back.begin(), back.end() - 1);
  return out;
}

}  // namespace kelm::decider
