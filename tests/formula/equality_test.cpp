/*
 * Tests the formula equality of equality.hpp. equiv applies the equivalence rules, == and !=
 * compare by those rules after simplification, and simplifyFormula, isNot and the two equality
 * keys are tested alongside them. Fixed tables pin known answers. Plain versions of the rules
 * written here, referencePnot, referenceEquiv, referenceSimplify and referenceEqual, are checked
 * against the library on thousands of random pairs built by variant. The key tests require
 * formulas that are equal by the plain rules to share a key, so a search by key finds them.
 */
#include "formula/equality.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "formula/negation.hpp"
#include "../support/random_formulas.hpp"
#include "formula_test_support.hpp"

namespace kelm {
namespace {

const Prop p = Var('p');
const Prop q = Var('q');
const Prop r = Var('r');
const Prop v = Var('v');

// The two expectations differ because == simplifies both sides first: U(PFalse, q) == q holds,
// while equiv rejects the pair.
struct EqualityCase {
  Prop a;
  Prop b;
  bool equal;       // a == b
  bool equivalent;  // equiv a b
};

TEST(Equality, FormulaEqualityAgainstTheEquivalenceTest) {
  // Rows run from pairs both tests accept, through pairs only == accepts thanks to simplification,
  // to pairs neither accepts, such as reassociated Ands or swapped until operands.
  const EqualityCase cases[] = {
      {And(p, q), And(q, p), true, true},
      {Implies(p, q), Or(Not(p), q), true, true},
      {Not(And(p, q)), Or(Not(p), Not(q)), true, true},
      {Next(Not(p)), Not(Next(p)), true, true},
      {Not(Always(p)), Eventually(Not(p)), true, true},
      {Always(p), Not(Eventually(Not(p))), true, true},
      {PTrue, Not(PFalse), true, true},
      {Not(PTrue), PFalse, true, true},
      {Not(Not(p)), p, true, true},
      {IFF(p, q), IFF(q, p), true, true},
      {IFF(p, q), And(Implies(p, q), Implies(q, p)), true, true},
      {Not(U(p, q)), Not(U(p, q)), true, true},
      {U(PFalse, q), q, true, false},
      {U(p, p), p, true, false},
      {Always(Always(p)), Always(p), true, false},
      {Eventually(Eventually(p)), Eventually(p), true, false},
      {Not(p), Not(Not(Not(p))), true, false},
      {Not(Not(Not(p))), Not(p), true, false},
      {Not(U(p, q)), Not(Not(Not(U(p, q)))), true, false},
      // Both sides negations: the left one is rewritten first.
      {Not(Not(Not(p))), Not(Not(Not(Not(Not(p))))), true, false},
      {Always(Always(Always(p))), Always(p), false, false},
      {Not(Always(Always(p))), Not(Always(p)), false, false},
      {Not(U(p, q)), U(p, q), false, false},
      {Not(U(p, q)), U(Not(p), Not(q)), false, false},
      {IFF(p, q), Or(And(p, q), And(Not(p), Not(q))), false, false},
      {And(p, p), Or(p, p), false, false},
      {And(p, PTrue), p, false, false},
      {And(And(p, q), r), And(p, And(q, r)), false, false},
      {Implies(p, PFalse), Not(p), false, false},
      {Or(p, Not(p)), PTrue, false, false},
      {Next(Always(p)), Always(Next(p)), false, false},
      {U(p, q), U(q, p), false, false},
      {Var('p'), Var('P'), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.a) + "  against  " + show(c.b));
    // != is checked alongside ==, so it must be the exact negation.
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    EXPECT_EQ(equiv(c.a, c.b), c.equivalent);
  }
}

// Double negations go, doubled Always and Eventually are halved, and U(PFalse, x) and U(x, x)
// become x, but no other constant is folded: And(p, PTrue) and Implies(PTrue, p) stay.
TEST(Equality, SimplifyFormula) {
  const struct {
    Prop argument;
    Prop result;
  } cases[] = {
      {p, p},
      {Not(Not(p)), p},
      {Not(Not(Not(p))), Not(p)},
      {Not(Always(Always(p))), Not(Always(Always(p)))},
      {Not(Not(Not(And(Not(Not(p)), q)))), Not(And(Not(Not(p)), q))},
      {Not(Not(Not(Not(And(Not(Not(p)), q))))), And(p, q)},
      {And(Not(Not(p)), q), And(p, q)},
      {Implies(Not(Not(p)), IFF(q, Not(Not(r)))), Implies(p, IFF(q, r))},
      {Always(Always(Always(p))), Always(Always(p))},
      {Always(Always(Always(Always(p)))), Always(Always(p))},
      {Always(Always(Always(Always(Always(p))))), Always(Always(Always(p)))},
      {Always(Not(Not(Always(p)))), Always(Always(p))},
      {Eventually(Eventually(Eventually(Not(Not(p))))), Eventually(Eventually(p))},
      {Next(Next(Not(Not(p)))), Next(Next(p))},
      {U(PFalse, q), q},
      {U(PFalse, Not(Not(q))), q},
      {U(Not(PTrue), q), U(Not(PTrue), q)},
      {U(Not(Not(PFalse)), q), U(PFalse, q)},
      {U(p, Not(Not(p))), p},
      {U(And(p, q), And(q, p)), And(q, p)},
      {U(U(PFalse, PFalse), p), U(PFalse, p)},
      {U(Not(Not(p)), Not(Not(q))), U(p, q)},
      {Implies(PTrue, p), Implies(PTrue, p)},
      {And(p, PTrue), And(p, PTrue)},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameFormula(simplifyFormula(c.argument), c.result)) << show(c.argument);
}

TEST(Equality, EveryFormulaEqualsItself) {
  // The equivalence rules alone would call an odd chain of three or more
  // negations over a variable or an until unequal to itself (the left side is
  // rewritten to a negated variable, which then meets the unrewritten chain).
  // An equality that is not reflexive would make a formula set unequal to
  // itself, so a formula is always equivalent to itself, at every depth.
  const Prop cases[] = {
      p,
      Not(Not(Not(p))),
      Not(Not(Not(Not(Not(p))))),
      Not(Not(Not(U(p, q)))),
      And(Not(Not(Not(p))), q),
      Not(And(Not(Not(Not(Not(p)))), q)),
      IFF(Not(Not(Not(p))), Implies(q, Not(Not(Not(U(p, q)))))),
      U(Not(Not(Not(p))), Always(Not(PTrue))),
  };
  // Each case goes through equiv and through both operators, so the raw rules and the simplified
  // comparison must both be reflexive.
  for (const Prop f : cases) {
    EXPECT_TRUE(equiv(f, f)) << show(f);
    EXPECT_TRUE(f == f) << show(f);
    EXPECT_FALSE(f != f) << show(f);
  }
}

TEST(Equality, EqualToFalse) {
  // These reach PFalse by different routes: Not(PTrue) by pushing the negation, Not(Not(PFalse))
  // by simplification, U(PFalse, PFalse) by its false left side, and U(Not(PTrue), PFalse) because
  // its two sides are equal.
  for (const Prop f : {PFalse, Not(PTrue), Not(Not(PFalse)), U(PFalse, PFalse), U(Not(PTrue), PFalse)})
    EXPECT_TRUE(f == PFalse) << show(f);
  // A simplified top of And, Or, Implies, IFF or a temporal operator is
  // never equal to PFalse.
  for (const Prop f : {And(PFalse, PFalse), Or(PFalse, PFalse), Implies(PTrue, PFalse), IFF(PFalse, PFalse),
                       Always(PFalse), Eventually(PFalse), Next(PFalse), U(p, PFalse)})
    EXPECT_FALSE(f == PFalse) << show(f);
}

TEST(Equality, IsNot) {
  // The negation may be written pushed inward, as in the De Morgan pair, or plainly, and either
  // argument may be the negated one; a letter is neither its own negation nor that of another
  // letter.
  EXPECT_TRUE(isNot(And(p, q), Or(Not(p), Not(q))));
  EXPECT_TRUE(isNot(U(p, q), Not(U(p, q))));
  EXPECT_TRUE(isNot(p, Not(p)));
  EXPECT_TRUE(isNot(Not(p), p));
  EXPECT_TRUE(isNot(Always(p), Not(Always(p))));
  EXPECT_FALSE(isNot(p, p));
  EXPECT_FALSE(isNot(p, Not(q)));
}

TEST(Equality, ListsFindByFormulaEqualityWhereSetsKeepMembersApart) {
  // std::find compares with ==, so And(q, p) is found as equal to And(p, q), while Or(p, q) is
  // not.
  const std::vector<Prop> list = {And(p, q)};
  EXPECT_NE(std::find(list.begin(), list.end(), And(q, p)), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), Or(p, q)), list.end());
}

