/*
 * Tests the expansion of tableau branches: splitTemp turns a branch into its continuations,
 * combineTemp joins a rule's new formulas into a child's sets, Continuations hands out children
 * one at a time along with the members each adds, and unnext opens the next state. Most checks
 * read only the last node of each continuation, rendered as "props | cprops | selected | pending |
 * rule" text. Two randomized tests grow trees from random formula sets, taking branches from the
 * back of an open list for at most 12 expansions per set, and check every child made.
 */
#include "tableau/growth.hpp"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "../formula/formula_test_support.hpp"
#include "../support/random_formulas.hpp"

#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

// Eventualities shared by the cases, as selected or pending formulas.
const Prop Fp = Eventually(p);
const Prop Fq = Eventually(q);
const Prop Fr = Eventually(r);

// The last nodes of the continuations: "props | cprops | selected | pending | rule".
std::vector<std::string> lastNodes(const std::vector<Branch>& continuations) {
  std::vector<std::string> out;
  for (const Branch& b : continuations) {
    // Only the last node is rendered, since that is the node each continuation adds.
    const TableauNode& n = b.last();
    out.push_back(text(n.props) + " | " + text(n.cprops) + " | " + text(n.selected) + " | " + text(n.eventualies) +
                  " | " + n.rule.text());
  }
  return out;
}

// The node is wrapped as a branch of one node, so no earlier node takes part.
std::vector<std::string> continuationsOf(const TableauNode& last) { return lastNodes(splitTemp(Branch(last))); }

TEST(SplitTemp, OnlyElementaryFormulasLeftTakesTheTemporalStep) {
  // Also when the selected formula still awaits expansion.
  EXPECT_EQ(continuationsOf(node(set({Fp}), set({p, Next(q)}), set({Fp}))),
            (std::vector<std::string>{"[] | [q] | [] | [] | unnext"}));
  // With no Next formula, the temporal step yields a node with all four sets empty.
  EXPECT_EQ(continuationsOf(node(set({p}), empty())), (std::vector<std::string>{"[] | [] | [] | [] | unnext"}));
}

TEST(SplitTemp, ContinuationsComeInTheOrderOfTheAlternatives) {
  // The root of p∨q gives two children that keep p∨q in props and hold p or q in cprops.
  const Branch root(rootNode(set({Or(p, q)})));
  const std::vector<Branch> children = splitTemp(root);
  EXPECT_EQ(lastNodes(children),
            (std::vector<std::string>{"[p\u2228q] | [p] | [] | [] | p\u2228q", "[p\u2228q] | [q] | [] | [] | p\u2228q"}));
  for (const Branch& child : children) {
    // Each child is the root plus exactly one node.
    ASSERT_EQ(child.size(), 2U);
    // With only a letter left, the next expansion is the temporal step.
    EXPECT_EQ(lastNodes(splitTemp(child)), (std::vector<std::string>{"[] | [] | [] | [] | unnext"}));
  }
  // splitTemp leaves the branch it was given unchanged.
  EXPECT_EQ(root.size(), 1U);
}

TEST(SplitTemp, ExpandsTheLeastNonElementaryFormula) {
  struct Case {
    const char* name;
    TableauNode last;
    std::vector<std::string> expected;
  };
  const Prop Gp = Always(p);
  const Case cases[] = {
      {"And precedes Always", node(empty(), set({Gp, And(q, r)})),
       {"[q\u2227r] | [q,r,\u25FBp] | [] | [] | q\u2227r"}},
      {"Not precedes And", node(empty(), set({Gp, And(q, r), Not(Not(s))})),
       {"[\u00AC( \u00ACs )] | [s,q\u2227r,\u25FBp] | [] | [] | \u00AC( \u00ACs )"}},
      {"an elementary selected formula is passed on", node(empty(), set({Next(s), Or(p, q), Always(r)}), set({Next(s)})),
       {"[p\u2228q] | [p,\u25FBr,\u25CBs] | [\u25CBs] | [] | p\u2228q",
        "[p\u2228q] | [q,\u25FBr,\u25CBs] | [\u25CBs] | [] | p\u2228q"}},
  };
  // The case name is printed on failure.
  for (const Case& c : cases) EXPECT_EQ(continuationsOf(c.last), c.expected) << c.name;
}

TEST(SplitTemp, TheSelectedEventualityIsExpandedEvenWhenOnlyInProps) {
  // Eventually p was expanded before in this state and selected again.
  EXPECT_EQ(continuationsOf(node(set({Fp}), set({Or(q, r)}), set({Fp}))),
            (std::vector<std::string>{
                "[\u25C7p] | [p,q\u2228r] | [] | [] | \u25C7p",
                "[\u25C7p] | [\u00ACp,q\u2228r,\u25CB( ( \u00AC( q\u2228r ) ) U p )] | [\u25CB( ( \u00AC( q\u2228r ) ) U p )] | [] "
                "| \u25C7p"}));
}

