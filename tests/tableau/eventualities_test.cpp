#include "tableau/eventualities.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

TEST(Eventualities, ComplementAddsOrStripsExactlyOneNegation) {
  EXPECT_TRUE(compl_(Not(p)).same(p));
  EXPECT_TRUE(compl_(p).same(Not(p)));
  EXPECT_TRUE(compl_(Not(Not(p))).same(Not(p)));
  EXPECT_TRUE(compl_(PTrue).same(Not(PTrue)));
  EXPECT_TRUE(compl_(PFalse).same(Not(PFalse)));
}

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

TEST(Eventualities, EventCollectsIdenticalEventualitiesOnce) {
  const Prop Fp = Eventually(p);
  EXPECT_TRUE(event(set({And(Fp, Fp)})).same(set({Fp})));
  EXPECT_TRUE(null(event(empty())));
  // Equal only by formula equality: two members.
  EXPECT_TRUE(event(set({Fp, Eventually(Not(Not(p)))})).same(set({Fp, Eventually(Not(Not(p)))})));
  EXPECT_TRUE(event(set({Always(Fp), U(p, q), r})).same(set({Fp, U(p, q)})));
}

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

TEST(Eventualities, IsElementary2HoldsWhenEveryMemberIsElementary) {
  EXPECT_TRUE(isElementary2(empty()));
  EXPECT_TRUE(isElementary2(set({p, Not(q), Next(Eventually(p))})));
  EXPECT_FALSE(isElementary2(set({Not(PTrue)})));
  EXPECT_FALSE(isElementary2(set({p, Or(p, q)})));
}

}  // namespace
}  // namespace kelm