// The equivalence test written out plainly from its rules: no cache, no
// pre-filter, no shared nodes assumed. Rule 0 is reflexivity (see
// EveryFormulaEqualsItself); rules 1 to 20 follow in their order.
Prop referencePnot(Prop f) {
  // Pushes a negation one level down. Constants swap, a letter or an until gets a plain Not, a Not
  // is stripped, And and Or swap by De Morgan, Always and Eventually swap, and Next passes the
  // negation inward. Implies negates only its right side, and IFF becomes an Or of two Ands, each
  // with one side negated.
  switch (f.kind()) {
    case Kind::PTrue:
      return PFalse;
    case Kind::PFalse:
      return PTrue;
    case Kind::Var:
    case Kind::U:
      return Not(f);
    case Kind::Not:
      return f.operand();
    case Kind::And:
      return Or(referencePnot(f.left()), referencePnot(f.right()));
    case Kind::Or:
      return And(referencePnot(f.left()), referencePnot(f.right()));
    case Kind::Implies:
      return And(f.left(), referencePnot(f.right()));
    case Kind::IFF:
      return Or(And(f.left(), referencePnot(f.right())), And(f.right(), referencePnot(f.left())));
    case Kind::Always:
      return Eventually(referencePnot(f.operand()));
    case Kind::Eventually:
      return Always(referencePnot(f.operand()));
    case Kind::Next:
      return Next(referencePnot(f.operand()));
  }
  return f;
}

