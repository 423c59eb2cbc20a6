/*
 * Checks the formula classifiers against a table of shapes, with one row per formula giving the
 * expected result of each of the eight predicates. It then checks the kernel taken from
 * always-formulas and the list of variable occurrences. The rows show how the classes overlap. A
 * Next formula is both elementary and next, and is also an always-formula when its operand is one.
 * A negated Eventually counts as an always-formula, and a negated Always counts as an eventuality.
 */
#include "formula/predicates.hpp"

#include <gtest/gtest.h>

#include "formula_test_support.hpp"

namespace kelm {
namespace {

const Prop c = Var('c');
const Prop d = Var('d');
// The compound operand, used where it matters that an operand is not a single variable.
const Prop andCD = And(c, d);

// One row of the classification: which of the eight predicates hold.
struct Classes {
  // The formula the row classifies; the flags after it follow the column order of the table below.
  Prop formula;
  bool elementary, literal, next, eventuality, always, negation, positive, variable;
};

TEST(Predicates, ClassifyByShape) {
  // In these rows, positive holds exactly where the formula is not a Not, literal holds only for a
  // variable and its negation, and among the Not rows only Not(Always) and Not(Eventually) fall in
  // a temporal class.
  const Classes rows[] = {
      // formula                     elem   lit    next   ev     alw    neg    pos    var
      {PTrue,                        true,  false, false, false, false, false, true,  false},
      {PFalse,                       true,  false, false, false, false, false, true,  false},
      {c,                            true,  true,  false, false, false, false, true,  true},
      {Not(c),                       true,  true,  false, false, false, true,  false, false},
      {Not(Always(c)),               false, false, false, true,  false, true,  false, false},
      {Not(Eventually(andCD)),       false, false, false, false, true,  true,  false, false},
      {Not(PTrue),                   false, false, false, false, false, true,  false, false},
      {Not(PFalse),                  false, false, false, false, false, true,  false, false},
      {Not(Not(c)),                  false, false, false, false, false, true,  false, false},
      {Not(andCD),                   false, false, false, false, false, true,  false, false},
      {Not(Implies(c, d)),           false, false, false, false, false, true,  false, false},
      {Not(Next(Always(c))),         false, false, false, false, false, true,  false, false},
      {Not(U(c, d)),                 false, false, false, false, false, true,  false, false},
      {andCD,                        false, false, false, false, false, false, true,  false},
      {Or(c, d),                     false, false, false, false, false, false, true,  false},
      {Implies(c, d),                false, false, false, false, false, false, true,  false},
      {IFF(c, d),                    false, false, false, false, false, false, true,  false},
      {Always(c),                    false, false, false, false, true,  false, true,  false},
      {Always(Not(Eventually(c))),   false, false, false, false, true,  false, true,  false},
      {Eventually(c),                false, false, false, true,  false, false, true,  false},
      {Eventually(Always(c)),        false, false, false, true,  false, false, true,  false},
      {Next(Always(c)),              true,  false, true,  false, true,  false, true,  false},
      {Next(Not(Eventually(c))),     true,  false, true,  false, true,  false, true,  false},
      {Next(andCD),                  true,  false, true,  false, false, false, true,  false},
      {Next(Next(c)),                true,  false, true,  false, false, false, true,  false},
      {Next(Next(Always(c))),        true,  false, true,  false, false, false, true,  false},
      {Next(Eventually(c)),          true,  false, true,  false, false, false, true,  false},
      {Next(U(c, d)),                true,  false, true,  false, false, false, true,  false},
      {Next(Not(Always(c))),         true,  false, true,  false, false, false, true,  false},
      {Next(Not(c)),                 true,  false, true,  false, false, false, true,  false},
      {U(c, d),                      false, false, false, true,  false, false, true,  false},
  };
  for (const auto& row : rows) {
    // Labels any failure with the printed formula, since one loop checks every row.
    SCOPED_TRACE(show(row.formula));
    EXPECT_EQ(isElementary(row.formula), row.elementary);
    EXPECT_EQ(isLit(row.formula), row.literal);
    EXPECT_EQ(isNext(row.formula), row.next);
    EXPECT_EQ(isEv(row.formula), row.eventuality);
    EXPECT_EQ(isAlw(row.formula), row.always);
    EXPECT_EQ(isNeg(row.formula), row.negation);
    EXPECT_EQ(isPos(row.formula), row.positive);
    EXPECT_EQ(isVar(row.formula), row.variable);
  }
}

TEST(Predicates, AlwaysKernel) {
  // Pairs an always-formula in each of its forms with the kernel alwKernel must return. For Always
  // it is the operand, and for Not(Eventually) it is the negated operand; either form under one
  // Next gives the same kernel.
  const struct {
    Prop always;
    Prop kernel;
  } cases[] = {
      {Always(c), c},
      {Always(andCD), andCD},
      {Not(Eventually(c)), Not(c)},
      // The negation in a kernel is a plain Not, never pushed inward.
      {Not(Eventually(andCD)), Not(andCD)},
      {Next(Always(c)), c},
      {Next(Not(Eventually(c))), Not(c)},
      {Next(Not(Eventually(Or(c, d)))), Not(Or(c, d))},
  };
  // The result is compared with sameFormula from the test support, and a failure prints the
  // always-formula.
  for (const auto& k : cases) EXPECT_TRUE(sameFormula(alwKernel(k.always), k.kernel)) << show(k.always);
}

TEST(Predicates, ListVarKeepsOccurrencesInTextOrder) {
  // listVar gives one entry per occurrence, so a variable that appears twice is listed twice, e.g.
  // And(c, Or(d, Not(c))) gives c, d, c.
  const struct {
    Prop formula;
    std::vector<Prop> variables;
  } cases[] = {
      {c, {c}},
      {Always(c), {c}},
      {And(c, Or(d, Not(c))), {c, d, c}},
      {U(d, Next(c)), {d, c}},
      {IFF(Implies(d, d), Eventually(c)), {d, d, c}},
      // The constants have no variables; they contribute nothing.
      {And(PTrue, Or(c, PFalse)), {c}},
      {PFalse, {}},
  };
  // The result is compared with sameMembers from the test support.
  for (const auto& l : cases) EXPECT_TRUE(sameMembers(listVar(l.formula), l.variables)) << show(l.formula);
}

}  // namespace
}  // namespace kelm
