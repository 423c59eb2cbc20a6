#include "report/model_report.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "../support/ltl_oracle.hpp"
#include "../support/random_formulas.hpp"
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

TEST(ParseAndShowModel, ReadErrorBeforeAnyReport) {
  const ReportResult result = parseAndShowModel(U"p\n(p)\n", std::int32_t{100});
  ASSERT_TRUE(std::holds_alternative<ReportError>(result));
  EXPECT_NE(std::get<ReportError>(result).message.find('2'), std::string::npos) << "names the line";
}

}  // namespace
}  // namespace kelm