TEST(CombineTemp, NewFormulasJoinCpropsByStructuralMembership) {
  // p is already expanded and stays out; q is already to process and is held
  // once; q∧p equals p∧q only by formula equality and enters.
  const Prop pq = And(p, q);
  // Traced: (q∧p)∧q splits into q∧p and q; q is already in cprops and is held once, while q∧p is
  // not structurally p∧q, so it enters cprops.
  EXPECT_EQ(continuationsOf(node(set({p, pq}), set({And(And(q, p), q), q}))),
            (std::vector<std::string>{"[p,p\u2227q,( q\u2227p )\u2227q] | [q,q\u2227p] | [] | [] | ( q\u2227p )\u2227q"}));
  // Expanding p∧q gives p, already in props so left out, and q, already in cprops.
  EXPECT_EQ(continuationsOf(node(set({p}), set({pq, q}))),
            (std::vector<std::string>{"[p,p\u2227q] | [q] | [] | [] | p\u2227q"}));
}

// A child's sets are made from its parent's without reading them whole, the
// large ones in place: they must still be the one set of their members, as
// if made from the list.
TEST(CombineTemp, AChildsSetsAreTheSetsOfTheirMembers) {
  // A fixed seed keeps the random sets, and so any failure, repeatable.
  std::mt19937 rng(31);
  int children = 0;
  int large = 0;
  for (int i = 0; i < 200; ++i) {
    // Even rounds use 4 formulas and odd rounds 40, so both small and large sets are made.
    const oracle::SetShape shape{.letters = 3, .maxDepth = 3, .formulas = i % 2 == 0 ? 4U : 40U};
    std::vector<Branch> open{Branch(node(empty(), fromList(oracle::randomFormulaSet(rng, shape))))};
    // Branches are taken from the back of the list, depth first, with at most 12 expansions per
    // random set.
    for (int expanded = 0; expanded < 12 && !open.empty(); ++expanded) {
      const Branch b = open.back();
      open.pop_back();
      for (const Branch& child : splitTemp(b)) {
        const TableauNode& n = child.last();
        for (const PropSet* s : {&n.props, &n.cprops, &child.lastLink().formulas})
          ASSERT_TRUE(s->same(fromList(toList(*s)))) << text(*s);
        open.push_back(child);
        ++children;
        // Counts the children whose formulas reach 40 members.
        large += child.lastLink().formulas.size() >= 40 ? 1 : 0;
      }
    }
  }
  // The thresholds show that enough children, and enough large ones, were really checked.
  EXPECT_GT(children, 1000);
  EXPECT_GT(large, 300);
}

// An expansion's child holds its parent's formulas; what it adds is told as
// its formulas are made, in ascending order, and is what the two sets differ
// by. The child made from them is the one made whole.
::testing::AssertionResult toldAsTheyDiffer(const Continuations& continuations, std::size_t k, Branch& child) {
  // The child made whole is the reference that the told route must reproduce.
  const Branch whole = continuations.at(k);
  std::vector<Prop> added{PFalse};  // replaced
  const PropSet formulas = continuations.formulasAt(k, added);
  // The child built from the told formulas and growth must match the whole one in formulas and in
  // its shown node.
  child = continuations.at(k, formulas, added);
  const TableauNode& made = child.last();
  if (!formulas.same(whole.lastLink().formulas) || !child.lastLink().formulas.same(formulas) ||
      show(made) != show(whole.last()))
    return ::testing::AssertionFailure() << "another child";
  std::vector<Prop> beyond;
  // membersBeyond fails if the parent holds a formula the child lacks; otherwise it fills beyond
  // with the child's extra members.
  if (!membersBeyond(continuations.branch().lastLink().formulas, formulas, beyond))
    return ::testing::AssertionFailure() << "the child lacks a formula of its parent";
  // The told members must be exactly the members by which the two sets differ.
  return sameMembers(added, beyond);
}

