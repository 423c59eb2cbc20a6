// The decider and the tableau's own search must agree wherever the search
// ends: on sets too large for the reference, each checks the other.
#include <gtest/gtest.h>

#include <random>

#include "../support/ltl_oracle.hpp"
#include "../support/random_formulas.hpp"
#include "decide/decide.hpp"
#include "formula/props.hpp"
#include "tableau/engine.hpp"

namespace kelm {
namespace {

// The fixed seed makes the 200 random sets the same on every run, so a failure can be reproduced.
TEST(DecideAgreement, SearchAndDeciderGiveOneAnswerWhereTheSearchEnds) {
  std::mt19937 rng(1612);
  int compared = 0;
  for (int i = 0; i < 200; ++i) {
    // The third field cycles through 1 to 4 with i.
    const oracle::SetShape shape{4, 4, static_cast<std::size_t>(1 + i % 4)};
    const std::vector<Prop> set = oracle::randomFormulaSet(rng, shape);
    const ModelSearch search = searchModel(initTableau(fromList(set)), {}, {.workLimit = 1'000'000});
    // Sets on which the bounded search neither finds a model nor rules one out are skipped and not
    // compared.
    if (search.outcome != ModelSearch::Outcome::Model && search.outcome != ModelSearch::Outcome::NoModel) continue;
    ++compared;
    const Decision decision = decide(set);
    // On failure, the set is printed as program input text.
    SCOPED_TRACE(oracle::toInputText(set));
    // These sets are small enough that the decider must finish on them.
    ASSERT_NE(decision.verdict, Decision::Verdict::OutOfResources) << decision.exhausted;
    EXPECT_EQ(decision.verdict == Decision::Verdict::Satisfiable, search.outcome == ModelSearch::Outcome::Model);
    if (decision.verdict == Decision::Verdict::Satisfiable) {
      const oracle::Lasso lasso = oracle::fromLasso(decision.model);
      // Each satisfiable answer is checked by evaluating the set on the decider's lasso model.
      EXPECT_TRUE(oracle::holdsOnLasso(lasso, set)) << oracle::showLasso(lasso);
    }
  }
  // At least 161 of the 200 sets must have been compared.
  EXPECT_GT(compared, 160) << "the search should end on most small sets";
}

}  // namespace
}  // namespace kelm
