// An independent reference for LTL truth and satisfiability, used by the
// tests to re-check the engine's answers: every model the engine reports must
// satisfy its formulas here, and every set it calls unsatisfiable must have
// no model here.
//
// It shares nothing with the engine but the formula type, and follows the
// textbook semantics as directly as it can:
//   - truth on a lasso is computed exactly, position by position, with the
//     until operator as the least fixpoint of its one-step unfolding;
//   - satisfiability uses the closure/atom construction: an atom gives every
//     subformula of the set a truth value that respects the local meaning of
//     each operator, an atom may follow another when their values agree with
//     the one-step unfoldings of X, F, G and U, and the set is satisfiable
//     exactly when an atom holding all its formulas reaches a cycle of atoms
//     (a non-trivial strongly connected component) in which every promised
//     eventuality (F f, a U b, and a false G f) is fulfilled.
// The construction is exponential in the closure, so it is meant for small
// sets only and refuses larger ones with `ClosureTooLarge`.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "formula/lasso.hpp"
#include "formula/prop.hpp"

namespace kelm::oracle {

// The letters true at one position; every other letter is false there.
using State = std::set<char32_t>;

// The infinite word states[0] … states[n-1] followed by
// states[loopStart] … states[n-1] repeated forever.
struct Lasso {
  std::vector<State> states;
  std::size_t loopStart = 0;
};

// Truth of `formula` at position 0 of the lasso's word. Throws
// std::invalid_argument for a lasso without states or with its loop start
// outside them.
bool holdsOnLasso(const Lasso& lasso, Prop formula);
// Truth of every formula of the set at position 0.
bool holdsOnLasso(const Lasso& lasso, const std::vector<Prop>& formulas);

// The most distinct subformulas (constants and letters included) that the
// satisfiability decision accepts.
inline constexpr std::size_t kMaxClosureSize = 20;

class ClosureTooLarge : public std::length_error {
 public:
  using std::length_error::length_error;
};

// Number of distinct subformulas of the set's formulas.
std::size_t closureSize(const std::vector<Prop>& formulas);

// A lasso on which every formula of the set holds, or nothing when the set
// (read as a conjunction) is unsatisfiable. The empty set is satisfiable.
// Throws ClosureTooLarge when the set has more than kMaxClosureSize
// distinct subformulas.
std::optional<Lasso> findModel(const std::vector<Prop>& formulas);

// Every lasso of 1 to `maxStates` states over the given letters, each with
// every possible loop start.
std::vector<Lasso> allLassos(const std::vector<char32_t>& letters, std::size_t maxStates);

// A lasso of the system's own (a list of the letters true at each state),
// in the reference's terms.
Lasso fromLasso(const kelm::Lasso& lasso);

// The set written for failure messages, e.g. "[p, ◇q]".
std::string showSet(const std::vector<Prop>& set);

// The lasso written for failure messages, e.g. "{p} ({p,q} {})^w" for a
// prefix state {p} and a loop of two states.
std::string showLasso(const Lasso& lasso);

}  // namespace kelm::oracle