TEST(Continuations, AnExpansionTellsTheMembersItAdds) {
  std::mt19937 rng(47);
  int told = 0;
  for (int i = 0; i < 150; ++i) {
    const oracle::SetShape shape{.letters = 3, .maxDepth = 3, .formulas = i % 2 == 0 ? 3U : 40U};
    std::vector<Branch> open{Branch(node(empty(), fromList(oracle::randomFormulaSet(rng, shape))))};
    for (int expanded = 0; expanded < 12 && !open.empty(); ++expanded) {
      // The back branch is moved into the Continuations, and its moved-from entry is then popped.
      const Continuations continuations(std::move(open.back()));
      open.pop_back();
      for (std::size_t k = 0; k < continuations.size(); ++k) {
        Branch child = continuations.branch();
        // A child that opens a new state is taken whole; growth is only told within a state.
        if (continuations.opensState()) {
          child = continuations.at(k);
        } else {
          ASSERT_TRUE(toldAsTheyDiffer(continuations, k, child)) << text(child.lastLink().formulas);
          ++told;
        }
        open.push_back(child);
      }
    }
  }
  // Ensures the told route ran often enough to count.
  EXPECT_GT(told, 1000);
  // The pursued eventuality is expanded even where the node's formulas lack
  // it: the child adds it too.
  const Continuations pursued(Branch(node(empty(), set({Or(p, r)}), set({Fq}))));
  for (std::size_t k = 0; k < pursued.size(); ++k) {
    Branch child = pursued.branch();
    EXPECT_TRUE(toldAsTheyDiffer(pursued, k, child));
    // The added members must include the pursued eventuality.
    EXPECT_TRUE(member(Fq, child.lastLink().formulas));
  }
}

TEST(CombineTemp, AnEmptyListOfChildrenGivesNoBranch) {
  // With no children given, no branch is made.
  EXPECT_TRUE(combineTemp(p, Branch(node(empty(), set({p}))), {}).empty());
}

TEST(Unnext, OpensTheNextState) {
  // A postponed until formula, carried as the selection into the next state.
  const Prop carried = U(Not(s), p);
  struct Case {
    const char* name;
    TableauNode last;
    std::string expected;
  };
  const Case cases[] = {
      {"no Next formula", node(set({q}), set({p, Not(q)}), empty(), set({Fr})), "[] | [] | [] | [] | unnext"},
      {"operands simplified; literals stay behind", node(empty(), set({Next(p), Next(Not(Not(p))), q})),
       "[] | [p] | [] | [] | unnext"},
      {"chosen as at the root", node(empty(), set({Next(Fp), Next(U(p, q))})),
       "[] | [\u25C7p,p U q] | [\u25C7p] | [p U q] | unnext"},
      {"an eventuality inside a member is pending", node(empty(), set({Next(Always(Fp))})),
       "[] | [\u25FB( \u25C7p )] | [] | [\u25C7p] | unnext"},
      {"the postponed eventuality is carried", node(empty(), set({Next(carried), Next(Fq), Not(p)}), set({Next(carried)})),
       "[] | [\u25C7q,( \u00ACs ) U p] | [( \u00ACs ) U p] | [\u25C7q] | unnext"},
      {"carried as simplified", node(empty(), set({Next(U(Not(Not(s)), p))}), set({Next(U(Not(Not(s)), p))})),
       "[] | [s U p] | [s U p] | [] | unnext"},
      {"a False context leaves a letter: chosen anew",
       node(empty(), set({Next(U(PFalse, p)), Next(Fq)}), set({Next(U(PFalse, p))})),
       "[] | [p,\u25C7q] | [\u25C7q] | [] | unnext"},
      {"a False context leaves an eventuality: carried",
       node(empty(), set({Next(U(PFalse, Fr)), Next(Fq)}), set({Next(U(PFalse, Fr))})),
       "[] | [\u25C7q,\u25C7r] | [\u25C7r] | [\u25C7q] | unnext"},
      {"a selection that is no Next formula survives only if chosen again",
       node(set({Fr}), set({Next(Fp), r}), set({Fr})), "[] | [\u25C7p] | [\u25C7p] | [] | unnext"},
  };
  // Each case extends a one-node branch by unnext of its node and reads the new last node.
  for (const Case& c : cases) EXPECT_EQ(lastNodes({Branch(c.last).extended(unnext(c.last))}).front(), c.expected) << c.name;
}

TEST(Unnext, TheDeferredEventuallyOfARootAloneReachesTheNextStateUnselected) {
  // Fp at the root gives two continuations: p now, or ¬p with the eventuality deferred.
  const std::vector<Branch> children = splitTemp(Branch(rootNode(set({Fp}))));
  ASSERT_EQ(children.size(), 2U);
  const Prop deferred = Next(U(PFalse, p));
  EXPECT_EQ(lastNodes({children[1]}),
            (std::vector<std::string>{"[\u25C7p] | [\u00ACp,\u25CB( False U p )] | [\u25CB( False U p )] | [] | \u25C7p"}));
  // The deferred form Next(False U p) is selected on the second child.
  EXPECT_TRUE(children[1].last().selected.same(set({deferred})));
  // In the next state False U p leaves only the letter p, so nothing stays selected.
  EXPECT_EQ(lastNodes(splitTemp(children[1])), (std::vector<std::string>{"[] | [p] | [] | [] | unnext"}));
}

}  // namespace
}  // namespace kelm
