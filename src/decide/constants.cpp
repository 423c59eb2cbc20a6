/*
 * Folds constant parts out of a set of formulas bottom-up. `withoutConstants` walks every distinct
 * subformula in post-order and records each one's folded form by node id. `folded` then rebuilds a
 * node from its operands' folded forms. The local builders apply one-step rewrites, so constants
 * and repeats that appear after the operands are folded are removed too; for example `X (q <-> q)`
 * becomes TRUE.
 */
#include "decide/constants.hpp"

#include <cstdint>
#include <unordered_map>

#include "decide/walk.hpp"

namespace kelm::decider {

namespace {

bool isTrue(Prop f) { return f.kind() == Kind::PTrue; }
bool isFalse(Prop f) { return f.kind() == Kind::PFalse; }
bool isConstant(Prop f) { return isTrue(f) || isFalse(f); }

Prop negation(Prop a) {
  if (isTrue(a)) return PFalse;
  if (isFalse(a)) return PTrue;
  // Drops a double negation: folding `!!p` gives back p's node instead of a new Not.
  if (a.kind() == Kind::Not) return a.operand();
  return Not(a);
}

Prop conjunction(Prop a, Prop b) {
  if (isFalse(a) || isFalse(b)) return PFalse;
  // Either operand TRUE, or both operands the same node, yields the other: p & p is p.
  if (isTrue(a) || a.same(b)) return b;
  if (isTrue(b)) return a;
  return And(a, b);
}

Prop disjunction(Prop a, Prop b) {
  if (isTrue(a) || isTrue(b)) return PTrue;
  if (isFalse(a) || a.same(b)) return b;
  if (isFalse(b)) return a;
  return Or(a, b);
}

Prop implication(Prop a, Prop b) {
  // FALSE -> b, a -> TRUE and a -> a are all TRUE; a -> FALSE becomes !a just below.
  if (isFalse(a) || isTrue(b) || a.same(b)) return PTrue;
  if (isTrue(a)) return b;
  if (isFalse(b)) return negation(a);
  return Implies(a, b);
}

Prop equivalence(Prop a, Prop b) {
  if (a.same(b)) return PTrue;
  if (isTrue(a)) return b;
  if (isTrue(b)) return a;
  if (isFalse(a)) return negation(b);
  if (isFalse(b)) return negation(a);
  return IFF(a, b);
}

Prop eventually(Prop a) {
  // A constant is the same at every position, so F TRUE is TRUE; F F a collapses to F a.
  if (isConstant(a) || a.kind() == Kind::Eventually) return a;
  return Eventually(a);
}

Prop always(Prop a) {
  if (isConstant(a) || a.kind() == Kind::Always) return a;
  return Always(a);
}

Prop until(Prop a, Prop b) {
  // a U TRUE is TRUE and a U FALSE is FALSE; FALSE U b and b U b both reduce to b.
  if (isConstant(b) || isFalse(a) || a.same(b)) return b;
  if (isTrue(a)) return eventually(b);
  return U(a, b);
}

// The formula rebuilt over its folded operands, folded at the top.
Prop folded(Prop f, const std::unordered_map<std::uint32_t, Prop>& done) {
  // Throws if an operand has not been folded yet, so callers must visit operands before the
  // formulas that use them.
  auto at = [&](Prop operand) { return done.at(operand.id()); };
  switch (f.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
      return f;
    case Kind::Not:
      return negation(at(f.operand()));
    case Kind::And:
      return conjunction(at(f.left()), at(f.right()));
    case Kind::Or:
      return disjunction(at(f.left()), at(f.right()));
    case Kind::Implies:
      return implication(at(f.left()), at(f.right()));
    case Kind::IFF:
      return equivalence(at(f.left()), at(f.right()));
    case Kind::Next:
      // X of a constant is that constant over infinite words: X FALSE is FALSE.
      return isConstant(at(f.operand())) ? at(f.operand()) : Next(at(f.operand()));
    case Kind::Eventually:
      return eventually(at(f.operand()));
    case Kind::Always:
      return always(at(f.operand()));
    case Kind::U:
      return until(at(f.left()), at(f.right()));
  }
  return f;
}

}  // namespace

std::vector<Prop> withoutConstants(const std::vector<Prop>& formulas) {
  std::unordered_map<std::uint32_t, Prop> done;
  // `folded` reads from `done` while this entry is being built, which is safe only because
  // post-order puts each operand first.
  for (Prop f : postOrder(formulas)) done.emplace(f.id(), folded(f, done));
  std::vector<Prop> out;
  // Keeps the input's order and length, one folded formula for each formula given.
  for (Prop f : formulas) out.push_back(done.at(f.id()));
  return out;
}

}  // namespace kelm::decider
