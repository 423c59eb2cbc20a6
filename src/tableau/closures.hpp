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
// Inline, as the next one: the loop test asks them of every member that a
// node adds or drops.
inline bool isG(Prop f) {
  return f.kind() == Kind::Always || (f.kind() == Kind::Not && f.operand().kind() == Kind::Eventually);
}
// The present-state formula of a G-formula: p, or Not p.
Prop withoutG(Prop f);
// The next-step formula of a G-formula: Next f.
Prop withNext(Prop f);
// Next (a U b) with a left operand a of variant PFalse, Var, Not or Or: the
// members that closureU may replace.
inline bool isNextUntilClause(Prop f) {
  if (f.kind() != Kind::Next || f.operand().kind() != Kind::U) return false;
  switch (f.operand().left().kind()) {
    case Kind::PFalse:
    case Kind::Var:
    case Kind::Not:
    case Kind::Or:
      return true;
    default:
      return false;
  }
}

}  // namespace kelm
