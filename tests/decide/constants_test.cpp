/*
 * Checks withoutConstants, which takes a list of formulas and returns one folded formula per
 * input. A table pairs single formulas with the form each must fold to, compared with same(). A
 * mixed list checks that the output keeps the input's length and each formula's position.
 */
#include "decide/constants.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "formula/text.hpp"

namespace kelm::decider {
namespace {

const Prop p = Var('p');
const Prop q = Var('q');

// Each rule folds to the simplest equivalent; the decider's tests against
// the reference cover soundness on random sets.
TEST(WithoutConstants, FoldsEveryOperatorOverConstants) {
  struct Case {
    Prop formula;
    Prop folded;
  };
  // Several cases chain rules, such as U(PTrue, Eventually(q)) folding to Eventually(q), and the
  // last case has no constant and must come back unchanged.
  const std::vector<Case> cases = {
      {Not(Not(Not(PTrue))), PFalse},
      {And(p, Or(q, PTrue)), p},
      {Or(PFalse, And(p, p)), p},
      {Implies(PFalse, q), PTrue},
      {Implies(p, PFalse), Not(p)},
      {IFF(Not(PTrue), q), Not(q)},
      {IFF(p, p), PTrue},
      {Next(Next(PFalse)), PFalse},
      {Eventually(Eventually(p)), Eventually(p)},
      {Always(Always(p)), Always(p)},
      {Always(Eventually(PTrue)), PTrue},
      {U(p, PFalse), PFalse},
      {U(PFalse, q), q},
      {U(PTrue, q), Eventually(q)},
      {U(PTrue, Eventually(q)), Eventually(q)},
      {U(p, p), p},
      {U(p, Next(q)), U(p, Next(q))},
  };
  for (const Case& c : cases) {
    const std::vector<Prop> folded = withoutConstants({c.formula});
    ASSERT_EQ(folded.size(), 1U);
    EXPECT_TRUE(folded[0].same(c.folded)) << show(c.formula) << " folds to " << show(folded[0]);
  }
}

TEST(WithoutConstants, KeepsEveryFormulaInItsPlace) {
  // Each position shows a different outcome: a fold inside And, a bare constant, nothing to fold,
  // and a Next over false.
  const std::vector<Prop> folded = withoutConstants({And(p, PTrue), PTrue, p, Next(PFalse)});
  ASSERT_EQ(folded.size(), 4U);
  EXPECT_TRUE(folded[0].same(p));
  EXPECT_TRUE(folded[1].same(PTrue));
  EXPECT_TRUE(folded[2].same(p));
  EXPECT_TRUE(folded[3].same(PFalse));
}

}  // namespace
}  // namespace kelm::decider
