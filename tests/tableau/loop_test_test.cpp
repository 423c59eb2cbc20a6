#include "tableau/loop_test.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

const Prop Fp = Eventually(p);
const Prop Gq = Always(q);

// The branches that follow the first continuation from the root of a set,
// root alone first.
std::vector<Branch> firstBranches(PropSet input, std::size_t count) {
  std::vector<Branch> out{Branch(rootNode(input))};
  while (out.size() < count) out.push_back(splitTemp(out.back()).front());
  return out;
}

TEST(IsCycling, ALastNodeWithoutFormulasEndsTheBranch) {
  EXPECT_TRUE(isCycling(Branch(rootNode(empty()))));
  EXPECT_TRUE(isCycling(branchOf({node(empty(), set({p, Not(p)}), empty(), set({Fp})), node(empty(), empty())})));
  EXPECT_FALSE(isCycling(Branch(rootNode(set({p})))));
  EXPECT_FALSE(isCycling(Branch(rootNode(set({Always(p)})))));
}

TEST(IsCycling, AlwaysCyclesAfterOneTemporalStep) {
  const std::vector<Branch> b = firstBranches(set({Always(p)}), 3);
  EXPECT_EQ(formulaTexts(b[2]), (std::vector<std::string>{"[\u25FBp]", "[p,\u25FBp,\u25CB( \u25FBp )]", "[\u25FBp]"}));
  EXPECT_FALSE(isCycling(b[1]));  // the root covers it, but the loop has no step
  EXPECT_TRUE(isCycling(b[2]));
}

TEST(IsCycling, AlwaysEventuallyCyclesOnceTheEventualityWasPursued) {
  const std::vector<Branch> b = firstBranches(set({Always(Fp)}), 4);
  EXPECT_TRUE(b[1].last().selected.same(set({Fp})));
  EXPECT_EQ(b[2].last().rule.text(), "\u25C7p");
  EXPECT_TRUE(b[3].last().eventualies.same(set({Fp})));
  EXPECT_FALSE(isCycling(b[1]));  // covered by the root, no step
  EXPECT_FALSE(isCycling(b[2]));  // covered by no earlier node
  EXPECT_TRUE(isCycling(b[3]));
}

// The loop m0, m1, m2 of one state of Always q, with Eventually p pending at
// m0; the variants below change one node each.
TableauNode m0(PropSet cprops = set({Gq})) { return node(empty(), cprops, empty(), set({Fp})); }
TableauNode m1(PropSet cprops = set({q, Next(Gq)}), PropSet selected = empty()) {
  return node(set({Gq}), cprops, selected);
}
TableauNode m2(PropSet cprops = set({Gq}), PropSet selected = empty()) { return node(empty(), cprops, selected); }

TEST(Loops, HandBuiltLoops) {
  struct Case {
    const char* name;
    Branch branch;
    bool cycles;
  };
  const Prop notNotP = Eventually(Not(Not(p)));
  const Case cases[] = {
      {"the pending eventuality holds nowhere", branchOf({m0(), m1(), m2()}), false},
      {"p holds at m1", branchOf({m0(), m1(set({p, q, Next(Gq)})), m2()}), true},
      {"left behind under a Next of the first node", branchOf({m0(set({Gq, Next(Fp)})), m1(), m2()}), true},
      {"pursued inside the loop", branchOf({m0(), m1(set({q, Next(Gq)}), set({Fp})), m2()}), true},
      {"pursued only at the last node", branchOf({m0(), m1(), m2(set({Gq}), set({Fp}))}), false},
      {"pursued as a formula equal only by formula equality", branchOf({m0(), m1(set({q, Next(Gq)}), set({notNotP})), m2()}),
       false},
      {"unprocessed in some node by formula equality: still pending",
       branchOf({m0(set({Gq, Next(Fp)})), m1(set({q, Next(Gq), notNotP})), m2()}), false},
      {"the earliest covering node starts the loop", branchOf({m0(), m1(), m2(), m1(), m2()}), false},
      {"a set equal to an earlier one only by formula equality covers on its own",
       branchOf({node(empty(), set({Always(Not(Not(q)))})), m0(), m1(), m2()}), false},
      {"nodes that cover nothing come before the loop",
       branchOf({node(empty(), set({r}), empty(), set({Eventually(s)})), m0(), m1(set({p, q, Next(Gq)})), m2()}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(isCycling(c.branch), c.cycles) << c.name;
}

TEST(Loops, TheLastNodeCountsAmongTheUnprocessedFormulas) {
  // Eventually p arises under the Next of m0 and stands unprocessed only in
  // the last node: so it stays pending, and p holds nowhere.
  const TableauNode first = node(set({Fp}), set({Gq, Next(Fp)}), empty(), set({Fp}));
  const TableauNode middle = node(set({Fp, Gq}), set({q, Next(Gq), Next(Fp)}));
  EXPECT_FALSE(isCycling(branchOf({first, middle, node(empty(), set({Gq, Fp}))})));
  EXPECT_TRUE(isCycling(branchOf({first, middle, node(empty(), set({Gq}))})));
}

TEST(Loops, TheStepMustComeAfterTheFirstNodeOfTheLoop) {
  // m0 covers the last node and has empty props itself, but no node after it
  // does.
  EXPECT_FALSE(isCycling(branchOf({m2(), m1(), node(set({q}), set({Gq}))})));
}

TEST(Loops, AnEarlierNodeWhoseSetIsNewerThanTheLastNodes) {
  // Facts about sets are kept in tables by set; the covering test needs them
  // for both sets at once, also when the earlier node's set is the newest
  // set of all and its facts must be made room for.
  const PropSet later = set({p});
  const std::size_t target = internedSetCount() * 2 + 2;
  char32_t letter = 0x10000;
  while (internedSetCount() < target) singleton(Var(letter++));
  const PropSet earlier = set({Always(p), Var(letter)});
  EXPECT_TRUE(isCycling(branchOf({node(empty(), earlier), node(empty(), later)})));
}

}  // namespace
}  // namespace kelm
