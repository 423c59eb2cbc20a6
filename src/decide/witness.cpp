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
Layers forwardLayers(const Structure& structure, const Bdd& start, const Bdd& within, const Bdd& target) {
  Layers out{{start}, start};
  while (!out.layers.back().intersects(target)) {
    const Bdd next = (structure.post(out.layers.back()) & within).minus(out.all);
    if (next.isFalse()) break;
    out.all = out.all | next;
    out.layers.push_back(next);
  }
  return out;
}

// A shortest path inside `within` from a state of `start` to a state of
// `target`, as concrete states.
std::vector<Bdd> shortestPath(const Structure& structure, const Bdd& start, const Bdd& target, const Bdd& within) {
  const std::vector<Bdd> layers = forwardLayers(structure, start, within, target).layers;
  if (!layers.back().intersects(target)) throw std::logic_error("the decider's witness lost its way");
  std::vector<Bdd> path(layers.size());
  path.back() = pick(structure, layers.back() & target);
  for (std::size_t i = layers.size() - 1; i-- > 0;) path[i] = pick(structure, layers[i] & structure.pre(path[i + 1]));
  return path;
}

bool meetsEvery(const Bdd& part, const std::vector<Bdd>& conditions) {
  for (const Bdd& condition : conditions)
    if (!part.intersects(condition)) return false;
  return true;
}

// The strongly connected part of a fair cycle reachable from `state`,
// moving `state` into it.
Bdd fairPart(const Structure& structure, const Bdd& fair, Bdd& state) {
  for (;;) {
    const Layers forward = forwardLayers(structure, state, fair, Bdd());
    // Every path from a state of `forward` back to `state` stays in it.
    const Bdd part = reachingWithin(structure, forward.all, state);
    if (structure.post(state).intersects(part) && meetsEvery(part, structure.fairness())) return part;
    const Bdd away = forward.all.minus(part);
    if (away.isFalse()) throw std::logic_error("the decider's witness found a fair state without a fair cycle");
    for (std::size_t i = forward.layers.size(); i-- > 0;) {
      if (forward.layers[i].intersects(away)) {
        state = pick(structure, forward.layers[i] & away);
        break;
      }
    }
  }
}

}  // namespace

StateLasso fairLasso(const Structure& structure, const Bdd& fair) {
  const Bdd first = pick(structure, structure.initial() & fair);
  Bdd state = first;
  const Bdd part = fairPart(structure, fair, state);

  StateLasso out;
  out.states = shortestPath(structure, first, part, fair);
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
