// Shape predicates on single formulas. They look only at the variant and, below
// a `Not` or a `Next`, at the operand's variant; they never simplify.
#pragma once

#include <vector>

#include "formula/prop.hpp"

namespace kelm {

inline bool isElementary(Prop p) { return p.has(kElementary); }
inline bool isLit(Prop p) { return p.has(kLiteral); }
inline bool isNext(Prop p) { return p.has(kNextFormula); }
inline bool isEv(Prop p) { return p.has(kEventuality); }
inline bool isAlw(Prop p) { return p.has(kAlwaysFormula); }
inline bool isNeg(Prop p) { return p.kind() == Kind::Not; }
inline bool isPos(Prop p) { return !isNeg(p); }
inline bool isVar(Prop p) { return p.kind() == Kind::Var; }

// The kernel of an always formula: p for Always p and Next (Always p), Not p
// for Not (Eventually p) and Next (Not (Eventually p)). Any other formula is
// returned unchanged; no caller passes one.
Prop alwKernel(Prop p);

// The variables of a formula, left to right, one per occurrence. The
// constants contribute nothing.
std::vector<Prop> listVar(Prop p);

}  // namespace kelm
