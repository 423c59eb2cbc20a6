/*
 * Computes the kernel of an always formula, peeling one Next and then an Always or a negated
 * Eventually, and lists a formula's variables by a left-to-right recursive walk.
 */
#include "formula/predicates.hpp"

namespace kelm {

Prop alwKernel(Prop p) {
  // Only one Next is peeled, so Next (Next (Always p)) is returned whole.
  const Prop q = p.kind() == Kind::Next ? p.operand() : p;
  if (q.kind() == Kind::Always) return q.operand();
  if (q.kind() == Kind::Not && q.operand().kind() == Kind::Eventually) return Not(q.operand().operand());
  return p;
}

namespace {
// Appends to one shared vector across the walk; recursion goes as deep as the formula nests.
void collectVars(Prop p, std::vector<Prop>& out) {
  switch (p.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
      return;
    case Kind::Var:
      out.push_back(p);
      return;
    case Kind::Not:
    case Kind::Always:
    case Kind::Eventually:
    case Kind::Next:
      collectVars(p.operand(), out);
      return;
    case Kind::And:
    case Kind::Or:
    case Kind::Implies:
    case Kind::IFF:
    case Kind::U:
      collectVars(p.left(), out);
      collectVars(p.right(), out);
      return;
  }
}
}  // namespace

std::vector<Prop> listVar(Prop p) {
  std::vector<Prop> out;
  collectVars(p, out);
  return out;
}

}  // namespace kelm
