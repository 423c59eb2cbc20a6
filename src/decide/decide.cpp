/*
 * Decides a set of formulas. The set is folded, its elementaries are counted against a bound, and
 * then the diagram search runs inside one session. Resource exhaustion and logic errors thrown
 * during the search become an OutOfResources decision instead of escaping. A model that is found
 * is re-checked against the formulas as given, not the folded ones, before it is returned.
 */
#include "decide/decide.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "decide/bdd.hpp"
#include "decide/constants.hpp"
#include "decide/elementary.hpp"
#include "decide/fair_states.hpp"
#include "decide/structure.hpp"
#include "decide/witness.hpp"

namespace kelm {

namespace {

using decider::Bdd;

Decision outOfResources(std::string what) {
  // `verdict` keeps its default OutOfResources, so only `exhausted` needs setting.
  Decision d;
  d.exhausted = std::move(what);
  return d;
}

// The letters true at each state of the lasso, each list in code point order.
Lasso lettersOf(const decider::StateLasso& states, const decider::Elementaries& e, int varCount) {
  Lasso out;
  out.loopStart = states.loopStart;
  for (const Bdd& state : states.states) {
    // Each elementary has a current and a next diagram variable; only the current one is read
    // here, and only letters are reported.
    const std::vector<bool> values = state.cubeValues(varCount);
    std::vector<char32_t> letters;
    for (std::size_t v = 0; v < e.variables.size(); ++v)
      if (e.variables[v].isLetter && values[static_cast<std::size_t>(decider::Structure::currentVar(v))])
        letters.push_back(e.variables[v].letter);
    std::sort(letters.begin(), letters.end());
    out.states.push_back(std::move(letters));
  }
  return out;
}

// The model of a satisfiable set, or nothing for an unsatisfiable one.
std::optional<Lasso> search(const std::vector<Prop>& formulas, const decider::Elementaries& e,
                            const DecideLimits& limits) {
  // Two diagram variables per elementary, so 10 elementaries open 20. Declared first, the session
  // is destroyed last, after every diagram of the structure and the fair states.
  const decider::BddSession session(static_cast<int>(2 * e.variables.size()), limits.maxBddNodes);
  const decider::Structure structure(e, formulas, limits.maxSteps);
  const decider::FairStates states = decider::fairStates(structure);
  // No fair states means no reachable fair cycle, so the set has no model.
  if (states.fair.isFalse()) return std::nullopt;
  return lettersOf(decider::fairLasso(structure, states), e, structure.varCount());
}

}  // namespace

Decision decide(const std::vector<Prop>& formulas, const DecideLimits& limits) {
  const std::vector<Prop> folded = decider::withoutConstants(formulas);
  const decider::Elementaries e = decider::elementariesOf(folded);
  // Checked before any session opens, so a set that is too large never starts the library.
  if (e.variables.size() > limits.maxVariables)
    return outOfResources("the formulas have more than " + std::to_string(limits.maxVariables) +
                          " elementary subformulas for the decider");
  std::optional<Lasso> model;
  try {
    model = search(folded, e, limits);
  } catch (const decider::BddExhausted& bound) {
    return outOfResources(bound.what);
  } catch (const std::logic_error& fault) {
    return outOfResources(std::string("internal fault: ") + fault.what());
  }
  Decision d;
  if (!model) {
    d.verdict = Decision::Verdict::Unsatisfiable;
    return d;
  }
  if (!holdsOnLasso(*model, formulas)) return outOfResources("internal fault: the decider's model fails its check");
  d.verdict = Decision::Verdict::Satisfiable;
  d.model = std::move(*model);
  return d;
}

}  // namespace kelm
