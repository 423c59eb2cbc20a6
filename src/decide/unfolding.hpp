// The truth of a subformula at a state, by its one-step unfolding
// (elementary.hpp), and the fairness condition of each U, F and G
// subformula, in any representation of truth at a state: the decider's
// diagrams, the short model search's solver literals.
//
// `Truths` gives: `constant(bool)`; `letter(char32_t)`, a letter's truth;
// `carried(Prop g)`, the variable of a carried formula g; `operator()(Prop)`,
// the truth of an operand, already known; and the connectives `negation`,
// `conjunction`, `disjunction` and `equivalence`. Operations are asked for
// in the order written here, inner ones first.
#pragma once

#include "formula/prop.hpp"

namespace kelm::decider {

template <class Truths>
auto unfoldedTruth(Prop f, Truths& t) {
  switch (f.kind()) {
    case Kind::PTrue:
      return t.constant(true);
    case Kind::PFalse:
      return t.constant(false);
    case Kind::Var:
      return t.letter(f.letter());
    case Kind::Not:
      return t.negation(t(f.operand()));
    case Kind::And:
      return t.conjunction(t(f.left()), t(f.right()));
    case Kind::Or:
      return t.disjunction(t(f.left()), t(f.right()));
    case Kind::Implies:
      return t.disjunction(t.negation(t(f.left())), t(f.right()));
    case Kind::IFF:
      return t.equivalence(t(f.left()), t(f.right()));
    case Kind::Next:
      return t.carried(f.operand());
    case Kind::U:
      return t.disjunction(t(f.right()), t.conjunction(t(f.left()), t.carried(f)));
    case Kind::Eventually:
      return t.disjunction(t(f.operand()), t.carried(f));
    case Kind::Always:
      return t.conjunction(t(f.operand()), t.carried(f));
  }
  return t.constant(false);
}

// A fair path meets, infinitely often, for each U, F and G subformula g:
//   a U b and F b: g does not hold, or b holds;
//   G a: g holds, or a does not (G may occur negated, where it promises a
//   failure of a).
template <class Truths>
auto fairnessCondition(Prop g, Truths& t) {
  switch (g.kind()) {
    case Kind::U:
      return t.disjunction(t.negation(t(g)), t(g.right()));
    case Kind::Eventually:
      return t.disjunction(t.negation(t(g)), t(g.operand()));
    default:  // Always
      return t.disjunction(t(g), t.negation(t(g.operand())));
  }
}

}  // namespace kelm::decider
