/*
 * Checks three set operations and the covering test built on them, each against a table of cases.
 * Results are compared as text, so a failing case prints both sets. dropfulfill strikes the
 * eventualities a set already fulfils, and closureG adds one unfolding step of each G-formula.
 * closureU swaps next-until clauses of a later set for narrower ones from an earlier set; the last
 * test runs all three on one pair of sets and then asks covers.
 */
#include "tableau/closures.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

// Fp is fulfilled by p, and Gp unfolds to p and Next(Gp).
const Prop Fp = Eventually(p);
const Prop Gp = Always(p);

// A set and what an operation makes of it.
struct Case {
  const char* name;
  PropSet formulas;
  PropSet expected;
};

// Fp goes because p is a member, and U(q, p) goes because its right operand p is; Eventually(q)
// and U(p, r) stay because q and r are absent. In the last case only p is left: Eventually(Fp)
// goes because Fp is in the argument, even though Fp itself goes too.
TEST(Dropfulfill, RemovesTheEventualitiesTheSetFulfils) {
  const Case cases[] = {
      {"empty", empty(), empty()},
      {"by shape",
       set({p, Fp, Eventually(q), U(p, r), U(q, p), Not(Always(p)), Next(Fp)}),
       set({p, Eventually(q), U(p, r), Not(Always(p)), Next(Fp)})},
      {"membership by identical trees", set({Eventually(Not(Not(p))), p}), set({Eventually(Not(Not(p))), p})},
      {"a negated Always stays", set({Not(Always(p)), Not(p)}), set({Not(Always(p)), Not(p)})},
      {"judged against the argument", set({Eventually(Fp), Fp, p}), set({p})},
  };
  for (const Case& c : cases) EXPECT_EQ(text(dropfulfill(c.formulas)), text(c.expected)) << c.name;
}

// A G-formula is Always(x) or Not(Eventually(x)); each adds x or Not(x) and Next of itself. Not is
// built by wrapping, so Not(Eventually(Not(q))) yields Not(Not(q)), and Always(Gp) yields Gp but
// not p.
TEST(ClosureG, AddsOneStepOfTheGFormulas) {
  const Prop notFp = Not(Fp);
  const Case cases[] = {
      {"empty", empty(), empty()},
      {"Always", set({Gp}), set({p, Gp, Next(Gp)})},
      {"Not Eventually", set({notFp}), set({Not(p), notFp, Next(notFp)})},
      {"next-step forms are no G-formulas", set({Next(Gp), Next(notFp), Fp}), set({Next(Gp), Next(notFp), Fp})},
      {"one step only", set({Always(Gp)}), set({Gp, Always(Gp), Next(Always(Gp))})},
      {"negation built on the operand", set({Not(Eventually(Not(q)))}),
       set({Not(Not(q)), Not(Eventually(Not(q))), Next(Not(Eventually(Not(q))))})},
      {"identical images held once", set({Always(Not(q)), Not(Eventually(q))}),
       set({Not(q), Always(Not(q)), Not(Eventually(q)), Next(Always(Not(q))), Next(Not(Eventually(q)))})},
  };
  for (const Case& c : cases) EXPECT_EQ(text(closureG(c.formulas)), text(c.expected)) << c.name;
}

// A later Next(U(a, q)) gives way to each earlier Next(U(b, q)) whose right operand is
// formula-equal and whose flattened disjuncts of b, with PFalse dropped and compared as identical
// trees, all occur in a. So Next(U(p or r, q)) becomes Next(U(p, q)) and Next(U(r, q)).
TEST(ClosureU, ReplacesNextUntilClausesByTheirPartners) {
  const Prop pOrR = Or(p, r);
  struct UCase {
    const char* name;
    PropSet later;
    PropSet earlier;
    PropSet expected;
  };
  const UCase cases[] = {
      {"later empty", empty(), set({Next(U(p, q))}), empty()},
      {"earlier empty", set({t, Next(U(p, q))}), empty(), set({t, Next(U(p, q))})},
      {"earlier without clauses", set({Next(U(p, q))}), set({Next(q), U(p, q), Next(U(And(p, r), q))}),
       set({Next(U(p, q))})},
      {"several partners, PFalse disjuncts, And makes no clause",
       set({t, Next(U(pOrR, q)), Next(U(p, s)), Next(U(And(p, r), q))}),
       set({Next(U(p, q)), Next(U(r, q)), Next(U(PFalse, s))}),
       set({t, Next(U(And(p, r), q)), Next(U(p, q)), Next(U(r, q)), Next(U(PFalse, s))})},
      {"more disjuncts earlier", set({Next(U(p, q))}), set({Next(U(pOrR, q))}), set({Next(U(p, q))})},
      {"no disjunct later", set({Next(U(PFalse, q))}), set({Next(U(p, q))}), set({Next(U(PFalse, q))})},
      {"right operands by formula equality", set({Next(U(p, And(q, r)))}), set({Next(U(p, And(r, q)))}),
       set({Next(U(p, And(r, q)))})},
      {"disjunct sets equal", set({Next(U(Or(p, Not(q)), r))}), set({Next(U(Or(Not(q), p), r))}),
       set({Next(U(Or(Not(q), p), r))})},
      {"True makes no clause", set({Next(U(PTrue, q))}), set({Next(U(PFalse, q))}), set({Next(U(PTrue, q))})},
      {"a shared clause stays", set({r, Next(U(p, q))}), set({Next(U(p, q))}), set({r, Next(U(p, q))})},
      {"nested Or flattened on both sides", set({Next(U(Or(Or(p, q), Or(PFalse, r)), s))}),
       set({Next(U(Or(r, p), s))}), set({Next(U(Or(r, p), s))})},
      {"disjuncts by identical trees", set({Next(U(Or(p, q), s))}), set({Next(U(Not(Not(p)), s))}),
       set({Next(U(Or(p, q), s))})},
      {"one earlier clause for two later ones", set({Next(U(Or(p, q), s)), Next(U(Or(p, r), s))}),
       set({Next(U(p, s))}), set({Next(U(p, s))})},
  };
  for (const UCase& c : cases) EXPECT_EQ(text(closureU(c.later, c.earlier)), text(c.expected)) << c.name;
}

// The later clause has the disjuncts Not(r) and Not(s), so closureU swaps in the earlier clause;
// smaller lacks p and Next(Gp), which closureG restores, and still covers later, while {Gp}
// without the clause does not.
TEST(Closures, TheCoveringComparison) {
  const Prop clause = Next(U(Not(r), q));
  const PropSet later = set({p, Gp, Next(Gp), Next(U(Or(Not(r), Not(s)), q))});
  const PropSet earlier = set({p, Gp, Next(Gp), clause});
  EXPECT_EQ(text(closureU(later, earlier)), text(earlier));
  EXPECT_EQ(text(dropfulfill(closureU(later, earlier))), text(earlier));
  EXPECT_EQ(text(closureG(earlier)), text(earlier));
  EXPECT_TRUE(covers(earlier, later));

  const PropSet smaller = set({Gp, clause});
  EXPECT_EQ(text(closureG(smaller)), text(earlier));
  EXPECT_TRUE(covers(smaller, later));

  EXPECT_FALSE(covers(set({Gp}), later));
}

}  // namespace
}  // namespace kelm
