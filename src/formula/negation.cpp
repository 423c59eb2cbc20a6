/*
 * Computes a formula's negation with Not pushed inward. The result is cached per node, so each
 * node's negation is built once. `computePnot` recurses through `pnot` itself, so the negations of
 * subformulas are cached too.
 */
#include "formula/negation.hpp"

namespace kelm {

namespace {
Prop computePnot(Prop f) {
  switch (f.kind()) {
    case Kind::PTrue:
      return PFalse;
    case Kind::PFalse:
      return PTrue;
    case Kind::Var:
      return Not(f);
    case Kind::Not:
      return f.operand();
    case Kind::And:
      return Or(pnot(f.left()), pnot(f.right()));
    case Kind::Or:
      return And(pnot(f.left()), pnot(f.right()));
    case Kind::Implies:
      // Only the right side of an implication is negated; the left side is kept as it is.
      return And(f.left(), pnot(f.right()));
    case Kind::IFF:
      return Or(And(f.left(), pnot(f.right())), And(f.right(), pnot(f.left())));
    case Kind::Always:
      return Eventually(pnot(f.operand()));
    case Kind::Eventually:
      return Always(pnot(f.operand()));
    case Kind::Next:
      return Next(pnot(f.operand()));
    case Kind::U:
      // An until formula is wrapped in Not, because no inward rule is applied to it.
      return Not(f);
  }
  return f;
}
}  // namespace

Prop pnot(Prop f) {
  // Cached per node: the equivalence test negates the same subformulas again
  // and again.
  if (f.node()->negated == PropNode::kNotYet) f.node()->negated = computePnot(f).id();
  return Prop::withId(f.node()->negated);
}

Prop sinknot(Prop f) { return f.kind() == Kind::Not ? pnot(f.operand()) : f; }

}  // namespace kelm
