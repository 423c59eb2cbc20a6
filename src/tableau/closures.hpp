// The covering operations of the loop test.
#pragma once

#include "formula/prop_set.hpp"

namespace kelm {

// s without the Eventually and until members that s itself fulfils.
PropSet dropfulfill(PropSet s);
// s with the present-state and next-step formulas of its G-formulas.
PropSet closureG(PropSet s);
// a with each next-until clause that has partners in b replaced by them.
PropSet closureU(PropSet a, PropSet b);
// Always p, or Not (Eventually p): the members that closureG unfolds.
bool isG(Prop f);
// The present-state formula of a G-formula: p, or Not p.
Prop withoutG(Prop f);
// The next-step formula of a G-formula: Next f.
Prop withNext(Prop f);
// Next (a U b) with a left operand a of variant PFalse, Var, Not or Or: the
// members that closureU may replace.
bool isNextUntilClause(Prop f);

}  // namespace kelm
