/*
 * Tests for the reference oracle and its test helpers. The lasso evaluator is checked against
 * hand-traced words, and malformed lassos must throw. The satisfiability decision is checked
 * against known sets, random sets and temporal laws; each answer goes through decideAndCrossCheck,
 * which tests a reported model with holdsOnLasso and searches the small lassos from allLassos for
 * any model of a set called unsatisfiable. The remaining tests check the closure limit, the lasso
 * enumeration, the shape, coverage and reproducibility of the random generators, and the
 * input-syntax writer.
 */
#include "ltl_oracle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "formula/predicates.hpp"
#include "formula/text.hpp"
#include "random_formulas.hpp"

namespace kelm::oracle {
namespace {

const Prop p = Var('p');
const Prop q = Var('q');
const Prop r = Var('r');

// The lassos of up to three states over the set's letters (other letters
// cannot change its truth): a set with a model among them must be found
// satisfiable.
std::vector<Lasso> smallLassosFor(const std::vector<Prop>& set) {
  // A std::set, so each letter is listed once however often it occurs, and in ascending order.
  std::set<char32_t> letters;
  for (const Prop f : set) {
    for (const Prop v : listVar(f)) letters.insert(v.letter());
  }
  // Three states bounds the search, so an unsatisfiable answer is confirmed only against words
  // whose prefix and loop fit in three states together.
  return allLassos({letters.begin(), letters.end()}, 3);
}

// Decides `set` and checks the answer against the lasso semantics: a
// reported model must satisfy the set, and an unsatisfiable set must have no
// small model. Returns whether the set was found satisfiable.
bool decideAndCrossCheck(const std::vector<Prop>& set) {
  const std::optional<Lasso> model = findModel(set);
  if (model) {
    EXPECT_TRUE(holdsOnLasso(*model, set)) << showSet(set) << " on " << showLasso(*model);
    return true;
  }
  // Reached only when findModel returned nothing; every small lasso is then tried as a
  // counterexample.
  const std::vector<Lasso> lassos = smallLassosFor(set);
  const auto counterexample = std::find_if(lassos.begin(), lassos.end(),
                                           [&](const Lasso& l) { return holdsOnLasso(l, set); });
  if (counterexample != lassos.end()) {
    ADD_FAILURE() << showSet(set) << " called unsatisfiable, yet holds on "
                  << showLasso(*counterexample);
  }
  return false;
}

struct LassoCase {
  const char* name;
  Lasso lasso;
  Prop formula;
  bool holds;
};

TEST(LtlOracle, EvaluatesFormulasOnLassos) {
  // Position i holds {p} for even i and {} for odd i, so X X p lands on position 2, which wraps
  // back to the first state.
  const Lasso alternating{{{'p'}, {}}, 0};
  // p is false at position 0 and true at every later position, because the loop is the single
  // state {p}.
  const Lasso pFromSecond{{{}, {'p'}}, 1};
  // The word is {p} {p} {q} {p} {q} …, so q recurs forever and p holds at each position before the
  // first q.
  const Lasso pThenQLoop{{{'p'}, {'p'}, {'q'}}, 1};
  const Lasso alwaysP{{{'p'}}, 0};
  // p holds only at position 0, then nothing holds forever, so every until that needs q fails.
  const Lasso pThenNothing{{{'p'}, {}}, 1};
  // In "until broken in the loop", position 1 holds p and no later position holds q, so p U q
  // fails there and G (p U q) is false.
  const std::vector<LassoCase> cases = {
      {"letter at 0", alternating, p, true},
      {"absent letter is false", alternating, r, false},
      {"next", alternating, Next(p), false},
      {"next next wraps to the loop", alternating, Next(Next(p)), true},
      {"infinitely often p", alternating, Always(Eventually(p)), true},
      {"eventually always p fails on alternation", alternating, Eventually(Always(p)), false},
      {"alternation as a rule", alternating, Always(Implies(p, Next(Not(p)))), true},
      {"always p fails", alternating, Always(p), false},
      {"p false before the loop", pFromSecond, p, false},
      {"next reaches the loop", pFromSecond, Next(p), true},
      {"eventually always p", pFromSecond, Eventually(Always(p)), true},
      {"always next p", pFromSecond, Always(Next(p)), true},
      {"until met at once", pFromSecond, U(q, Not(p)), true},
      {"until met later", pFromSecond, U(Not(p), p), true},
      {"until through the prefix", pThenQLoop, U(p, q), true},
      {"until holds all along the loop", pThenQLoop, Always(U(p, q)), true},
      {"until broken in the loop", Lasso{{{'q'}, {'p'}, {}}, 1}, Always(U(p, q)), false},
      {"always eventually q", pThenQLoop, Always(Eventually(q)), true},
      {"p U q needs q even when p holds forever", alwaysP, U(p, q), false},
      {"always p", alwaysP, Always(p), true},
      {"p U q without q ever", pThenNothing, U(p, q), false},
      {"negated until", pThenNothing, Not(U(p, q)), true},
      {"eventually never p", pThenNothing, Eventually(Always(Not(p))), true},
      {"TRUE", pThenNothing, PTrue, true},
      {"FALSE", pThenNothing, PFalse, false},
      {"eventually FALSE", pThenNothing, Eventually(PFalse), false},
      {"FALSE U p is p", alternating, U(PFalse, p), true},
      {"TRUE U p is F p", pFromSecond, U(PTrue, p), true},
      {"implication", alternating, Implies(q, PFalse), true},
      {"iff of two false letters", alternating, IFF(q, r), true},
      {"iff of a true and a false letter", alternating, IFF(p, r), false},
      {"and", alternating, And(p, Next(Not(p))), true},
      {"or", alternating, Or(q, Next(p)), false},
  };
  // Each case names itself, its formula and its lasso on failure, so one wrong case does not hide
  // the others.
  for (const LassoCase& c : cases) {
    EXPECT_EQ(holdsOnLasso(c.lasso, c.formula), c.holds)
        << c.name << ": " << show(c.formula) << " on " << showLasso(c.lasso);
  }
}

TEST(LtlOracle, RejectsMalformedLassos) {
  // No states at all.
  EXPECT_THROW(holdsOnLasso(Lasso{{}, 0}, p), std::invalid_argument);
  // Two states, so a loop start of 2 points past the last one.
  EXPECT_THROW(holdsOnLasso(Lasso{{{'p'}, {}}, 2}, p), std::invalid_argument);
}

struct SetCase {
  const char* name;
  std::vector<Prop> set;
  bool satisfiable;
};

TEST(LtlOracle, DecidesKnownSets) {
  const std::vector<SetCase> cases = {
      {"p, not p", {p, Not(p)}, false},
      {"p and not p in one formula", {And(p, Not(p))}, false},
      {"always p, eventually not p", {Always(p), Eventually(Not(p))}, false},
      {"GF p, FG not p", {Always(Eventually(p)), Eventually(Always(Not(p)))}, false},
      {"p U q, never q", {U(p, q), Always(Not(q))}, false},
      {"X p, X not p", {Next(p), Next(Not(p))}, false},
      {"FALSE", {PFalse}, false},
      {"eventually FALSE", {Eventually(PFalse)}, false},
      {"p U FALSE", {U(p, PFalse)}, false},
      {"not always TRUE", {Not(Always(PTrue))}, false},
      {"p U q without p or q now", {U(p, q), Not(p), Not(q)}, false},
      {"not p U q, q", {Not(U(p, q)), q}, false},
      {"p flips and stays", {Always(IFF(p, Next(Not(p)))), Always(IFF(p, Next(p)))}, false},
      {"GF p, once p never again",
       {Always(Eventually(p)), Always(Implies(p, Next(Always(Not(p)))))},
       false},
      {"X X p, X G not p", {Next(Next(p)), Next(Always(Not(p)))}, false},
      {"GF p, GF not p", {Always(Eventually(p)), Always(Eventually(Not(p)))}, true},
      {"F p, F not p", {Eventually(p), Eventually(Not(p))}, true},
      {"p U q", {U(p, q)}, true},
      {"G p or F q", {Or(Always(p), Eventually(q))}, true},
      {"empty set", {}, true},
      {"TRUE", {PTrue}, true},
      {"never p, eventually q", {Always(Not(p)), Eventually(q)}, true},
      {"not p U q", {Not(U(p, q))}, true},
      {"not always p, p", {Not(Always(p)), p}, true},
      {"p alternates", {Always(IFF(p, Next(Not(p))))}, true},
      {"X X p after two not p", {Next(Next(p)), Not(p), Next(Not(p))}, true},
      {"GF p, GF q, never both",
       {Always(Eventually(p)), Always(Eventually(q)), Always(Not(And(p, q)))},
       true},
      {"GF p, GF q, GF r, at most one each time",
       {Always(Eventually(p)), Always(Eventually(q)), Always(Eventually(r)),
        Always(And(Implies(p, Not(Or(q, r))), Implies(q, Not(r))))},
       true},
      {"nested until", {U(p, U(q, r)), Not(r), Not(q)}, true},
      {"until inside always", {Always(U(p, q)), Always(Not(And(p, q)))}, true},
  };
  // Going through decideAndCrossCheck means a satisfiable answer must also come with a model that
  // really satisfies the set.
  for (const SetCase& c : cases) {
    EXPECT_EQ(decideAndCrossCheck(c.set), c.satisfiable) << c.name << ": " << showSet(c.set);
  }
}

TEST(LtlOracle, RefusesClosuresBeyondItsLimit) {
  // Negations keep the atoms few, so the largest accepted closure is quick.
  Prop chain = p;
  // Nineteen negations around p give 20 distinct subformulas: p and each partial chain.
  for (std::size_t i = 1; i < kMaxClosureSize; ++i) chain = Not(chain);
  ASSERT_EQ(closureSize({chain}), kMaxClosureSize);
  const std::optional<Lasso> model = findModel({chain});
  // An odd number of negations makes the chain equivalent to -p, which has a model.
  ASSERT_TRUE(model.has_value());
  EXPECT_TRUE(holdsOnLasso(*model, chain));
  // One more negation makes 21 distinct subformulas, one past the limit.
  EXPECT_THROW(findModel({Not(chain)}), ClosureTooLarge);
}

TEST(LtlOracle, ListsEveryLassoOfAFewStates) {
  // Two letters give 4 states: 4 one-state lassos, 16 words of two states
  // with 2 loop starts each.
  const std::vector<Lasso> lassos = allLassos({'p', 'q'}, 2);
  EXPECT_EQ(lassos.size(), 4U + 16U * 2U);
  // Distinct written forms show that no lasso is listed twice.
  std::set<std::string> distinct;
  for (const Lasso& l : lassos) distinct.insert(showLasso(l));
  EXPECT_EQ(distinct.size(), lassos.size());
}

// Random sets of every size the oracle is meant for: a reported model must
// satisfy the set, and a set called unsatisfiable must have no model among
// the small lassos.
TEST(LtlOracle, AgreesWithLassoSemanticsOnRandomSets) {
  // Each shape is {letters, maxDepth, formulas}; {2, 2, 3} draws three formulas over p and q, at
  // most two operators deep.
  const std::vector<SetShape> shapes = {
      {2, 2, 3},
      {3, 3, 1},
      {3, 3, 2},
      {2, 3, 3},
  };
  // A fixed seed makes any failing set reproducible.
  std::mt19937 rng(20240611);
  for (const SetShape& shape : shapes) {
    // The returned answer is ignored: a failure is raised only when the answer disagrees with the
    // lasso semantics.
    for (int i = 0; i < 80; ++i) decideAndCrossCheck(randomDecidableSet(rng, shape));
  }
}

// Equivalences of the logic, instantiated with random operands: each must be
// valid, so its negation unsatisfiable, and true on every lasso.
TEST(LtlOracle, ConfirmsTemporalLaws) {
  // Each law is an equivalence or implication that holds on every word. Checking its negation for
  // unsatisfiability tests the decision, and checking the law on each lasso tests the evaluator.
  const auto laws = [](Prop a, Prop b) {
    return std::vector<Prop>{
        IFF(Eventually(a), U(PTrue, a)),
        IFF(Always(a), Not(Eventually(Not(a)))),
        IFF(U(a, b), Or(b, And(a, Next(U(a, b))))),
        IFF(Next(Not(a)), Not(Next(a))),
        IFF(Eventually(Or(a, b)), Or(Eventually(a), Eventually(b))),
        IFF(Always(And(a, b)), And(Always(a), Always(b))),
        Implies(And(Always(Implies(a, Next(a))), a), Always(a)),
    };
  };
  // The operands use only p and q, so these lassos cover every letter the laws can mention.
  const std::vector<Lasso> lassos = allLassos({'p', 'q'}, 2);
  // Two letters, depth at most 1; randomFormula reads no formula count.
  const SetShape operandShape{2, 1, 1};
  std::mt19937 rng(11);
  for (int i = 0; i < 20; ++i) {
    const Prop a = randomFormula(rng, operandShape);
    const Prop b = randomFormula(rng, operandShape);
    for (const Prop law : laws(a, b)) {
      // A valid formula's negation must have no model.
      EXPECT_FALSE(findModel({Not(law)}).has_value()) << show(law);
      for (const Lasso& lasso : lassos) {
        EXPECT_TRUE(holdsOnLasso(lasso, law)) << show(law) << " on " << showLasso(lasso);
      }
    }
  }
}

// Counts operators on the deepest path, with atoms at 0, matching the depth SetShape bounds. For
// example, G (p U q) has depth 2.
int depthOf(Prop f) {
  if (isUnaryKind(f.kind())) return 1 + depthOf(f.operand());
  if (isBinaryKind(f.kind())) return 1 + std::max(depthOf(f.left()), depthOf(f.right()));
  return 0;
}

// Records the kind of every node, so that coverage of all variants can be checked.
void collectKinds(Prop f, std::set<Kind>& kinds) {
  kinds.insert(f.kind());
  if (isUnaryKind(f.kind())) collectKinds(f.operand(), kinds);
  if (isBinaryKind(f.kind())) {
    collectKinds(f.left(), kinds);
    collectKinds(f.right(), kinds);
  }
}

TEST(RandomFormulas, RespectShapeAndCoverEveryVariant) {
  const SetShape shape{2, 3, 3};
  std::mt19937 rng(7);
  std::set<Kind> kinds;
  std::set<char32_t> letters;
  for (int i = 0; i < 200; ++i) {
    const std::vector<Prop> set = randomFormulaSet(rng, shape);
    ASSERT_EQ(set.size(), shape.formulas);
    for (const Prop f : set) {
      EXPECT_LE(depthOf(f), shape.maxDepth) << show(f);
      collectKinds(f, kinds);
      for (const Prop v : listVar(f)) letters.insert(v.letter());
    }
  }
  // Twelve kinds in total: TRUE, FALSE, letters, four unary operators and five binary ones.
  EXPECT_EQ(kinds.size(), 12U);
  // The shape allows two letters, so only p and q may appear, and both must.
  EXPECT_EQ(letters, (std::set<char32_t>{'p', 'q'}));
}

TEST(RandomFormulas, AreReproducibleFromTheSeed) {
  const SetShape shape{3, 3, 2};
  // Two generators with the same seed must yield the same sets when called in the same order.
  std::mt19937 first(99);
  std::mt19937 second(99);
  for (int i = 0; i < 20; ++i) {
    const std::vector<Prop> a = randomFormulaSet(first, shape);
    const std::vector<Prop> b = randomFormulaSet(second, shape);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_TRUE(a[k].same(b[k]));
  }
}

TEST(RandomFormulas, DecidableSetsFitTheClosureLimit) {
  std::mt19937 rng(3);
  for (int i = 0; i < 50; ++i) {
    // Closure checked at the largest shape used here.
    EXPECT_LE(closureSize(randomDecidableSet(rng, {3, 3, 3})), kMaxClosureSize);
  }
}

struct SyntaxCase {
  Prop formula;
  const char* text;
};

TEST(InputSyntax, ParenthesisesEveryCompoundOperand) {
  const std::vector<SyntaxCase> cases = {
      {p, "p"},
      {PTrue, "TRUE"},
      {PFalse, "FALSE"},
      {Not(p), "-p"},
      {Not(Not(p)), "-(-p)"},
      {Always(Eventually(p)), "G (F p)"},
      {Next(PTrue), "X TRUE"},
      {Eventually(PFalse), "F FALSE"},
      {Or(And(p, q), Not(r)), "(p & q) | (-r)"},
      {Implies(p, q), "p -> q"},
      {IFF(p, q), "p <-> q"},
      {U(p, Always(q)), "p U (G q)"},
      {And(PFalse, p), "FALSE & p"},
      {Not(Always(p)), "-(G p)"},
      {And(And(p, q), r), "(p & q) & r"},
  };
  for (const SyntaxCase& c : cases) EXPECT_EQ(toInputSyntax(c.formula), c.text) << show(c.formula);
  // Each formula ends with its own line feed, the last one included.
  EXPECT_EQ(toInputText({p, U(q, r)}), "p\nq U r\n");
  // An upper-case letter lies outside a to z.
  EXPECT_THROW(toInputSyntax(Var('P')), std::invalid_argument);
}

}  // namespace
}  // namespace kelm::oracle
