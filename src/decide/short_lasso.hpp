// Short models by satisfiability: lassos of a few states, tried by length.
//
// The decider's diagrams (structure.hpp) describe every state at once; on
// large random sets they can grow for minutes although a model of two or
// three states exists. This search looks for such a model directly. Its
// states and steps are the decider's: a state fixes the elementary
// variables (elementary.hpp), every formula of the set holds at the first
// state, and a step leads to a state where each carried formula's truth
// agrees with its variable before the step. A lasso of k + 1 states is such
// a path s0 ... sk with a step from sk back to some sl, on whose loop every
// fairness condition holds somewhere. For k = 0, 1, 2, ... the question
// goes to a SAT solver (CaDiCaL), each length on top of the clauses of the
// shorter ones, so the model found has as few states as any; the solver's
// free choices lean to false.
//
// When the path of k + 1 states from a first state alone is impossible,
// whatever the loop, the set has no model at all: every model is an
// infinite path. Past its bounds (states, the solver's conflicts, the
// clauses' size) the search stops without an answer. Every bound counts
// work, not time, so one input always gets one answer. A model is
// evaluated against every formula before it is handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decide/decide.hpp"
#include "formula/prop.hpp"

namespace kelm {

struct ShortLassoLimits {
  // Random sets' shortest models have a handful of states; a long model (a
  // counter's) is the diagrams' strength, not this search's.
  std::size_t maxStates = 32;
  // Over all lengths. On random sets a model takes at most some seventy
  // conflicts, while an unsatisfiable set whose paths go on forever can
  // take thousands (a tenth of a second and more) before the decider, which
  // settles it, is asked.
  std::uint64_t maxConflicts = 1'000;
  // Literals of all clauses: at the bound the solver holds about 100 MB
  // and has spent under a second on the random sets tried (a nest of 6,000
  // untils and eventualities: 1.2 million literals, 0.4 s).
  std::uint64_t maxLiterals = 2'000'000;
};

// Satisfiable with a checked model of the fewest states, Unsatisfiable when
// no path from a first state is long enough, or else OutOfResources.
Decision findShortLasso(const std::vector<Prop>& formulas, const ShortLassoLimits& limits = {});

}  // namespace kelm