bool is(Prop f, Kind k) { return f.kind() == k; }
// True when f is a Not whose operand has kind k.
bool isNotOver(Prop f, Kind k) { return is(f, Kind::Not) && is(f.operand(), k); }

bool referenceEquiv(Prop a, Prop b) {
  // Without this line, Not(Not(Not(p))) against itself would reach rule 18, become Not(p) on the
  // left, and then fail rule 16 against the unrewritten three-Not chain.
  if (compare(a, b) == 0) return true;                                                     // 0
  if (is(a, Kind::PTrue) && is(b, Kind::PTrue)) return true;                               // 1
  if (is(a, Kind::PFalse) && is(b, Kind::PFalse)) return true;                             // 2
  if (is(a, Kind::Var) && is(b, Kind::Var)) return a.letter() == b.letter();              // 3
  // And and Or match either operand order, so And(p, q) is equivalent to And(q, p); there is no
  // reassociation, so differently grouped Ands fail.
  if ((is(a, Kind::And) && is(b, Kind::And)) || (is(a, Kind::Or) && is(b, Kind::Or)))     // 4, 5
    return (referenceEquiv(a.left(), b.left()) && referenceEquiv(a.right(), b.right())) ||
           (referenceEquiv(a.left(), b.right()) && referenceEquiv(a.right(), b.left()));
  // A left-side Implies becomes Or(negation of its left, right) before any kind is matched on b,
  // so Implies(p, q) then meets Or(Not(p), q) by rule 5.
  if (is(a, Kind::Implies)) return referenceEquiv(Or(referencePnot(a.left()), a.right()), b);  // 6
  for (const Kind k : {Kind::Always, Kind::Eventually, Kind::Next})                           // 7, 8, 9
    if (is(a, k) && is(b, k)) return referenceEquiv(a.operand(), b.operand());
  // Until keeps its operand order: U(p, q) and U(q, p) are not equivalent.
  if (is(a, Kind::U) && is(b, Kind::U))                                                       // 10
    return referenceEquiv(a.left(), b.left()) && referenceEquiv(a.right(), b.right());
  // Rule 11 rewrites a right-side Implies and swaps the pair, so the rewritten formula becomes the
  // left argument of the next call.
  if (is(b, Kind::Implies)) return referenceEquiv(Or(referencePnot(b.left()), b.right()), a);  // 11
  // IFF unfolds to a conjunction of two implications, which rules 4 and 6 then take apart.
  if (is(a, Kind::IFF))                                                                       // 12
    return referenceEquiv(And(Implies(a.left(), a.right()), Implies(a.right(), a.left())), b);
  if (is(b, Kind::IFF))                                                                       // 13
    return referenceEquiv(And(Implies(b.left(), b.right()), Implies(b.right(), b.left())), a);
  // A negated until matches only another negated until with equivalent operands in the same order,
  // and rule 15 rejects a negated until met on the right alone; referencePnot would give such an
  // until back unchanged.
  if (isNotOver(a, Kind::U))                                                                  // 14
    return isNotOver(b, Kind::U) && referenceEquiv(a.operand().left(), b.operand().left()) &&
           referenceEquiv(a.operand().right(), b.operand().right());
  if (isNotOver(b, Kind::U)) return false;                                                    // 15
  // Rules 16 and 17 treat a negated letter as a leaf, just as rules 14 and 15 treat a negated
  // until.
  if (isNotOver(a, Kind::Var))                                                                // 16
    return isNotOver(b, Kind::Var) && a.operand().letter() == b.operand().letter();
  if (isNotOver(b, Kind::Var)) return false;                                                  // 17
  // Any other Not is pushed inward one level, left side first; for example, Not(Always(p)) becomes
  // Eventually(Not(p)) and then meets Eventually(Not(p)) by rule 8.
  if (is(a, Kind::Not)) return referenceEquiv(referencePnot(a.operand()), b);                 // 18
  if (is(b, Kind::Not)) return referenceEquiv(a, referencePnot(b.operand()));                 // 19
  // No rule matched, as with an Always against a Next, so the pair is not equivalent.
  return false;                                                                               // 20
}

