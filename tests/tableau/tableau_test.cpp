/*
 * Tests the text form of tableau nodes, the union of a node's two formula sets, and the text of
 * each rule kind. It also checks how branches grow: a Branch extended into children keeps its own
 * nodes and hands the same node objects on to them. Nodes are listed root first.
 */
#include "tableau/tableau.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

// rootNode puts the input in Closed and leaves Open empty. An Eventually at the root goes to
// Selected, while one nested in Always goes to Eventualities.
TEST(TableauNode, TextFormListsTheFourSetsInAscendingOrder) {
  struct Case {
    const char* name;
    PropSet input;
    std::string expected;
  };
  const Case cases[] = {
      {"one letter", set({p}), " Open:[]\n Closed:[p]\n Eventualities:[]\n Selected:[]\n\n"},
      {"no blank after the comma", set({q, p}), " Open:[]\n Closed:[p,q]\n Eventualities:[]\n Selected:[]\n\n"},
      {"selected eventuality", set({Eventually(p)}),
       " Open:[]\n Closed:[\u25C7p]\n Eventualities:[]\n Selected:[\u25C7p]\n\n"},
      {"pending eventuality", set({Always(Eventually(p))}),
       " Open:[]\n Closed:[\u25FB( \u25C7p )]\n Eventualities:[\u25C7p]\n Selected:[]\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(rootNode(c.input)), c.expected) << c.name;
}

TEST(TableauNode, TextFormWritesOpenBeforeClosedAndLeavesTheRuleOut) {
  // Positional fields: Open {p}, Closed {q}, Selected {◇r}, Eventualities {◇s}, then the rule,
  // which show omits; the text lists Eventualities before Selected.
  const TableauNode n{set({p}), set({q}), set({Eventually(r)}), set({Eventually(s)}), Rule{Rule::Kind::Unnext, PTrue}};
  EXPECT_EQ(show(n), " Open:[p]\n Closed:[q]\n Eventualities:[\u25C7s]\n Selected:[\u25C7r]\n\n");
}

TEST(TableauNode, NodeFormulasJoinPropsAndCprops) {
  EXPECT_TRUE(nodeFormulas(rootNode(set({p}))).same(set({p})));
  EXPECT_TRUE(nodeFormulas(node(set({p, q}), set({q, r}))).same(set({p, q, r})));
  // Two empty sets join to an empty set.
  EXPECT_TRUE(null(nodeFormulas(node(empty(), empty()))));
}

TEST(Rule, TextsOfEveryKind) {
  const Prop until = U(p, q);
  const Prop notAlways = Not(Always(p));
  struct Case {
    Rule rule;
    std::string expected;
  };
  const Case cases[] = {
      {Rule{}, ""},
      {Rule{Rule::Kind::Formula, Or(p, q)}, "p\u2228q"},
      {Rule{Rule::Kind::Until1, until}, "(U1)p U q"},
      {Rule{Rule::Kind::Until2, until}, "(U2)p U q"},
      {Rule{Rule::Kind::NotAlways1, notAlways}, "(\u00AC\u25FB1)\u00AC( \u25FBp )"},
      {Rule{Rule::Kind::NotAlways2, notAlways}, "(\u00AC\u25FB2)\u00AC( \u25FBp )"},
      {Rule{Rule::Kind::Unnext, PTrue}, "unnext"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule.text(), c.expected);
}

TEST(Branch, ExtendingLeavesTheParentUnchangedAndSharesItsNodes) {
  const Branch b = Branch(rootNode(set({Or(p, q)})));
  const std::vector<Branch> children = splitTemp(b);
  ASSERT_EQ(children.size(), 2U);
  EXPECT_EQ(b.size(), 1U);
  // A one-node branch's first node is its last.
  EXPECT_EQ(b.nodes().front(), &b.last());
  for (const Branch& child : children) {
    ASSERT_EQ(child.size(), 2U);
    EXPECT_EQ(child.nodes().front(), &b.last());  // the very same root
  }
  // splitTemp splits the root's Or: the children carry {p} and then {q} as their closed sets.
  EXPECT_TRUE(children[0].last().cprops.same(set({p})));
  EXPECT_TRUE(children[1].last().cprops.same(set({q})));
}

TEST(Branch, NodesAreListedRootFirst) {
  const Branch b = branchOf({node(empty(), set({p})), node(set({p}), set({q})), node(empty(), set({r}))});
  EXPECT_EQ(formulaTexts(b), (std::vector<std::string>{"[p]", "[p,q]", "[r]"}));
  EXPECT_TRUE(b.last().cprops.same(set({r})));
}

TEST(Branch, AVeryLongBranchIsReleasedWithoutExhaustingTheStack) {
  Branch b(node(empty(), set({p})));
  // Each step reassigns b, so the branch ends with 1 + 200000 nodes, and the whole chain goes when
  // b leaves scope.
  for (int i = 0; i < 200000; ++i) b = b.extended(node(empty(), set({p})));
  EXPECT_EQ(b.size(), 200001U);
}

}  // namespace
}  // namespace kelm
