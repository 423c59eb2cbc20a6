#include "tableau/consistency.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../support/random_formulas.hpp"
#include "fixtures.hpp"
#include "formula/negation.hpp"

namespace kelm {
namespace {

using namespace fixtures;

TEST(ConsistentSet, ContradictionsAreFoundByFormulaEquality) {
  struct Case {
    const char* name;
    PropSet formulas;
    bool consistent;
  };
  const Case cases[] = {
      {"empty", empty(), true},
      {"True", set({PTrue}), true},
      {"two letters", set({p, q}), true},
      {"False", set({PFalse}), false},
      {"Not True equals False", set({Not(PTrue)}), false},
      {"False among others", set({p, q, PFalse}), false},
      {"a letter and its negation", set({p, Not(p)}), false},
      {"Always and its negation", set({Always(p), Not(Always(p))}), false},
      {"the complement of a triple negation", set({p, Not(Not(Not(p)))}), false},
      {"And commutes", set({And(p, q), Not(And(q, p))}), false},
      {"Next and Next Not", set({Next(p), Next(Not(p))}), false},
      {"one member is never compared with itself", set({Not(Always(Eventually(Not(p))))}), true},
      {"an unrelated pair", set({Eventually(p), Not(Always(p)), Always(q)}), true},
      {"True and Not True", set({PTrue, Not(PTrue)}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(consistentSet(c.formulas), c.consistent) << c.name << " " << text(c.formulas);
}

// The plain reading of the definition: no member equals False, and no
// ordered pair of distinct members contradicts.
bool consistentByEveryPair(PropSet s) {
  for (Prop x : s) {
    if (x == PFalse) return false;
    for (Prop y : s)
      if (!x.same(y) && !notContra(x, y)) return false;
  }
  return true;
}

// A negation of f in one of four shapes, which the test must all recognise
// as f's complement.
Prop complementInAnotherShape(Prop f, std::mt19937& rng) {
  switch (rng() % 4) {
    case 0:
      return Not(f);
    case 1:
      return pnot(f);
    case 2:
      return Not(Not(Not(f)));
    default:
      return Not(pnot(pnot(f)));
  }
}

// The set test against the plain reading of its definition (every ordered
// pair), on sets that pair a random formula with a negation of it in another
// shape: the test looks complements up by key and makes a complement only
// when a member has its key.
TEST(ConsistentSet, AgreesWithEveryPairOnRandomSets) {
  std::mt19937 rng(4242);
  const oracle::SetShape shape{.letters = 2, .maxDepth = 3};
  int inconsistent = 0;
  constexpr int kSets = 3000;
  for (int i = 0; i < kSets; ++i) {
    const Prop f = oracle::randomFormula(rng, shape);
    std::vector<Prop> members{f, oracle::randomFormula(rng, shape)};
    if (i % 4 != 0) members.push_back(complementInAnotherShape(f, rng));
    // Small sets and larger ones, which the test looks up in a table.
    for (int extra = 6 * (i % 3); extra > 0; --extra) members.push_back(oracle::randomFormula(rng, shape));
    const PropSet s = fromList(members);
    const bool expected = consistentByEveryPair(s);
    ASSERT_EQ(consistentSet(s), expected) << text(s);
    inconsistent += expected ? 0 : 1;
  }
  EXPECT_GT(inconsistent, kSets / 2);
  EXPECT_LT(inconsistent, kSets);
}

TEST(ConsistentSet, NotContraTriesBothComplements) {
  EXPECT_FALSE(notContra(p, Not(p)));
  EXPECT_FALSE(notContra(Not(p), p));
  EXPECT_FALSE(notContra(Not(Not(p)), Not(p)));
  EXPECT_TRUE(notContra(p, q));
}

TEST(ConsistentSet, PrimRecSetGivesEachStepTheRestAndItsResult) {
  const std::vector<Prop> xs{p, q, r};
  const std::string folded = primRecSet(
      [](Prop x, std::span<const Prop> rest, std::string acc) {
        std::string step = "(";
        step += show(x) + "/" + std::to_string(rest.size()) + " " + acc + ")";
        return step;
      },
      std::string("z"), std::span<const Prop>(xs));
  EXPECT_EQ(folded, "(p/2 (q/1 (r/0 z)))");
  EXPECT_EQ(primRecSet([](Prop, std::span<const Prop>, int acc) { return acc + 1; }, 7, std::span<const Prop>()), 7);
}

TEST(SetEquality, PairsMembersByPositionInAscendingOrder) {
  struct Case {
    const char* name;
    PropSet left;
    PropSet right;
    bool equal;
  };
  const Case cases[] = {
      {"empty sets", empty(), empty(), true},
      {"sizes differ", set({p}), empty(), false},
      {"And commutes", set({And(p, q)}), set({And(q, p)}), true},
      {"double negation under Next", set({Next(Not(Not(p)))}), set({Next(p)}), true},
      {"equal members in another pairing", set({q, Not(Not(p))}), set({p, q}), false},
      {"identical", set({p, Always(q)}), set({p, Always(q)}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.left == c.right, c.equal) << c.name;
    EXPECT_EQ(c.left != c.right, !c.equal) << c.name;
  }
}

TEST(ConsistentLastNode, ReadsTheFormulasOfTheLastNode) {
  EXPECT_FALSE(consistentLastNode(branchOf({node(empty(), set({Or(p, q)})), node(set({p}), set({Not(p)}))})));
  EXPECT_TRUE(consistentLastNode(branchOf({node(empty(), set({p, Not(p)})), node(set({p}), set({q}))})));
  EXPECT_TRUE(consistentLastNode(Branch(rootNode(set({p, q})))));
  EXPECT_FALSE(consistentLastNode(Branch(rootNode(set({p, Not(p)})))));
}

// A node below a consistent node that holds its formulas is tested on the
// pairs its new members take part in: the clash of a new member with an old
// one, either way round, of two new members, and a new False.
TEST(ConsistentLastNode, AChildOfAConsistentNodeClashesThroughItsNewMembers) {
  struct Case {
    const char* name;
    PropSet parent;
    PropSet child;
    bool consistent;
  };
  const Prop Gq = Always(q);
  const Case cases[] = {
      {"nothing new clashes", set({p, Gq}), set({p, Gq, r, Next(Gq)}), true},
      {"a new complement of an old member", set({p, Gq}), set({p, Gq, Not(Gq)}), false},
      {"an old complement of a new member", set({Not(Gq), p}), set({Not(Gq), p, Gq}), false},
      {"by formula equality", set({And(p, q), r}), set({And(p, q), r, Not(And(q, p))}), false},
      {"two new members", set({r}), set({r, p, Not(Not(Not(p)))}), false},
      {"a new False", set({p}), set({p, Not(PTrue)}), false},
      {"a node that drops formulas is tested whole", set({p, q}), set({Not(Not(r)), Not(r)}), false},
  };
  for (const Case& c : cases) {
    const Branch parent(node(empty(), c.parent));
    ASSERT_TRUE(consistentLastNode(parent)) << c.name;
    EXPECT_EQ(consistentLastNode(parent.extended(node(empty(), c.child))), c.consistent) << c.name;
  }
}

// The same against the plain reading of the definition, on random children
// of random consistent nodes.
TEST(ConsistentLastNode, AChildAgreesWithEveryPairOnRandomSets) {
  std::mt19937 rng(777);
  const oracle::SetShape shape{.letters = 2, .maxDepth = 3, .formulas = 3};
  int children = 0;
  int inconsistent = 0;
  for (int i = 0; i < 2000; ++i) {
    const Branch parent(node(empty(), fromList(oracle::randomFormulaSet(rng, shape))));
    if (!consistentLastNode(parent)) continue;
    std::vector<Prop> members = toList(parent.last().cprops);
    members.push_back(oracle::randomFormula(rng, shape));
    members.push_back(i % 2 == 0 ? pnot(members[rng() % members.size()]) : oracle::randomFormula(rng, shape));
    const PropSet s = fromList(members);
    const bool expected = consistentByEveryPair(s);
    ASSERT_EQ(consistentLastNode(parent.extended(node(empty(), s))), expected) << text(s);
    ++children;
    inconsistent += expected ? 0 : 1;
  }
  EXPECT_GT(inconsistent, children / 4);
  EXPECT_LT(inconsistent, children);
}

// Walks below a large consistent set, as the search and the drawing make
// them: children that add a few members, some of them complements of old
// members in another shape; descents into the consistent ones, returns to
// earlier nodes, and children of nodes off the path (the drawing goes
// breadth first); now and then the sets left behind are given back at once,
// so that their ids name later sets.
TEST(ConsistentLastNode, AgreesWithEveryPairAlongWalks) {
  std::mt19937 rng(2024);
  const oracle::SetShape shape{.letters = 4, .maxDepth = 3};
  int inconsistent = 0;
  int descents = 0;
  for (int walk = 0; walk < 6; ++walk) {
    std::vector<Prop> rootMembers;
    while (rootMembers.size() < 30) {
      rootMembers.push_back(oracle::randomFormula(rng, shape));
      if (!consistentByEveryPair(fromList(rootMembers))) rootMembers.pop_back();
    }
    std::vector<Branch> path{Branch(node(empty(), fromList(rootMembers)))};
    std::vector<Branch> aside;  // consistent nodes off the path
    ASSERT_TRUE(consistentLastNode(path.back()));
    for (int step = 0; step < 150; ++step) {
      const bool offPath = !aside.empty() && rng() % 5 == 0;
      const Branch& parent = offPath ? aside[rng() % aside.size()] : path.back();
      const std::vector<Prop> old = toList(parent.lastLink().formulas);
      std::vector<Prop> members = old;
      for (std::size_t added = 1 + rng() % 3; added > 0; --added)
        members.push_back(rng() % 3 == 0 ? complementInAnotherShape(old[rng() % old.size()], rng) : oracle::randomFormula(rng, shape));
      const Branch child = parent.extended(node(empty(), fromList(members)));
      const bool expected = consistentByEveryPair(child.lastLink().formulas);
      // Every other child is told the members it adds, as the search tells it.
      std::vector<Prop> added;
      const bool told = step % 2 == 0;
      const bool grown = told && membersBeyond(parent.lastLink().formulas, child.lastLink().formulas, added);
      ASSERT_EQ(told ? consistentLastNode(child, grown ? &added : nullptr) : consistentLastNode(child), expected)
          << text(child.lastLink().formulas);
      inconsistent += expected ? 0 : 1;
      if (!expected || offPath) continue;
      if (rng() % 2 == 0) {
        path.push_back(child);
        ++descents;
      } else {
        aside.push_back(child);
        if (path.size() > 1 && rng() % 2 == 0) {
          path.erase(path.end() - 1 - static_cast<std::ptrdiff_t>(rng() % path.size() / 2), path.end());
          if (rng() % 2 == 0) releaseUnheldSets();
        }
      }
    }
  }
  EXPECT_GT(inconsistent, 100);
  EXPECT_GT(descents, 100);
}

TEST(ConsistentLastNode, FiltersKeepTheOrderOfTheBranches) {
  const Branch sat1 = branchOf({node(empty(), set({p}))});
  const Branch unsat1 = branchOf({node(empty(), set({q})), node(set({p}), set({Not(p)}))});
  const Branch sat2 = branchOf({node(empty(), set({q})), node(set({q}), set({r}))});
  const Branch unsat2 = branchOf({node(empty(), set({PFalse}))});
  const std::vector<Branch> branches{sat1, unsat1, sat2, unsat2};

  const std::vector<Branch> kept = removeUnsatBranches(branches);
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(&kept[0].last(), &sat1.last());
  EXPECT_EQ(&kept[1].last(), &sat2.last());

  const std::vector<Branch> dropped = removeSatBranches(branches);
  ASSERT_EQ(dropped.size(), 2U);
  EXPECT_EQ(&dropped[0].last(), &unsat1.last());
  EXPECT_EQ(&dropped[1].last(), &unsat2.last());

  EXPECT_TRUE(removeUnsatBranches({}).empty());
  EXPECT_TRUE(removeSatBranches({}).empty());
}

}  // namespace
}  // namespace kelm