// Declared ahead because referenceSimplify and referenceEqual call each other through the until
// case.
Prop referenceSimplify(Prop f);

// Equality by the plain rules: simplify both sides, then apply the equivalence rules; == must
// agree with this.
bool referenceEqual(Prop a, Prop b) { return referenceEquiv(referenceSimplify(a), referenceSimplify(b)); }

Prop referenceSimplify(Prop f) {
  switch (f.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
      return f;
    case Kind::Not:
      // A single Not is returned as it stands, with its operand unsimplified, so
      // Not(And(Not(Not(p)), q)) keeps its inner double negation; only a Not over a Not is
      // stripped, two at a time.
      return is(f.operand(), Kind::Not) ? referenceSimplify(f.operand().operand()) : f;
    case Kind::And:
      return And(referenceSimplify(f.left()), referenceSimplify(f.right()));
    case Kind::Or:
      return Or(referenceSimplify(f.left()), referenceSimplify(f.right()));
    case Kind::Implies:
      return Implies(referenceSimplify(f.left()), referenceSimplify(f.right()));
    case Kind::IFF:
      return IFF(referenceSimplify(f.left()), referenceSimplify(f.right()));
    case Kind::Always:
      // An Always directly under another is dropped before recursing, so a chain of n Always
      // becomes ceil(n/2): 4 gives 2 and 5 gives 3.
      return Always(referenceSimplify(is(f.operand(), Kind::Always) ? f.operand().operand() : f.operand()));
    case Kind::Eventually:
      return Eventually(
          referenceSimplify(is(f.operand(), Kind::Eventually) ? f.operand().operand() : f.operand()));
    case Kind::Next:
      return Next(referenceSimplify(f.operand()));
    case Kind::U:
      // The false-left test looks at the raw left side: U(Not(Not(PFalse)), q) only simplifies its
      // left to PFalse and keeps the until, while equal sides such as U(p, Not(Not(p))) collapse
      // to the simplified right, p.
      if (is(f.left(), Kind::PFalse) || referenceEqual(f.left(), f.right())) return referenceSimplify(f.right());
      return U(referenceSimplify(f.left()), referenceSimplify(f.right()));
  }
  return f;
}

