// Branches that never end: the search, the walks and their answers. Every
// answer is re-checked with the independent reference of tests/support.
#include <gtest/gtest.h>

#include <random>

#include "../support/ltl_oracle.hpp"
#include "../support/random_formulas.hpp"
#include "fixtures.hpp"
#include "tableau/periods.hpp"

namespace kelm {
namespace {

using namespace fixtures;

// The model a search found, as the reference reads it: one state per run of
// nodes opened by a temporal step (the positive letters of its formulas),
// the last state left out, since it repeats the state the loop returns to.
oracle::Lasso lassoOf(const Branch& model, std::size_t loopStartNode) {
  oracle::Lasso lasso;
  std::size_t position = 0;
  for (const TableauNode* node : model.nodes()) {
    if (position == 0 || null(node->props)) {
      if (position == loopStartNode) lasso.loopStart = lasso.states.size();
      lasso.states.emplace_back();
    }
    for (Prop f : nodeFormulas(*node))
      if (f.kind() == Kind::Var) lasso.states.back().insert(f.letter());
    ++position;
  }
  lasso.states.pop_back();
  return lasso;
}

struct NeverEndingCase {
  const char* input;
  Prop formula;
};

const std::vector<NeverEndingCase> neverEnding{
    {"(G p) | (F q)", Or(Always(p), Eventually(q))},
    {"p U (G q)", U(p, Always(q))},
    {"(G p) U (G p)", U(Always(p), Always(p))},
};

TEST(NeverEnding, TheSearchAnswersWithAModelOfThePeriod) {
  for (const NeverEndingCase& c : neverEnding) {
    const ModelSearch search = searchModel(initTableau(set({c.formula})), {});
    ASSERT_EQ(search.outcome, ModelSearch::Outcome::Model) << c.input;
    EXPECT_EQ(search.stats.periodsFound, 1U) << c.input;
    ASSERT_TRUE(search.loopStart.has_value()) << c.input;
    const oracle::Lasso lasso = lassoOf(*search.model, *search.loopStart);
    EXPECT_TRUE(oracle::holdsOnLasso(lasso, c.formula)) << c.input << ": " << oracle::showLasso(lasso);
  }
}

TEST(NeverEnding, TheSpecifiedSearchIsUnchangedWhereItEnds) {
  // A search whose branches all end never meets a period.
  for (Prop f : {Always(Eventually(p)), Or(And(p, Not(p)), q), And(Eventually(p), Always(Not(p)))}) {
    const ModelSearch search = searchModel(initTableau(set({f})), {});
    EXPECT_EQ(search.stats.periodsFound, 0U) << show(f);
  }
}

TEST(NeverEnding, TheWalksEndAndYieldTheBranchAsALeaf) {
  for (const NeverEndingCase& c : neverEnding) {
    const std::vector<Branch> leaves = collect(wholeTableau(set({c.formula})));
    ASSERT_FALSE(leaves.empty()) << c.input;
    // The first leaf is the never-ending branch, cut where it was recognised:
    // it neither cycles nor is inconsistent.
    EXPECT_FALSE(isCycling(leaves.front())) << c.input;
    EXPECT_TRUE(consistentLastNode(leaves.front())) << c.input;
    for (const Branch& b : collect(reduceRootTemp(initTableau(set({c.formula}))))) EXPECT_TRUE(isCycling(b));
  }
}

TEST(NeverEnding, ARecognisedBranchRepeatsItsPeriod) {
  const ModelSearch search = searchModel(initTableau(set({Or(Always(p), Eventually(q))})), {});
  ASSERT_TRUE(search.model && search.loopStart);
  // The model ends one period after the loop's first node, with its content.
  const std::vector<const TableauNode*> nodes = search.model->nodes();
  EXPECT_EQ(contentOf(*nodes.back()), contentOf(*nodes[*search.loopStart]));
  EXPECT_TRUE(null(nodes[*search.loopStart]->props));
}

TEST(NeverEnding, TheWorkBoundStopsTheSearch) {
  const PropSet input = set({Always(Eventually(U(q, PFalse))), p});
  const ModelSearch full = searchModel(initTableau(input), {});
  EXPECT_EQ(full.outcome, ModelSearch::Outcome::NoModel);
  SearchOptions bounded;
  bounded.workLimit = full.stats.work / 2;
  const ModelSearch stopped = searchModel(initTableau(input), {}, bounded);
  EXPECT_EQ(stopped.outcome, ModelSearch::Outcome::GaveUp);
  EXPECT_FALSE(stopped.model.has_value());
}

// Every answer of the search on random sets is right: a model satisfies the
// set, no model means the set is unsatisfiable. Sets whose search meets a
// period are checked through the period's lasso; the others' models are
// checked end to end with the report, whose cycle start they need.
TEST(NeverEnding, AnswersOnRandomSetsAreRight) {
  std::mt19937 rng(5150);
  int periodic = 0;
  for (int i = 0; i < 400; ++i) {
    const oracle::SetShape shape{2 + static_cast<std::size_t>(i % 2), 3, 1 + static_cast<std::size_t>(i % 3)};
    const std::vector<Prop> formulas = oracle::randomDecidableSet(rng, shape);
    const ModelSearch search = searchModel(initTableau(fromList(formulas)), {});
    const std::string input = oracle::toInputText(formulas);
    const bool satisfiable = oracle::findModel(formulas).has_value();
    if (search.outcome == ModelSearch::Outcome::NoModel) {
      EXPECT_FALSE(satisfiable) << input;
    }
    if (search.outcome == ModelSearch::Outcome::Model) {
      EXPECT_TRUE(satisfiable) << input;
    }
    if (search.loopStart) {
      ++periodic;
      const oracle::Lasso lasso = lassoOf(*search.model, *search.loopStart);
      EXPECT_TRUE(oracle::holdsOnLasso(lasso, formulas)) << input << oracle::showLasso(lasso);
    }
  }
  EXPECT_GT(periodic, 0);
}

}  // namespace
}  // namespace kelm
