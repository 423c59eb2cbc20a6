/*
 * Checks how eventualities (Eventually, U, a negated Always) and always-type formulas (Always, a
 * negated Eventually or U) are found in formulas and sets, and how the first tableau node is built
 * from them. ev and alw list them per formula by polarity, event gathers them for a set, and
 * select_init splits a set's eventualities into one selected member and the pending rest.
 * ReferenceSets restates the polarity rules per operator, and random formulas and deep generated
 * chains are held against it. initTableau and isElementary2 are checked on small cases.
 */
#include "tableau/eventualities.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <utility>

#include "../support/random_formulas.hpp"
#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

// Double negations are never collapsed, and constants are wrapped in Not rather than swapped for
// each other.
TEST(Eventualities, ComplementAddsOrStripsExactlyOneNegation) {
  EXPECT_TRUE(compl_(Not(p)).same(p));
  EXPECT_TRUE(compl_(p).same(Not(p)));
  EXPECT_TRUE(compl_(Not(Not(p))).same(Not(p)));
  EXPECT_TRUE(compl_(PTrue).same(Not(PTrue)));
  EXPECT_TRUE(compl_(PFalse).same(Not(PFalse)));
}

// The lists keep repeats, as And(Fp, Fp) shows, and Next passes through. An Implies left side and
// a Not flip polarity, so Not(Gp) counts as an eventuality. An IFF side, or a U right operand, is
// seen at both polarities: U(p, Not(Fq)) yields Fq as an eventuality and Not(Fq) as always-type.
TEST(Eventualities, ListsFollowPolarity) {
  struct Case {
    Prop formula;
    std::vector<Prop> ev;
    std::vector<Prop> alw;
  };
  const Prop Fp = Eventually(p);
  const Prop Gp = Always(p);
  const Prop Fq = Eventually(q);
  const Case cases[] = {
      {p, {}, {}},
      {PTrue, {}, {}},
      {And(Fp, Fp), {Fp, Fp}, {}},
      {Next(Fp), {Fp}, {}},
      {Always(Fp), {Fp}, {Always(Fp)}},
      {Not(Gp), {Not(Gp)}, {}},
      {Not(Fp), {}, {Not(Fp)}},
      {IFF(Gp, q), {Not(Gp)}, {Gp}},
      {Implies(Gp, q), {Not(Gp)}, {}},
      {Implies(Fp, Gp), {}, {Not(Fp), Gp}},
      {U(p, Not(Fq)), {U(p, Not(Fq)), Fq}, {Not(Fq)}},
      {Not(U(p, q)), {}, {Not(U(p, q))}},
      {Eventually(Eventually(p)), {Eventually(Fp), Fp}, {}},
      {Or(Always(q), Fp), {Fp}, {Always(q)}},
      {IFF(Fp, Gp), {Fp, Not(Gp)}, {Gp, Not(Fp)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(ev(c.formula)), text(c.ev)) << show(c.formula);
    EXPECT_EQ(text(alw(c.formula)), text(c.alw)) << show(c.formula);
  }
}

// Unlike ev, event holds each identical tree once, yet Fp and Eventually(Not(Not(p))) stay two
// members. Always(Fp) contributes Fp, and r contributes nothing.
TEST(Eventualities, EventCollectsIdenticalEventualitiesOnce) {
  const Prop Fp = Eventually(p);
  EXPECT_TRUE(event(set({And(Fp, Fp)})).same(set({Fp})));
  EXPECT_TRUE(null(event(empty())));
  // Equal only by formula equality: two members.
  EXPECT_TRUE(event(set({Fp, Eventually(Not(Not(p)))})).same(set({Fp, Eventually(Not(Not(p)))})));
  EXPECT_TRUE(event(set({Always(Fp), U(p, q), r})).same(set({Fp, U(p, q)})));
}

// A second call must agree with the first, for sets that are their own eventualities and for sets
// of constants, which give none.
TEST(Eventualities, EventAnswersAgainAsItAnsweredFirst) {
  const Prop Fp = Eventually(p);
  // Sets that are their own eventualities, sets of constants, and others.
  const PropSet sets[] = {set({Fp}), set({Fp, U(p, q)}), set({PTrue}), set({PFalse}), set({PTrue, PFalse, Fp}),
                          set({Next(Fp), q}), empty()};
  for (const PropSet& s : sets) {
    const PropSet first = event(s);
    EXPECT_TRUE(event(s).same(first)) << text(s);
  }
  EXPECT_TRUE(event(set({Fp})).same(set({Fp})));
  EXPECT_TRUE(null(event(set({PTrue}))));
  EXPECT_TRUE(null(event(set({PFalse}))));
  EXPECT_TRUE(event(set({PTrue, PFalse, Fp})).same(set({Fp})));
}

// The chain alternates Next and And(Fq, ·) for 100,000 levels. Under Not, both Fp and Fq sit at
// negative polarity and turn always-type, so nothing is left.
TEST(Eventualities, EventOfADeeplyNestedFormulaNeedsNoDeepStack) {
  // Far deeper than the frames a usual thread's stack holds, were the
  // operands visited by nested calls.
  const Prop Fp = Eventually(p);
  const Prop Fq = Eventually(q);
  Prop f = Fp;
  for (int i = 0; i < 100'000; ++i) f = i % 2 == 0 ? Next(f) : And(Fq, f);
  EXPECT_TRUE(event(set({f})).same(set({Fp, Fq})));
  EXPECT_TRUE(event(set({Not(f)})).same(empty()));
}

// The sets of eventualities and of always-type formulas of every
// subformula, each made from its operands' as the table of the lists
// reads: a plain transcription to hold the engine's walks against.
class ReferenceSets {
 public:
  using Set = std::vector<Prop>;  // ascending, each member once

  // Results are kept per formula id in made_, so each subformula is worked out once.
  const Set& eventualities(Prop f) { return of(f).first; }

 private:
  // Both inputs to std::set_union must be sorted by PropLess, which is why complemented sorts its
  // result.
  static Set join(std::initializer_list<Set> parts) {
    Set out;
    for (const Set& part : parts) {
      Set joined;
      std::set_union(out.begin(), out.end(), part.begin(), part.end(), std::back_inserter(joined), PropLess{});
      out = std::move(joined);
    }
    return out;
  }
  static Set complemented(const Set& s) {
    Set out;
    for (Prop a : s) out.push_back(compl_(a));
    std::sort(out.begin(), out.end(), PropLess{});
    return out;
  }

  const std::pair<Set, Set>& of(Prop f) {
    if (const auto known = made_.find(f.id()); known != made_.end()) return known->second;
    std::pair<Set, Set> made;
    switch (f.kind()) {
      case Kind::PTrue:
      case Kind::PFalse:
      case Kind::Var:
        break;
      case Kind::Not: {
        const auto g = of(f.operand());
        // A negation swaps the two sets, complementing each member, so Not(Gp) moves Gp's Always
        // into the eventualities.
        made = {complemented(g.second), complemented(g.first)};
        break;
      }
      case Kind::And:
      case Kind::Or: {
        const auto a = of(f.left());
        const auto b = of(f.right());
        made = {join({a.first, b.first}), join({a.second, b.second})};
        break;
      }
      case Kind::Implies: {
        const auto a = of(f.left());
        const auto b = of(f.right());
        // The left side of an implication is read at negative polarity, as in Not.
        made = {join({complemented(a.second), b.first}), join({complemented(a.first), b.second})};
        break;
      }
      case Kind::IFF: {
        const auto a = of(f.left());
        const auto b = of(f.right());
        // Each side is read at both polarities.
        made = {join({a.first, b.first, complemented(a.second), complemented(b.second)}),
                join({a.second, b.second, complemented(a.first), complemented(b.first)})};
        break;
      }
      case Kind::Always: {
        const auto g = of(f.operand());
        made = {g.first, join({{f}, g.second})};
        break;
      }
      case Kind::Eventually: {
        const auto g = of(f.operand());
        made = {join({{f}, g.first}), g.second};
        break;
      }
      case Kind::Next:
        made = of(f.operand());
        break;
      case Kind::U: {
        const auto a = of(f.left());
        const auto b = of(f.right());
        // The right operand is read at both polarities, as its eventualities and always-type
        // formulas are both kept complemented.
        made = {join({{f}, a.first, b.first, complemented(b.second)}), join({a.second, b.second, complemented(b.first)})};
        break;
      }
    }
    // The returned reference points into made_, whose std::map nodes stay in place as later
    // entries are added.
    return made_.emplace(f.id(), std::move(made)).first->second;
  }

  std::map<std::uint32_t, std::pair<Set, Set>> made_;
};

// A chain of formulas, each with the one below as an operand, at either
// polarity and on either side; `doubling` of the levels, near the top, hold
// the one below at both polarities (an equivalence, an until's right
// operand). Bottom first.
std::vector<Prop> chain(std::mt19937& rng, int levels, int doubling) {
  // Levels from levels - doubling upward use IFF or U(Always(a), f); with 1200 levels and doubling
  // 6, those are levels 1194 to 1199. With doubling 0, no level does.
  const Prop letters[] = {p, q, r, s, t};
  std::vector<Prop> out{Eventually(p)};
  for (int level = 1; level < levels; ++level) {
    const Prop f = out.back();
    const Prop a = letters[rng() % 5];
    if (level >= levels - doubling) {
      out.push_back(rng() % 2 == 0 ? IFF(a, f) : U(Always(a), f));
      continue;
    }
    switch (rng() % 9) {
      case 0: out.push_back(U(f, Eventually(a))); break;
      case 1: out.push_back(Not(f)); break;
      case 2: out.push_back(Implies(f, Always(a))); break;
      case 3: out.push_back(Next(f)); break;
      case 4: out.push_back(Always(f)); break;
      case 5: out.push_back(Eventually(f)); break;
      case 6: out.push_back(And(Not(Eventually(a)), f)); break;
      case 7: out.push_back(Or(f, U(a, Not(Always(a))))); break;
      default: out.push_back(Implies(Not(f), a)); break;
    }
  }
  return out;
}

TEST(Eventualities, EventIsTheUnionOfTheMembersEventualities) {
  ReferenceSets reference;
  const auto expectAgreement = [&reference](Prop f) {
    const PropSet expected = fromList(reference.eventualities(f));
    const PropSet found = event(set({f}));
    EXPECT_TRUE(found.same(expected)) << show(f) << "\n" << text(found) << "\n" << text(expected);
  };
  // Random formulas of every variant.
  std::mt19937 rng(20261217);
  // Shapes are given as letters, depth and formulas, so these draw single formulas over three or
  // four letters.
  for (const oracle::SetShape shape : {oracle::SetShape{3, 4, 1}, oracle::SetShape{4, 6, 1}}) {
    for (int i = 0; i < 300; ++i) expectAgreement(oracle::randomFormula(rng, shape));
  }
  // Chains far higher than the walks go between kept sets, asked from the
  // top down, from the bottom up, and in no order, each a fresh chain.
  for (int order = 0; order < 3; ++order) {
    std::vector<Prop> levels = chain(rng, 1200, 6);
    // Order 0 asks from the top down, order 1 from the bottom up, and order 2 in shuffled order.
    if (order == 0) std::reverse(levels.begin(), levels.end());
    if (order == 2) std::shuffle(levels.begin(), levels.end(), rng);
    for (Prop f : levels) expectAgreement(f);
  }
  // A formula over many formulas asked before, whose kept sets its walk
  // meets all at once.
  Prop many = PTrue;
  for (int i = 0; i < 12; ++i) {
    const Prop top = chain(rng, 30, 0).back();
    expectAgreement(top);
    // And and Or alternate sides, so the twelve tops sit at varied depths in many.
    many = i % 2 == 0 ? And(many, top) : Or(top, many);
  }
  expectAgreement(many);
}

// The first result is pending and the second is selected, the least member that is itself an
// eventuality. A negated Always comes before Eventually, which comes before U, and letters go by
// code. Eventualities found only inside members, such as Fp in Always(Fp) or Not(Not(Fp)), go to
// pending.
TEST(Eventualities, SelectInitPicksTheLeastEventualityThatIsAMember) {
  const Prop Fp = Eventually(p);
  const Prop Fq = Eventually(q);
  struct Case {
    const char* name;
    PropSet input;
    PropSet pending;
    PropSet selected;
  };
  const Case cases[] = {
      {"empty set", empty(), empty(), empty()},
      {"no eventuality", set({p}), empty(), empty()},
      {"Eventually precedes U", set({Fp, U(p, q)}), set({U(p, q)}), set({Fp})},
      {"letters by code", set({Fq, Fp}), set({Fq}), set({Fp})},
      {"only inside a member", set({Always(Fp)}), set({Fp}), empty()},
      {"nested eventuality", set({Eventually(Fp)}), set({Fp}), set({Eventually(Fp)})},
      {"membership by identical trees", set({Not(Not(Fp))}), set({Fp}), empty()},
      {"negated Always first", set({Not(Always(p)), Fq, U(p, q)}), set({Fq, U(p, q)}), set({Not(Always(p))})},
  };
  for (const Case& c : cases) {
    const auto [pending, selected] = select_init(c.input);
    EXPECT_EQ(text(pending), text(c.pending)) << c.name;
    EXPECT_EQ(text(selected), text(c.selected)) << c.name;
  }
}

// The tableau has one branch with one node. props is empty, cprops holds the input, selected and
// eventualies come from select_init, and the rule text is empty.
TEST(Eventualities, InitTableauHoldsTheRootAlone) {
  const Tableau empty_ = initTableau(empty());
  ASSERT_EQ(empty_.size(), 1U);
  ASSERT_EQ(empty_[0].size(), 1U);
  const TableauNode& root = empty_[0].last();
  EXPECT_TRUE(null(root.props) && null(root.cprops) && null(root.selected) && null(root.eventualies));
  EXPECT_EQ(root.rule.text(), "");

  const Tableau tableau = initTableau(set({Eventually(p), U(p, q)}));
  ASSERT_EQ(tableau.size(), 1U);
  const TableauNode& n = tableau[0].last();
  EXPECT_TRUE(null(n.props));
  EXPECT_TRUE(n.cprops.same(set({Eventually(p), U(p, q)})));
  EXPECT_TRUE(n.selected.same(set({Eventually(p)})));
  EXPECT_TRUE(n.eventualies.same(set({U(p, q)})));
  EXPECT_EQ(n.rule.text(), "");
}

// Letters, negated letters and Next forms are elementary; Not(PTrue) and Or are not.
TEST(Eventualities, IsElementary2HoldsWhenEveryMemberIsElementary) {
  EXPECT_TRUE(isElementary2(empty()));
  EXPECT_TRUE(isElementary2(set({p, Not(q), Next(Eventually(p))})));
  EXPECT_FALSE(isElementary2(set({Not(PTrue)})));
  EXPECT_FALSE(isElementary2(set({p, Or(p, q)})));
}

}  // namespace
}  // namespace kelm