// A variant of f by rewrites that the equivalence rules often, but not
// always, accept, and now and then a change that they never accept; so the
// pairs of the random test below are equal often enough to matter.
Prop variant(Prop f, std::mt19937& rng) {
  const auto again = [&](Prop g) { return variant(g, rng); };
  const auto oneIn = [&](unsigned n) { return rng() % n == 0; };
  // Three times in twelve the whole subformula is replaced: doubly negated, renegated through
  // referencePnot, or swapped for a fresh shallow random formula.
  switch (rng() % 12) {
    case 0:
      return Not(Not(again(f)));
    case 1:
      return Not(referencePnot(again(f)));
    case 2:
      return oracle::randomFormula(rng, {.letters = 2, .maxDepth = 1});
    default:
      break;
  }
  switch (f.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
      return f;
    case Kind::Not:
      return oneIn(2) ? Not(again(f.operand())) : referencePnot(again(f.operand()));
    case Kind::And:
    case Kind::Or: {
      const Prop left = again(f.left());
      const Prop right = again(f.right());
      const bool swap = oneIn(2);
      const Prop first = swap ? right : left;
      const Prop second = swap ? left : right;
      return is(f, Kind::And) ? And(first, second) : Or(first, second);
    }
    case Kind::Implies: {
      const Prop left = again(f.left());
      const Prop right = again(f.right());
      // Half the time Implies becomes Or(Not(left), right), close to the form that rule 6 rewrites
      // it to.
      return oneIn(2) ? Implies(left, right) : Or(Not(left), right);
    }
    case Kind::IFF: {
      const Prop left = again(f.left());
      const Prop right = again(f.right());
      return oneIn(2) ? IFF(right, left) : And(Implies(left, right), Implies(right, left));
    }
    case Kind::Always:
      // One time in three, Always is written through its dual Not(Eventually(Not(...))) and
      // Eventually is doubled; only simplification removes the doubling.
      return oneIn(3) ? Not(Eventually(Not(again(f.operand())))) : Always(again(f.operand()));
    case Kind::Eventually:
      return oneIn(3) ? Eventually(Eventually(again(f.operand()))) : Eventually(again(f.operand()));
    case Kind::Next:
      return Next(again(f.operand()));
    case Kind::U: {
      const Prop left = again(f.left());
      const Prop right = again(f.right());
      // One time in four, an until is wrapped in U(PFalse, ...), which == can see through by
      // simplification.
      return oneIn(4) ? U(PFalse, U(left, right)) : U(left, right);
    }
  }
  return f;
}

// The key of a negation is computed without making it; whenever the plain
// rules find Not f equal to a formula, the keys must agree, or a search by
// key would miss it.
TEST(Equality, NegationKeyIsTheKeyOfEveryEqualFormula) {
  std::mt19937 rng(2718);
  const oracle::SetShape shape{.letters = 2, .maxDepth = 3};
  int equalPairs = 0;
  constexpr int kFormulas = 4000;
  for (int i = 0; i < kFormulas; ++i) {
    Prop f = oracle::randomFormula(rng, shape);
    // Zero to two Nots are stacked on f, so the key is also tested on short negation chains.
    for (auto n = rng() % 3; n > 0; --n) f = Not(f);
    const std::uint64_t key = negationEqualityKey(f);  // before Not f is made
    // Even rounds start from pnot(f), the library's pushed negation, and odd rounds from Not(f);
    // each is then varied at random.
    const Prop other = variant(i % 2 == 0 ? pnot(f) : Not(f), rng);
    // Pairs the plain rules call unequal are skipped, since the test makes no claim about their
    // keys.
    if (!referenceEqual(Not(f), other)) continue;
    ++equalPairs;
    ASSERT_EQ(key, formulaEqualityKey(other)) << show(f) << "  against  " << show(other);
    ASSERT_EQ(key, formulaEqualityKey(Not(f))) << show(f);
  }
  // More than 1000 of the 4000 rounds must give equal pairs, or the key claim is barely exercised.
  EXPECT_GT(equalPairs, kFormulas / 4);
}

