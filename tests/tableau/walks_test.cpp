/*
 * Tests the lazy branch walks over a tableau built from a formula set. Each case drains a walk
 * with collect and compares, for every branch, the formula texts of its nodes from root to leaf.
 * allBranches and wholeTableau list leaves depth first. reduceRootTemp drops branches through
 * inconsistent children. An empty input sequence yields no branch at all.
 */
#include "tableau/walks.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

using Texts = std::vector<std::string>;

// Expanding p∧¬p puts p and ¬p on one node, so any branch through it ends in an inconsistent leaf
// rather than an empty "[]" node.
const Prop contradiction = And(p, Not(p));

// Maps each branch to its list of node texts; the inner call is qualified so it reaches the
// single-branch fixture helper instead of recursing into this overload.
std::vector<Texts> formulaTexts(const std::vector<Branch>& branches) {
  std::vector<Texts> out;
  for (const Branch& b : branches) out.push_back(fixtures::formulaTexts(b));
  return out;
}

// The tableau of a set and the formulas of the branches a walk gives.
struct Case {
  const char* name;
  PropSet input;
  std::vector<Texts> branches;
};

TEST(Walks, AnEmptySequenceGivesNoBranch) {
  EXPECT_TRUE(collect(allBranches({})).empty());
  EXPECT_TRUE(collect(reduceRootTemp({})).empty());
}

TEST(Walks, AllBranchesListsEveryLeafDepthFirst) {
  const Case cases[] = {
      {"empty set", empty(), {{"[]"}}},
      {"two alternatives in order",
       set({Or(p, q)}),
       {{"[p\u2228q]", "[p,p\u2228q]", "[]"}, {"[p\u2228q]", "[q,p\u2228q]", "[]"}}},
      {"an inconsistent leaf", set({contradiction}), {{"[p\u2227( \u00ACp )]", "[p,\u00ACp,p\u2227( \u00ACp )]"}}},
      {"an inconsistent root", set({PFalse}), {{"[False]"}}},
      {"both kinds of leaf",
       set({Or(contradiction, q)}),
       {{"[( p\u2227( \u00ACp ) )\u2228q]", "[p\u2227( \u00ACp ),( p\u2227( \u00ACp ) )\u2228q]",
         "[p,\u00ACp,p\u2227( \u00ACp ),( p\u2227( \u00ACp ) )\u2228q]"},
        {"[( p\u2227( \u00ACp ) )\u2228q]", "[q,( p\u2227( \u00ACp ) )\u2228q]", "[]"}}},
  };
  // wholeTableau and allBranches over initTableau must agree on every case, branch order included.
  for (const Case& c : cases) {
    EXPECT_EQ(formulaTexts(collect(wholeTableau(c.input))), c.branches) << c.name;
    EXPECT_EQ(formulaTexts(collect(allBranches(initTableau(c.input)))), c.branches) << c.name;
  }
}

TEST(Walks, TheFirstLeafComesWithoutExpandingItsSiblings) {
  // The branch through Always p never ends (the pending Eventually q is never
  // fulfilled in its loops); the leaf through Eventually q comes before it.
  BranchWalk walk = wholeTableau(set({Or(Eventually(q), Always(p))}));
  // next() must return the Eventually q leaf before touching the Always p sibling, whose expansion
  // would never finish.
  const std::optional<Branch> first = walk.next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(fixtures::formulaTexts(*first).back(), "[]");
  // Node 1 is the child of the root created by splitting the disjunction; its cprops hold only the
  // chosen alternative.
  EXPECT_EQ(first->nodes()[1]->rule.text(), "( \u25C7q )\u2228( \u25FBp )");
  EXPECT_TRUE(first->nodes()[1]->cprops.same(set({Eventually(q)})));
}

TEST(Walks, ReduceRootTempDropsInconsistentChildrenOnly) {
  const Case cases[] = {
      {"the only child is inconsistent", set({contradiction}), {}},
      {"the given branch is not tested", set({PFalse}), {{"[False]", "[]"}}},
      {"cycling branches in order",
       set({Or(contradiction, Or(p, q))}),
       {{"[( p\u2227( \u00ACp ) )\u2228( p\u2228q )]", "[p\u2228q,( p\u2227( \u00ACp ) )\u2228( p\u2228q )]",
         "[p,p\u2228q,( p\u2227( \u00ACp ) )\u2228( p\u2228q )]", "[]"},
        {"[( p\u2227( \u00ACp ) )\u2228( p\u2228q )]", "[p\u2228q,( p\u2227( \u00ACp ) )\u2228( p\u2228q )]",
         "[q,p\u2228q,( p\u2227( \u00ACp ) )\u2228( p\u2228q )]", "[]"}}},
  };
  // Per these cases, the root is kept even when inconsistent ([False]), while an inconsistent
  // child removes its whole branch.
  for (const Case& c : cases) EXPECT_EQ(formulaTexts(collect(reduceRootTemp(initTableau(c.input)))), c.branches) << c.name;
}

}  // namespace
}  // namespace kelm
