// Simplification and formula equality.
//
// Formula equality `==` simplifies both formulas (`simplifyFormula`) and then
// applies the equivalence test `equiv`, which treats And and Or as
// commutative, expands Implies and IFF and pushes negations inward. It is not
// the structural identity of the order, and the two are never merged.
#pragma once

#include <cstdint>

#include "formula/prop.hpp"

namespace kelm {

// One pass from the top: removes double negations (except below a single
// `Not`), collapses a doubled Always or Eventually, and reduces an until whose
// left operand is `PFalse` or equal to its right operand.
Prop simplifyFormula(Prop p);

// The equivalence test, without simplifying.
bool equiv(Prop a, Prop b);

// Formula equality: equiv (simplifyFormula a) (simplifyFormula b).
bool operator==(Prop a, Prop b);
inline bool operator!=(Prop a, Prop b) { return !(a == b); }

// Whether q is, by formula equality, the negation of p.
bool isNot(Prop p, Prop q);

// A 64-bit key of a formula such that a == b implies
// formulaEqualityKey(a) == formulaEqualityKey(b): a differing key proves two
// formulas unequal, and equal formulas can be found by key. (The hash of a
// normal form of the simplified formula that every rewriting of the
// equivalence test preserves.)
namespace detail {
std::uint64_t computeFormulaEqualityKey(Prop p);
}  // namespace detail
// Read straight from the nodes once known: the engine asks it of every
// member of the sets it keys.
inline std::uint64_t formulaEqualityKey(Prop p) {
  const std::uint32_t simplified = p.node()->simplified;
  if (simplified != PropNode::kNotYet) {
    const PropNode* known = Prop::withId(simplified).node();
    if (known->hasEqualityKey) return known->equalityKey;
  }
  return detail::computeFormulaEqualityKey(p);
}
// formulaEqualityKey (Not p), without making the formula Not p.
std::uint64_t negationEqualityKey(Prop p);

}  // namespace kelm