// Long chains of one-operand formulas, with two-operand formulas in them
// whose operands are chains again, are simplified and keyed as one pass over
// a shallow formula is: each doubled Always or Eventually collapses and each
// double negation goes, and a Not inside a chain makes its key that of the
// chain's negation.
TEST(Equality, ChainsOfOneOperandFormulasAreSimplifiedAndKeyedLevelByLevel) {
  constexpr int kDepth = 2'000;
  // Applies make depth times, so chain(Always, p, 3) is Always(Always(Always(p))).
  const auto chain = [](Prop (*make)(Prop), Prop inner, int depth) {
    for (int i = 0; i < depth; ++i) inner = make(inner);
    return inner;
  };
  // 2000 Always halve to 1000, and 2001 Eventually over a double negation become 1001 over p.
  EXPECT_TRUE(simplifyFormula(chain(Always, p, kDepth)).same(chain(Always, p, kDepth / 2)));
  EXPECT_TRUE(simplifyFormula(chain(Eventually, Not(Not(p)), kDepth + 1)).same(chain(Eventually, p, kDepth / 2 + 1)));
  // 4001 Nots lose two at a time, down to one.
  EXPECT_TRUE(simplifyFormula(chain(Not, p, 2 * kDepth + 1)).same(Not(p)));
  const Prop inside = And(chain(Always, Not(Not(p)), kDepth), chain(Next, Not(Not(Not(q))), kDepth));
  EXPECT_TRUE(simplifyFormula(chain(Next, inside, kDepth))
                  .same(chain(Next, And(chain(Always, p, kDepth / 2), chain(Next, Not(q), kDepth)), kDepth)));

  const Prop deep = chain(Next, Or(chain(Always, p, kDepth), chain(Eventually, q, kDepth)), kDepth);
  const Prop deepNegated =
      chain(Next, And(Not(chain(Always, p, kDepth)), chain(Not, chain(Eventually, q, kDepth), 3)), kDepth);
  // Pushed through 2000 Nexts and the Or, the negation of deep is an And of the two negated
  // chains, written here with one Not and with three Nots; its key must match both the precomputed
  // negation key and that of Not(deep).
  EXPECT_EQ(negationEqualityKey(deep), formulaEqualityKey(deepNegated));
  EXPECT_EQ(formulaEqualityKey(Not(deep)), formulaEqualityKey(deepNegated));
  // Replacing the Eventually chain with q alone must change the key, so even the bottom of a deep
  // chain counts.
  EXPECT_NE(formulaEqualityKey(deep), formulaEqualityKey(chain(Next, Or(chain(Always, p, kDepth), q), kDepth)));
}

TEST(Equality, AgreesWithThePlainRulesOnRandomPairs) {
  std::mt19937 rng(1109);
  const oracle::SetShape shape{.letters = 2, .maxDepth = 3};
  int equivalentPairs = 0;
  int equalPairs = 0;
  constexpr int kPairs = 20000;
  // Chains of negations, where the rules are most intricate, are rare in
  // random formulas; every third pair gets one of random length on each side.
  const auto negated = [&rng](Prop f) {
    for (auto n = rng() % 5; n > 0; --n) f = Not(f);
    return f;
  };
  for (int i = 0; i < kPairs; ++i) {
    const Prop drawn = oracle::randomFormula(rng, shape);
    // Every third pair draws two independent formulas, and the others pair a formula with a
    // variant of it, so both equal and unequal pairs are common.
    const Prop other = i % 3 == 0 ? oracle::randomFormula(rng, shape) : variant(drawn, rng);
    // When i % 3 == 2, each side gets zero to four extra Nots.
    const Prop a = i % 3 == 2 ? negated(drawn) : drawn;
    const Prop b = i % 3 == 2 ? negated(other) : other;
    const bool expectedEquiv = referenceEquiv(a, b);
    const bool expectedEqual = referenceEqual(a, b);
    ASSERT_EQ(equiv(a, b), expectedEquiv) << show(a) << "  against  " << show(b);
    // equiv is also checked with the sides swapped, since rules 6 to 19 treat the left and right
    // sides differently.
    ASSERT_EQ(equiv(b, a), referenceEquiv(b, a)) << show(b) << "  against  " << show(a);
    ASSERT_EQ(a == b, expectedEqual) << show(a) << "  against  " << show(b);
    // simplifyFormula must give exactly the reference's result as sameFormula compares, not merely
    // an equal one.
    ASSERT_TRUE(sameFormula(simplifyFormula(a), referenceSimplify(a)));
    equivalentPairs += expectedEquiv ? 1 : 0;
    equalPairs += expectedEqual ? 1 : 0;
  }
  // The pairs must exercise both answers, or the agreement proves little.
  EXPECT_GT(equivalentPairs, kPairs / 10);
  EXPECT_LT(equivalentPairs, kPairs * 9 / 10);
  // == must accept strictly more pairs than equiv, which shows that simplification makes a
  // difference on this corpus.
  EXPECT_GT(equalPairs, equivalentPairs);
}

}  // namespace
}  // namespace kelm
