#include "decide/short_lasso.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/large_stack.hpp"
#include "../support/families.hpp"
#include "../support/ltl_oracle.hpp"
#include "../support/random_formulas.hpp"

namespace kelm {
namespace {

using Verdict = Decision::Verdict;

const Prop p = Var('p');
const Prop q = Var('q');

// No lasso of fewer states than the model's, over the set's letters, is a
// model too.
void expectFewestStates(const std::vector<Prop>& set, const Lasso& model, const std::vector<char32_t>& letters) {
  if (model.states.size() < 2) return;
  for (const oracle::Lasso& shorter : oracle::allLassos(letters, model.states.size() - 1))
    ASSERT_FALSE(oracle::holdsOnLasso(shorter, set)) << oracle::showSet(set) << " has " << oracle::showLasso(shorter);
}

// On random sets: a model is one by the reference and has the fewest
// states; "unsatisfiable" is never said of a satisfiable set. Both answers
// must occur, and some sets must be left to the decider.
TEST(ShortLasso, AgreesWithTheReferenceAndFindsTheShortestModels) {
  int models = 0;
  int refuted = 0;
  int open = 0;
  for (const oracle::SetShape shape : {oracle::SetShape{2, 3, 2}, oracle::SetShape{3, 4, 2}, oracle::SetShape{3, 4, 3}}) {
    std::mt19937 rng(static_cast<unsigned>(7 + shape.formulas * 31 + shape.letters));
    for (int i = 0; i < 150; ++i) {
      const std::vector<Prop> set = oracle::randomDecidableSet(rng, shape);
      const bool truth = oracle::findModel(set).has_value();
      const Decision d = findShortLasso(set, {.maxStates = 4});
      SCOPED_TRACE(oracle::showSet(set));
      if (d.verdict == Verdict::Satisfiable) {
        ++models;
        ASSERT_TRUE(truth);
        ASSERT_LT(d.model.loopStart, d.model.states.size());
        ASSERT_TRUE(oracle::holdsOnLasso(oracle::fromLasso(d.model), set)) << oracle::showLasso(oracle::fromLasso(d.model));
        expectFewestStates(set, d.model, oracle::lettersOf(shape));
      } else if (d.verdict == Verdict::Unsatisfiable) {
        ++refuted;
        ASSERT_FALSE(truth);
      } else {
        ++open;
        EXPECT_NE(d.exhausted.find("at most 4 states"), std::string::npos) << d.exhausted;
      }
    }
  }
  EXPECT_GT(models, 100);
  EXPECT_GT(refuted, 10);
  EXPECT_GT(open, 0);
}

// A counter must count through all its values: its model has 2^n states,
// and with the all-ones value forbidden, no path is long enough at all.
TEST(ShortLasso, CountersNeedEveryValue) {
  const Decision reaching = findShortLasso(families::counterReaching(3));
  ASSERT_EQ(reaching.verdict, Verdict::Satisfiable);
  EXPECT_EQ(reaching.model.states.size(), 8U);
  EXPECT_EQ(reaching.model.states[7], (std::vector<char32_t>{'a', 'b', 'c'}));

  const Decision cut = findShortLasso(families::counterReaching(3), {.maxStates = 7});
  EXPECT_EQ(cut.verdict, Verdict::OutOfResources);

  EXPECT_EQ(findShortLasso(families::counterAvoiding(3)).verdict, Verdict::Unsatisfiable);
  EXPECT_EQ(findShortLasso(families::counterAvoiding(6)).verdict, Verdict::OutOfResources);
}

TEST(ShortLasso, EdgeSets) {
  struct Case {
    const char* name;
    std::vector<Prop> set;
    Verdict verdict;
    std::size_t states;
  };
  const std::vector<Case> cases = {
      {"the empty set", {}, Verdict::Satisfiable, 1},
      {"true", {PTrue}, Verdict::Satisfiable, 1},
      {"false", {PFalse}, Verdict::Unsatisfiable, 0},
      {"a letter and its negation", {p, Not(p)}, Verdict::Unsatisfiable, 0},
      {"next false", {Next(PFalse)}, Verdict::Unsatisfiable, 0},
      {"p then never p", {p, Next(Always(Not(p)))}, Verdict::Satisfiable, 2},
      {"p and not p alternate", {p, Always(IFF(p, Next(Not(p))))}, Verdict::Satisfiable, 2},
      // Unsatisfiable, yet every path goes on: only the decider tells.
      {"an eventuality never kept", {Eventually(p), Always(Not(p))}, Verdict::OutOfResources, 0},
      {"until with its promise broken", {U(p, q), Always(Not(q))}, Verdict::OutOfResources, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decision d = findShortLasso(c.set, {.maxStates = 6});
    ASSERT_EQ(d.verdict, c.verdict) << d.exhausted;
    if (d.verdict == Verdict::Satisfiable) {
      EXPECT_EQ(d.model.states.size(), c.states);
    }
  }
}

TEST(ShortLasso, BoundsStopTheSearchAndAreNamed) {
  struct Case {
    const char* name;
    ShortLassoLimits limits;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"states", {.maxStates = 3}, "at most 3 states"},
      {"no state", {.maxStates = 0}, "at most 0 states"},
      {"conflicts", {.maxConflicts = 0}, "conflict bound (0 conflicts)"},
      {"literals", {.maxLiterals = 500}, "size bound (500 literals)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decision d = findShortLasso(families::counterReaching(4), c.limits);
    EXPECT_EQ(d.verdict, Verdict::OutOfResources);
    EXPECT_NE(d.exhausted.find(c.says), std::string::npos) << d.exhausted;
  }
}

TEST(ShortLasso, SameInputSameModel) {
  std::mt19937 rng(5);
  const std::vector<Prop> set = oracle::randomFormulaSet(rng, {6, 5, 6});
  const Decision first = findShortLasso(set);
  const Decision second = findShortLasso(set);
  ASSERT_EQ(first.verdict, second.verdict);
  EXPECT_EQ(first.model.states, second.model.states);
  EXPECT_EQ(first.model.loopStart, second.model.loopStart);
}

TEST(ShortLasso, DeeplyNestedFormulas) {
  // Deep nesting costs no deep recursion in the encoding; the model's check
  // runs on the program's large stack like the rest of its work.
  runWithLargeStack([] {
    const auto [negations, conjunction] = families::deeplyNested(30'000);
    EXPECT_EQ(findShortLasso({negations, conjunction}).verdict, Verdict::Satisfiable);
    EXPECT_EQ(findShortLasso({Not(negations), conjunction}).verdict, Verdict::Unsatisfiable);
    return 0;
  });
}

}  // namespace
}  // namespace kelm
