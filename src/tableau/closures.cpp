/*
 * Prepares formula sets for the covering comparison of loop tests. dropfulfill removes
 * eventualities and untils whose goal the set already holds. closureG adds, for each formula
 * passing isG, its unwrapped form and its Next form. closureU swaps a later set's next-until
 * clauses for matching clauses of an earlier set.
 */
#include "tableau/closures.hpp"

#include <vector>

#include "formula/equality.hpp"

namespace kelm {

PropSet dropfulfill(PropSet s) {
  return filter(
      [s](Prop x) {
        // F x is dropped when x is itself a member, x U y when y is.
        if (x.kind() == Kind::Eventually) return !member(x.operand(), s);
        if (x.kind() == Kind::U) return !member(x.right(), s);
        return true;
      },
      s);
}

namespace {

Prop second(Prop clause) { return clause.operand().right(); }

PropSet disjunctSet(Prop f) {
  // False adds no disjunct, so (false or a) yields just {a}.
  if (f.kind() == Kind::PFalse) return empty();
  if (f.kind() == Kind::Or) return union_(disjunctSet(f.left()), disjunctSet(f.right()));
  return singleton(f);
}

// The clause z of the earlier node asks no more disjuncts than the clause y.
bool supOR(Prop y, Prop z) { return isSubsetOf(disjunctSet(z.operand().left()), disjunctSet(y.operand().left())); }

}  // namespace

Prop withoutG(Prop f) { return f.kind() == Kind::Always ? f.operand() : Not(f.operand().operand()); }

Prop withNext(Prop f) { return Next(f); }

PropSet closureG(PropSet s) {
  const PropSet g = filter(isG, s);
  if (null(g)) return s;
  return union_(s, union_(map(withoutG, g), map(withNext, g)));
}

PropSet closureU(PropSet a, PropSet b) {
  std::vector<Prop> later;
  std::vector<Prop> earlier;
  for (Prop y : a)
    if (isNextUntilClause(y)) later.push_back(y);
  if (later.empty()) return a;
  for (Prop z : b)
    if (isNextUntilClause(z)) earlier.push_back(z);
  std::vector<Prop> replaced;
  std::vector<Prop> partners;
  for (Prop y : later) {
    for (Prop z : earlier) {
      // Every matching z becomes a partner, so one y may bring in several; y is removed once
      // however many match.
      if (second(y) == second(z) && supOR(y, z)) {
        replaced.push_back(y);
        partners.push_back(z);
      }
    }
  }
  if (replaced.empty()) return a;
  return union_(difference(a, fromList(replaced)), fromList(partners));
}

}  // namespace kelm
