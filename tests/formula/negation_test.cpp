#include "formula/negation.hpp"

#include <gtest/gtest.h>

#include "formula_test_support.hpp"

namespace kelm {
namespace {

const Prop x = Var('x');
const Prop y = Var('y');

struct NegationCase {
  Prop formula;
  Prop expected;
};

TEST(Negation, Pnot) {
  const NegationCase cases[] = {
      {PTrue, PFalse},
      {PFalse, PTrue},
      {x, Not(x)},
      {Not(And(x, y)), And(x, y)},
      {Not(Not(x)), Not(x)},
      {And(x, Or(y, Not(x))), Or(Not(x), And(Not(y), x))},
      {Implies(Not(x), y), And(Not(x), Not(y))},
      {IFF(x, y), Or(And(x, Not(y)), And(y, Not(x)))},
      {Always(And(x, Eventually(y))), Eventually(Or(Not(x), Always(Not(y))))},
      {Next(U(x, y)), Next(Not(U(x, y)))},
      {U(Not(x), y), Not(U(Not(x), y))},
      // Taken-over operands are not looked into: the antecedent keeps its
      // double negation.
      {Implies(Not(Not(x)), Not(PTrue)), And(Not(Not(x)), PTrue)},
      // Negating twice need not give back the tree: the inner applications
      // work by the same table.
      {pnot(Implies(x, Not(y))), Or(Not(x), Not(y))},
      {pnot(Implies(x, Implies(y, x))), Or(Not(x), Or(Not(y), x))},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameFormula(pnot(c.formula), c.expected)) << show(c.formula);
}

TEST(Negation, Sinknot) {
  const NegationCase cases[] = {
      {Not(Not(x)), x},
      {Not(x), Not(x)},
      {Not(U(x, y)), Not(U(x, y))},
      {Not(Or(x, y)), And(Not(x), Not(y))},
      {And(x, y), And(x, y)},
      {Always(Not(x)), Always(Not(x))},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameFormula(sinknot(c.formula), c.expected)) << show(c.formula);
}

}  // namespace
}  // namespace kelm
