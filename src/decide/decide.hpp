// The decider: whether a set of formulas has a model, and one when it has,
// independent of the tableau.
//
// With its constant parts folded away (constants.hpp), the set is turned into
// a symbolic structure (structure.hpp) whose fair paths from an initial state
// are exactly the set's models; the fair states
// are found by a fixpoint over binary decision diagrams (fair_states.hpp) and
// a lasso is read off them (witness.hpp). The procedure is complete: within
// its bounds it always answers, and its answer is checked: a model is
// evaluated against every formula before it is handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formula/lasso.hpp"
#include "formula/prop.hpp"

namespace kelm {

// Bounds on the decider's work. A node takes about 55 bytes with its share
// of the operation caches (measured: 59 MB at a full table of a million
// nodes), so the default table stays under half a gigabyte. The step bound
// counts images, not the work inside one; a set whose diagrams churn without
// filling the table can still take long.
struct DecideLimits {
  std::size_t maxBddNodes = 8'000'000;
  std::uint64_t maxSteps = 1'000'000;  // images computed by the fixpoints and the witness
  // Elementary formulas (letters and carried formulas) a set may have: each
  // is two diagram variables, and the diagram operations recurse once per
  // variable.
  std::size_t maxVariables = 4'000;
};

struct Decision {
  enum class Verdict { Satisfiable, Unsatisfiable, OutOfResources };
  Verdict verdict = Verdict::OutOfResources;
  Lasso model;            // Satisfiable only: states[i] = the letters true at position i; loopStart < states.size()
  std::string exhausted;  // OutOfResources only: which named bound was reached
};

Decision decide(const std::vector<Prop>& formulas, const DecideLimits& limits = {});

}  // namespace kelm
