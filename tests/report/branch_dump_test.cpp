/*
 * Checks the text dump of tableau nodes and branches. `showNode` writes four sets, each member
 * separated by ", ", under the headings Set, Closed, Eventualities and Selected, and ends with a
 * blank line. `showBranch` joins node dumps in order. `firstBranchDump` dumps at most the given
 * number of nodes from the root down the first branch.
 */
#include "report/branch_dump.hpp"

#include <gtest/gtest.h>

#include "formula/props.hpp"
#include "tableau/eventualities.hpp"

namespace kelm {
namespace {

const std::string kOr(or_chr);
const std::string kEventually(eventually_chr);

TEST(ShowNode, HeadingsAndSets) {
  const Prop p = Var('p');
  // `rootNode` puts the given formulas on the Closed line and leaves Set empty.
  EXPECT_EQ(showNode(rootNode(singleton(p))), "Set: \nClosed: p\n Eventualities:\n Selected:\n\n");
  EXPECT_EQ(showNode(rootNode(fromList({Var('q'), p}))), "Set: \nClosed: p, q\n Eventualities:\n Selected:\n\n");
  // An eventuality given to the root also shows under Selected.
  EXPECT_EQ(showNode(rootNode(singleton(Eventually(p)))),
            "Set: \nClosed: " + kEventually + "p\n Eventualities:\n Selected:" + kEventually + "p\n\n");
  // Built by hand: the third set prints under Selected and the fourth under Eventualities, so the
  // dump does not follow the brace order.
  const TableauNode all{singleton(p), singleton(Var('q')), singleton(Eventually(p)), singleton(Eventually(Var('r'))),
                        Rule{Rule::Kind::Unnext, PTrue}};
  EXPECT_EQ(showNode(all), "Set: p\nClosed: q\n Eventualities:" + kEventually + "r\n Selected:" + kEventually +
                               "p\n\n");
}

TEST(ShowBranch, DumpsOneAfterAnother) {
  const TableauNode first = rootNode(singleton(Var('p')));
  const TableauNode second = rootNode(singleton(Var('q')));
  const Branch branch = Branch(first).extended(second);
  EXPECT_EQ(showBranch(branch), showNode(first) + showNode(second));
  // An empty span of node pointers gives empty text, not even headings.
  EXPECT_EQ(showBranch(std::span<const TableauNode* const>{}), "");
}

TEST(FirstBranchDump, FirstNodesOfTheFirstLeafBranch) {
  const Prop p = Var('p');
  const Prop pOrQ = Or(p, Var('q'));
  const std::string root = "Set: \nClosed: p" + kOr + "q\n Eventualities:\n Selected:\n\n";
  // A count of zero or below dumps nothing. A count of 1 dumps the root, and 2 adds the child that
  // took p from the disjunction. Counts from 3 up give the same text, so this branch ends within
  // three nodes.
  EXPECT_EQ(firstBranchDump(0, singleton(pOrQ)), "");
  EXPECT_EQ(firstBranchDump(-3, singleton(pOrQ)), "");
  EXPECT_EQ(firstBranchDump(1, singleton(pOrQ)), root);
  EXPECT_EQ(firstBranchDump(2, singleton(pOrQ)), root + "Set: p" + kOr + "q\nClosed: p\n Eventualities:\n Selected:\n\n");
  EXPECT_EQ(firstBranchDump(100, singleton(pOrQ)), firstBranchDump(3, singleton(pOrQ)));
  // With an empty set only the root is dumped, though five nodes are allowed.
  EXPECT_EQ(firstBranchDump(5, empty()), "Set: \nClosed: \n Eventualities:\n Selected:\n\n");
}

}  // namespace
}  // namespace kelm
