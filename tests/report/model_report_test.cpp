#include "report/model_report.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <sstream>

#include "../support/families.hpp"
#include "../support/ltl_oracle.hpp"
#include "../support/random_formulas.hpp"
#include "../tableau/fixtures.hpp"
#include "app/large_stack.hpp"
#include "decide/decide.hpp"
#include "formula/parse_props.hpp"
#include "formula/props.hpp"

namespace kelm {
namespace {

// The lasso that a model report describes: the written states with the
// letters they list as true (a letter not listed is false), looping back to
// the cycle's start. A report whose model ends in a node without formulas
// writes its last state too, and that state loops onto itself.
oracle::Lasso lassoOfReport(const std::string& report) {
  std::istringstream lines(report);
  std::string line;
  oracle::Lasso lasso;
  while (std::getline(lines, line)) {
    if (line.starts_with("State ")) {
      const std::size_t open = line.find("{ ");
      const std::size_t close = line.rfind(" }");
      std::istringstream members(line.substr(open + 2, close - open - 2));
      oracle::State state;
      std::string member;
      while (std::getline(members, member, ',')) {
        if (member.starts_with(' ')) member.erase(0, 1);
        if (member.size() == 1) state.insert(static_cast<char32_t>(member[0]));
      }
      lasso.states.push_back(state);
    } else if (line.starts_with("Cycle starts at the state ")) {
      lasso.loopStart = std::stoul(line.substr(std::string("Cycle starts at the state ").size()));
    }
  }
  return lasso;
}

std::string reportOf(const std::vector<Prop>& formulas) {
  const std::string input = oracle::toInputText(formulas);
  std::u32string text(input.begin(), input.end());  // the input syntax is ASCII
  return std::get<std::string>(parseAndShowModel(text, std::int32_t{100}));
}

// Each report's model, read back as a lasso, satisfies the input set by the
// independent checker; the cycle start is where the lasso loops back to.
TEST(ParseAndShowModel, ReportedModelsHoldOnTheirLasso) {
  const Prop p = Var('p');
  const Prop q = Var('q');
  const Prop r = Var('r');
  const std::vector<std::vector<Prop>> sets = {
      {},
      {p},
      {Or(p, q)},
      {Eventually(p), p, Next(Eventually(p))},  // cycle start from the loop test's covering node
      {Always(Implies(p, Next(Not(p)))), p},
      {Always(Eventually(p)), Always(Eventually(Not(p)))},
      {And(Always(Eventually(p)), Always(Eventually(q))), Always(Not(And(p, q)))},
      {U(p, And(q, Next(r)))},
      {Eventually(Always(p))},
      {Always(Or(p, Next(p))), Not(p)},
      {Next(Next(Next(p))), Always(Implies(p, Next(Not(p))))},
      {And(U(p, q), U(Not(q), r))},
      {Eventually(And(p, Next(Always(Not(p)))))},
      {U(p, r), Always(Implies(q, Next(Not(q)))), q, Not(r)},
      {IFF(Next(p), Not(q)), q},
      {Always(IFF(p, Next(Not(p))))},
      {Eventually(p), Always(Implies(p, Next(Eventually(p))))},
      {Not(U(p, q)), Eventually(q)},
      {Next(Always(p))},
      {Not(Always(p)), Always(Eventually(p))},
      // Branches that never end: the model repeats their period.
      {Or(Always(p), Eventually(q))},
      {U(p, Always(q))},
      {U(Always(p), Always(p))},
  };
  for (const std::vector<Prop>& set : sets) {
    const std::string report = reportOf(set);
    SCOPED_TRACE(oracle::toInputText(set) + report);
    ASSERT_TRUE(report.starts_with("This is a model of Set:\n\n"));
    const oracle::Lasso lasso = lassoOfReport(report);
    ASSERT_LT(lasso.loopStart, lasso.states.size());
    EXPECT_TRUE(oracle::holdsOnLasso(lasso, set)) << oracle::showLasso(lasso);
  }
}

TEST(ParseAndShowModel, RandomSetsAgreeWithTheOracle) {
  std::mt19937 rng(20261216);
  for (int i = 0; i < 60; ++i) {
    const oracle::SetShape shape{2, 3, static_cast<std::size_t>(1 + i % 3)};
    const std::vector<Prop> set = oracle::randomDecidableSet(rng, shape);
    const std::string report = reportOf(set);
    SCOPED_TRACE(oracle::toInputText(set) + report);
    if (report == "Set is Unsatisfiable\n\n") {
      EXPECT_FALSE(oracle::findModel(set).has_value());
    } else {
      EXPECT_TRUE(oracle::holdsOnLasso(lassoOfReport(report), set));
    }
  }
}

TEST(ParseAndShowModel, UnsatisfiableSetsHaveNoModel) {
  const Prop p = Var('p');
  const std::vector<std::vector<Prop>> sets = {
      {PFalse},
      {And(p, Not(p))},
      {Always(p), Eventually(Not(p))},
      {Always(Implies(p, Next(p))), p, Eventually(Not(p))},
  };
  for (const std::vector<Prop>& set : sets) {
    SCOPED_TRACE(oracle::toInputText(set));
    EXPECT_EQ(reportOf(set), "Set is Unsatisfiable\n\n");
    EXPECT_FALSE(oracle::findModel(set).has_value());
  }
}

std::string reportOfText(const std::string& input) {
  const ReportResult result = parseAndShowModel(std::u32string(input.begin(), input.end()), std::int32_t{100});
  if (const auto* error = std::get_if<ReportError>(&result)) return "error: " + error->message;
  return std::get<std::string>(result);
}

std::vector<Prop> formulasOfText(const std::string& input) {
  return std::get<std::vector<Prop>>(formulasOf(parseProps(std::u32string(input.begin(), input.end()))));
}

// Sets on which the search alone finds no answer: its branches never end or
// its tableau is too large. Each gets the answer that two independent
// deciders give; a model is re-checked by the reference.
struct BeyondTheSearch {
  std::string name;
  std::string input;
  bool satisfiable;
};

std::string twentyChoicesAndNoNextState() {
  std::string text;
  for (char c = 'a'; c <= 't'; ++c) text += std::string(1, c) + " | (-" + std::string(1, c) + ")\n";
  return text + "X FALSE\n";
}

void PrintTo(const BeyondTheSearch& c, std::ostream* out) { *out << c.name; }

class SetsBeyondTheSearch : public testing::TestWithParam<BeyondTheSearch> {};

TEST_P(SetsBeyondTheSearch, AreDecided) {
  const BeyondTheSearch& c = GetParam();
  const std::string report = reportOfText(c.input);
  SCOPED_TRACE(c.input + report);
  if (!c.satisfiable) {
    EXPECT_EQ(report, "Set is Unsatisfiable\n\n");
    return;
  }
  ASSERT_TRUE(report.starts_with("This is a model of Set:\n\n"));
  EXPECT_TRUE(report.ends_with("\n\n\n"));
  EXPECT_TRUE(oracle::holdsOnLasso(lassoOfReport(report), formulasOfText(c.input)));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SetsBeyondTheSearch,
    testing::Values(
        BeyondTheSearch{"fourLines", "X (X q)\nX q\nX (F (F (G p)))\n(p | q) U (- ((r | r) <-> (r & r)))\n", false},
        BeyondTheSearch{"nestedUntils", "G (X ((X (X p)) U (((- s) <-> (X q)) U ((q & p) & (q & FALSE)))))\n", false},
        BeyondTheSearch{"eventualitiesAndNever", "G ((F p) & ((F q) & ((F r) & (F (G FALSE)))))\n", false},
        BeyondTheSearch{"alwaysWithUntils",
                        "G (((X (G r)) -> ((p -> q) -> r)) & (((r U q) & (G TRUE)) -> q))\nq | s\nF q\n"
                        "((r U (X r)) -> (X (- (X p)))) & (((F (q -> r)) & ((s & p) & (F FALSE))) | TRUE)\n",
                        true},
        BeyondTheSearch{"negatedUntil",
                        "- ((F (((r U q) <-> (G q)) U (F (p U p)))) U r)\n"
                        "((- (G ((X p) U s))) <-> (F q)) <-> ((- ((G TRUE) | s)) | ((X q) & (s U ((q & q) & (F s)))))\n",
                        true},
        BeyondTheSearch{"twentyChoices", twentyChoicesAndNoNextState(), false}),
    [](const testing::TestParamInfo<BeyondTheSearch>& info) { return info.param.name; });

// A set beyond the decider's bounds (16,000 nested X give as many
// elementary formulas) whose search ends past the first, short budget: the
// search's own answer, not an error.
TEST(ParseAndShowModel, SetsBeyondTheDeciderGetTheSearchsAnswer) {
  std::string chain = "p";
  for (int i = 0; i < 16'000; ++i) chain = "X (" + chain + ")";
  const std::string input = chain + "\nG (-q)\n";
  runWithLargeStack([&] {  // as the program runs its work
    EXPECT_EQ(decide(formulasOfText(input)).verdict, Decision::Verdict::OutOfResources);
    const std::string report = reportOfText(input);
    EXPECT_TRUE(report.starts_with("This is a model of Set:\n\nState 0:{ \u00acq }\n")) << report.substr(0, 80);
    EXPECT_TRUE(report.ends_with("State 16000:{ p, \u00acq }\nCycle starts at the state 0\n\n\n"));
    return 0;
  });
}

// The ladder of structured sets, at a size the search alone does not answer.
class LadderReports : public testing::TestWithParam<families::Family> {};

TEST_P(LadderReports, GiveTheKnownAnswers) {
  const families::Family& family = GetParam();
  for (int n : {3, 8}) {
    const std::vector<Prop> set = family.make(n);
    const std::string report = reportOf(set);
    SCOPED_TRACE(family.name + " " + std::to_string(n) + "\n" + oracle::toInputText(set));
    if (!family.satisfiable(n)) {
      EXPECT_EQ(report, "Set is Unsatisfiable\n\n");
      continue;
    }
    ASSERT_TRUE(report.starts_with("This is a model of Set:\n\n"));
    EXPECT_TRUE(oracle::holdsOnLasso(lassoOfReport(report), set));
  }
}

INSTANTIATE_TEST_SUITE_P(Families, LadderReports, testing::ValuesIn(families::all()),
                         [](const testing::TestParamInfo<families::Family>& info) {
                           std::string name;
                           for (char c : info.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

// A state lists the literals of all its nodes' sets, each once, ascending:
// the variables, then their negations, however large the sets and in
// whatever order their members were made. The branch ends empty, so its
// last state is written too.
TEST(ShowModel, ListsEachStatesLiteralsAmongOtherMembers) {
  using fixtures::branchOf;
  using fixtures::node;
  using fixtures::set;
  // Made before the literals they stand beside, and some of them ordered
  // among or before them: negations of constants, of negations, of the
  // next state.
  const Prop late = Var(U'\u4E01');
  const std::vector<Prop> others{Not(PTrue), Not(Not(Var('w'))), Not(Next(Var('t'))), Next(Var('z')),
                                 Always(Var('y')), And(Var('p'), Var('q')), U(Var('a'), late)};
  std::vector<Prop> props = others;
  for (const Prop literal : {Var('p'), Not(Var('q')), Not(late)}) props.push_back(literal);
  const Branch model = branchOf({
      node(fromList(props), set({Var('r'), Eventually(Var('s'))})),
      node(set({Var('p'), Next(Var('z'))}), set({Not(Var('q')), late})),
      node(empty(), set({Not(Var('r')), Always(Var('y'))})),
      node(empty(), empty()),
  });
  EXPECT_EQ(showModel(model),
            "State 0:{ p, r, \u4E01, \u00acq, \u00ac\u4E01 }\nState 1:{ \u00acr }\nState 2:{  }\n"
            "Cycle starts at the state 2");
}

// A model of the decider lists every letter of the set in every state, as
// true or negated, and loops back to the state named in the last line.
TEST(ShowLassoModel, ListsEveryLetterInEveryState) {
  const Lasso model{{{U'q'}, {}, {U'p', U'q'}}, 1};
  EXPECT_EQ(showLassoModel(model, {Var('p'), Var('q')}),
            "State 0:{ q, \u00acp }\nState 1:{ \u00acp, \u00acq }\nState 2:{ p, q }\nCycle starts at the state 1\n");
  EXPECT_EQ(showLassoModel(Lasso{{{}}, 0}, {}), "State 0:{  }\nCycle starts at the state 0\n");
}

TEST(ParseAndShowModel, ReadErrorBeforeAnyReport) {
  const ReportResult result = parseAndShowModel(U"p\n(p)\n", std::int32_t{100});
  ASSERT_TRUE(std::holds_alternative<ReportError>(result));
  EXPECT_NE(std::get<ReportError>(result).message.find('2'), std::string::npos) << "names the line";
}

}  // namespace
}  // namespace kelm
