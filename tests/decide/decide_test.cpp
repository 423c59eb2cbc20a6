/*
 * Tests decide against an independent reference from the test support. Each verdict must match the
 * truth that findModel gives, and each model returned must satisfy the set when the reference
 * checks it on the lasso. expectDecides is the shared check, and expectAgreementOn drives it over
 * random corpora. The tests cover random sets of several shapes, an exhaustive grid of recurrence
 * pairs, named families with known answers, parsed example text, edge sets, repeatability, deep
 * nesting, and the node, step and variable bounds.
 */
#include "decide/decide.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "app/large_stack.hpp"
#include "formula/parse_props.hpp"
#include "formula/text.hpp"
#include "../support/families.hpp"
#include "../support/ltl_oracle.hpp"
#include "../support/random_formulas.hpp"

namespace kelm {
namespace {

using Verdict = Decision::Verdict;

const Prop p = Var('p');
const Prop q = Var('q');

// The decision must be the set's true answer, and a model must be one by
// the independent reference too.
void expectDecides(const std::vector<Prop>& set, bool satisfiable, const DecideLimits& limits = {}) {
  const Decision d = decide(set, limits);
  // An OutOfResources verdict fails the test here, because every set passed in is expected to be
  // answered under the given limits; d.exhausted names the bound that was reached.
  ASSERT_NE(d.verdict, Verdict::OutOfResources) << oracle::showSet(set) << ": " << d.exhausted;
  EXPECT_EQ(d.verdict == Verdict::Satisfiable, satisfiable) << oracle::showSet(set);
  if (d.verdict != Verdict::Satisfiable) return;
  // loopStart must index one of the model's states before the lasso is handed to the reference
  // check.
  ASSERT_LT(d.model.loopStart, d.model.states.size()) << oracle::showSet(set);
  EXPECT_TRUE(oracle::holdsOnLasso(oracle::fromLasso(d.model), set))
      << oracle::showSet(set) << " on " << oracle::showLasso(oracle::fromLasso(d.model));
}

// Parses newline-separated text into formulas; std::get throws if formulasOf returned anything but
// a formula list, which turns bad text into a test error.
std::vector<Prop> formulasOfText(const std::u32string& text) {
  const auto read = formulasOf(parseProps(text));
  return std::get<std::vector<Prop>>(read);
}

// Decides a few hundred random sets of each shape against the reference;
// the corpus must exercise both answers.
void expectAgreementOn(const std::vector<oracle::SetShape>& shapes, unsigned seed) {
  int satisfiable = 0;
  int unsatisfiable = 0;
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    // Each shape gets seed × (index + 1); with seed 7919 that is 7919, 15838 and so on, so each
    // corpus is reproducible and differs by shape.
    std::mt19937 rng(static_cast<unsigned>(seed * (s + 1)));
    for (int i = 0; i < 200; ++i) {
      const std::vector<Prop> set = oracle::randomDecidableSet(rng, shapes[s]);
      // The reference's findModel gives the truth the decider is judged against.
      const bool truth = oracle::findModel(set).has_value();
      (truth ? satisfiable : unsatisfiable) += 1;
      expectDecides(set, truth);
      // Stops at the first failure so one wrong set does not repeat through hundreds of later
      // sets.
      if (::testing::Test::HasFailure()) return;
    }
  }
  // Both counts are taken over 200 sets per shape, 1000 sets for five shapes, so each answer must
  // appear more than 100 times.
  EXPECT_GT(satisfiable, 100);
  EXPECT_GT(unsatisfiable, 100);
}

TEST(Decide, AgreesWithTheReferenceOnRandomSetsOfFewLetters) {
  expectAgreementOn({{1, 3, 1}, {2, 3, 1}, {2, 3, 3}, {2, 4, 2}, {3, 3, 2}}, 7919);
}

TEST(Decide, AgreesWithTheReferenceOnRandomSetsOfMoreLettersAndDepth) {
  expectAgreementOn({{3, 4, 3}, {4, 4, 2}, {3, 5, 1}, {4, 5, 2}}, 104729);
}

TEST(Decide, EverySetOfTwoFormulasOverOneLetterUpToDepthTwo) {
  // Exhaustively small: the unary and binary temporal operators around a
  // letter, its negation and the constants, two at a time.
  std::vector<Prop> atoms{p, Not(p), PTrue, PFalse};
  // The list starts with the four atoms, then adds nine forms per atom (five unary, four untils):
  // 4 + 4 × 9 = 40 formulas, so 1600 pairs.
  std::vector<Prop> formulas = atoms;
  for (const Prop a : atoms) {
    for (const Prop f : {Next(a), Eventually(a), Always(a), Not(Eventually(a)), Not(Always(a))}) formulas.push_back(f);
    for (const Prop b : atoms) formulas.push_back(U(a, b));
  }
  for (const Prop f : formulas) {
    for (const Prop g : formulas) {
      // Each pair is wrapped as always-eventually f and eventually-always g, so every set
      // constrains the infinite tail that the lasso's loop must carry.
      const std::vector<Prop> set{Always(Eventually(f)), Eventually(Always(g))};
      expectDecides(set, oracle::findModel(set).has_value());
      if (HasFailure()) return;
    }
  }
}

TEST(Decide, FamiliesHaveTheirKnownAnswers) {
  for (const families::Family& family : families::all()) {
    // rfind at position 0 is a prefix test; counter families get smaller sizes because a counter's
    // model runs through 2^n values.
    const bool counter = family.name.rfind("counter", 0) == 0;
    for (int n : counter ? std::vector<int>{1, 2, 3, 5} : std::vector<int>{1, 2, 3, 8, 13}) {
      SCOPED_TRACE(family.name + " " + std::to_string(n));
      expectDecides(family.make(n), family.satisfiable(n));
    }
  }
}

TEST(Decide, CounterModelRunsThroughEveryValue) {
  const Decision d = decide(families::counterReaching(4));
  ASSERT_EQ(d.verdict, Verdict::Satisfiable);
  // All ones comes after fifteen steps at the earliest.
  EXPECT_GE(d.model.states.size(), 16U);
  // The first state has no letter true, that is, the counter starts at zero.
  EXPECT_EQ(d.model.states[0], std::vector<char32_t>{});
  // State 15 holds all four letters, the all-ones value of a four-bit counter, so together with
  // the bound above this is the earliest point it can be reached.
  EXPECT_EQ(d.model.states[15], (std::vector<char32_t>{'a', 'b', 'c', 'd'}));
}

TEST(Decide, ExampleSetsOfTheTrackerAreAnswered) {
  struct Case {
    std::u32string text;
    bool satisfiable;
  };
  const std::vector<Case> cases = {
      {U"X (X q)\nX q\nX (F (F (G p)))\n(p | q) U (- ((r | r) <-> (r & r)))\n", false},
      {U"G (X ((X (X p)) U (((- s) <-> (X q)) U ((q & p) & (q & FALSE)))))\n", false},
      {U"G ((F p) & ((F q) & ((F r) & (F (G FALSE)))))\n", false},
      {U"G (((X (G r)) -> ((p -> q) -> r)) & (((r U q) & (G TRUE)) -> q))\nq | s\nF q\n"
       U"((r U (X r)) -> (X (- (X p)))) & (((F (q -> r)) & ((s & p) & (F FALSE))) | TRUE)\n",
       true},
      {U"- ((F (((r U q) <-> (G q)) U (F (p U p)))) U r)\n"
       U"((- (G ((X p) U s))) <-> (F q)) <-> ((- ((G TRUE) | s)) | ((X q) & (s U ((q & q) & (F s)))))\n",
       true},
  };
  for (const Case& c : cases) expectDecides(formulasOfText(c.text), c.satisfiable);
  std::u32string twenty;
  // Twenty lines, "a | (-a)" through "t | (-t)", each true whatever its letter is, so twenty
  // letters are in play while only X FALSE makes the set unsatisfiable.
  for (char32_t letter = 'a'; letter <= 't'; ++letter) twenty += std::u32string{letter, U' ', U'|', U' ', U'(', U'-', letter, U')', U'\n'};
  expectDecides(formulasOfText(twenty + U"X FALSE\n"), false);
}

TEST(Decide, EdgeSets) {
  // U+10FFFF and U+0 sit at both ends of the code point range, and both are used as letters.
  const Prop far = Var(U'\U0010FFFF');
  const Prop zero = Var(U'\0');
  struct Case {
    const char* name;
    std::vector<Prop> set;
    bool satisfiable;
  };
  const std::vector<Case> cases = {
      {"the empty set", {}, true},
      {"true", {PTrue}, true},
      {"false", {PFalse}, false},
      {"a letter and its negation", {p, Not(p)}, false},
      {"any code point is a letter", {far, Not(zero), Always(Eventually(Not(far)))}, true},
      {"an eventuality never kept", {Eventually(p), Always(Not(p))}, false},
      {"negated always promises a failure", {Not(Always(p)), Always(Eventually(p)), Eventually(Always(q))}, true},
      {"negated always with no failure", {Not(Always(p)), Always(p)}, false},
      {"next false", {Next(PFalse)}, false},
      {"one formula twice", {Eventually(p), Eventually(p)}, true},
      {"until with its promise broken later", {U(p, q), Always(Not(q))}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectDecides(c.set, c.satisfiable);
  }
  // The empty set's model is a single state with no letter true.
  const Decision empty = decide({});
  ASSERT_EQ(empty.model.states.size(), 1U);
  EXPECT_TRUE(empty.model.states[0].empty());
}

TEST(Decide, SameInputSameModel) {
  // Deciding one input twice must give the same states and loop start.
  const std::vector<Prop> set = families::alwaysEventually(6);
  const Decision first = decide(set);
  const Decision second = decide(set);
  ASSERT_EQ(first.verdict, Verdict::Satisfiable);
  EXPECT_EQ(first.model.states, second.model.states);
  EXPECT_EQ(first.model.loopStart, second.model.loopStart);
}

TEST(Decide, DeeplyNestedFormulas) {
  // Deep nesting costs no deep recursion in the decider; the final check of
  // the model runs on the program's large stack like the rest of its work.
  runWithLargeStack([] {
    // 30,000 levels of nesting; negating the first formula turns a satisfiable pair into an
    // unsatisfiable one.
    const auto [negations, conjunction] = families::deeplyNested(30'000);
    expectDecides({negations, conjunction}, true);
    expectDecides({Not(negations), conjunction}, false);
    return 0;
  });
}

TEST(Decide, ReachedBoundsAreNamedNeverAnswers) {
  struct Case {
    const char* name;
    DecideLimits limits;
    const char* says;
  };
  // Each case lowers one field of DecideLimits from its generous value, which shows the fields'
  // order: node table size, step bound, then the limit on elementary variables.
  const std::vector<Case> cases = {
      {"steps", {8'000'000, 5, 4'000}, "step bound (5 steps)"},
      {"nodes", {60, 1'000'000, 4'000}, "node table is full ("},
      {"variables", {8'000'000, 1'000'000, 3}, "more than 3 elementary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // counterAvoiding(5) is expected to hit each lowered bound before reaching an answer.
    const Decision d = decide(families::counterAvoiding(5), c.limits);
    EXPECT_EQ(d.verdict, Verdict::OutOfResources);
    EXPECT_NE(d.exhausted.find(c.says), std::string::npos) << d.exhausted;
  }
  // Across tight node and step bounds, an answer given is the true one, and
  // the decider still works after a bound was reached.
  std::mt19937 rng(41);
  int answered = 0;
  int stopped = 0;
  for (int i = 0; i < 150; ++i) {
    const std::vector<Prop> set = oracle::randomDecidableSet(rng, {3, 4, 3});
    const bool truth = oracle::findModel(set).has_value();
    // The bounds grow with i: at i = 0 the table holds 20 nodes and 0 steps are allowed, at i =
    // 149 it holds 1063 nodes and 49 steps, so the corpus spans both stopped and answered runs.
    const DecideLimits tight{static_cast<std::size_t>(20 + 7 * i), static_cast<std::uint64_t>(i / 3), 4'000};
    const Decision d = decide(set, tight);
    (d.verdict == Verdict::OutOfResources ? stopped : answered) += 1;
    if (d.verdict != Verdict::OutOfResources) {
      EXPECT_EQ(d.verdict == Verdict::Satisfiable, truth) << oracle::showSet(set);
      if (d.verdict == Verdict::Satisfiable) {
        EXPECT_TRUE(oracle::holdsOnLasso(oracle::fromLasso(d.model), set));
      }
    }
    // The same set is decided again with default limits, which checks that an earlier stop left
    // the decider able to answer.
    expectDecides(set, truth);
  }
  // Both outcomes must occur more than ten times, or the bounds were not really tested.
  EXPECT_GT(answered, 10);
  EXPECT_GT(stopped, 10);
}

}  // namespace
}  // namespace kelm
