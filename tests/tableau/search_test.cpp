#include "tableau/search.hpp"

#include <gtest/gtest.h>

#include "../support/families.hpp"
#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

const Prop contradiction = And(p, Not(p));

std::vector<std::string> texts(const FailedSets& failed) {
  std::vector<std::string> out;
  for (PropSet f : failed) out.push_back(text(f));
  return out;
}

struct Outcome {
  std::vector<std::string> model;  // the formulas of the model's nodes, root first
  std::vector<std::string> failed;
};

Outcome search(const std::vector<Branch>& branches, const FailedSets& failed = {}) {
  const auto [found, failedAfter] = unRepreduceRootTemp(branches, failed);
  EXPECT_LE(found.size(), 1U);
  return {found.empty() ? std::vector<std::string>{} : formulaTexts(found.front()), texts(failedAfter)};
}

using Texts = std::vector<std::string>;

TEST(ModelSearch, FirstModelDepthFirst) {
  struct Case {
    const char* name;
    PropSet input;
    Texts model;
    Texts failed;
  };
  const Prop contradictionOrQ = Or(contradiction, q);
  const Case cases[] = {
      {"empty set: the root", empty(), {"[]"}, {}},
      {"False: a failing leaf", set({PFalse}), {}, {"[False]"}},
      {"a letter: the root and the step", set({p}), {"[p]", "[]"}, {}},
      {"a contradiction: only the root's set is kept",
       set({contradiction}),
       {},
       {"[p\u2227( \u00ACp )]"}},
      {"the second alternative, seeing the first one's set",
       set({contradictionOrQ}),
       {"[( p\u2227( \u00ACp ) )\u2228q]", "[q,( p\u2227( \u00ACp ) )\u2228q]", "[]"},
       {"[p\u2227( \u00ACp ),( p\u2227( \u00ACp ) )\u2228q]"}},
      {"the first alternative wins", set({Or(p, q)}), {"[p\u2228q]", "[p,p\u2228q]", "[]"}, {}},
      {"one state per Next", set({Next(Next(p))}), {"[\u25CB( \u25CBp )]", "[\u25CBp]", "[p]", "[]"}, {}},
      {"Always", set({Always(p)}), {"[\u25FBp]", "[p,\u25FBp,\u25CB( \u25FBp )]", "[\u25FBp]"}, {}},
      {"twice the same contradiction", set({Or(contradiction, contradiction)}), {},
       {"[( p\u2227( \u00ACp ) )\u2228( p\u2227( \u00ACp ) )]"}},
  };
  for (const Case& c : cases) {
    const Outcome outcome = search(initTableau(c.input));
    EXPECT_EQ(outcome.model, c.model) << c.name;
    EXPECT_EQ(outcome.failed, c.failed) << c.name;
  }
}

TEST(ModelSearch, BuildTableauSearchesFromTheRoot) {
  const std::vector<Branch> found = buildTableau(set({Or(p, q)}));
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(formulaTexts(found.front()), (Texts{"[p\u2228q]", "[p,p\u2228q]", "[]"}));
  EXPECT_TRUE(buildTableau(set({contradiction})).empty());
}

TEST(ModelSearch, AnEmptySequenceLeavesTheFailedSetsAlone) {
  const Outcome outcome = search({}, {set({p}), set({q})});
  EXPECT_TRUE(outcome.model.empty());
  EXPECT_EQ(outcome.failed, (Texts{"[p]", "[q]"}));
}

TEST(ModelSearch, ABranchEqualToAFailedSetFailsWithoutExpansion) {
  // The two children of the root of A ∨ A hold one set: the second fails by
  // the lookup and adds nothing, so the set stands in the list once.
  const std::vector<Branch> children = splitTemp(Branch(rootNode(set({Or(contradiction, contradiction)}))));
  ASSERT_EQ(children.size(), 2U);
  EXPECT_EQ(search(children).failed, (Texts{"[p\u2227( \u00ACp ),( p\u2227( \u00ACp ) )\u2228( p\u2227( \u00ACp ) )]"}));

  // The lookup uses formula equality, and the list is left as it was.
  const Outcome equal = search(initTableau(set({And(p, q)})), {set({And(q, p)}), set({r})});
  EXPECT_TRUE(equal.model.empty());
  EXPECT_EQ(equal.failed, (Texts{"[q\u2227p]", "[r]"}));

  // Sets of several members, equal member by member where two pairs are
  // equal only by formula equality.
  const PropSet members = set({And(p, q), q, r, s, Next(q), Next(Or(q, r)), Always(t)});
  const PropSet equalMembers = set({And(q, p), q, r, s, Next(q), Next(Or(r, q)), Always(t)});
  ASSERT_FALSE(members.same(equalMembers));
  ASSERT_TRUE(members == equalMembers);
  EXPECT_TRUE(search(initTableau(members), {equalMembers}).model.empty());
}

TEST(ModelSearch, LeavesAreJudgedBeforeTheLookup) {
  // A cycling leaf is a model even when its set is known to fail...
  EXPECT_EQ(search(initTableau(empty()), {empty()}).model, (Texts{"[]"}));
  // ...and an inconsistent leaf joins the list again.
  EXPECT_EQ(search(initTableau(set({PFalse})), {set({PFalse})}).failed, (Texts{"[False]", "[False]"}));
}

TEST(ModelSearch, FailedSiblingsJoinNewestFirst) {
  // Three failing branches given side by side, then one with a model: the
  // model's list holds the three sets, newest first.
  const std::vector<Branch> branches{Branch(rootNode(set({PFalse}))), Branch(rootNode(set({contradiction}))),
                                     Branch(rootNode(set({p, Not(p)}))), Branch(rootNode(set({q})))};
  const Outcome outcome = search(branches, {set({r})});
  EXPECT_EQ(outcome.model, (Texts{"[q]", "[]"}));
  EXPECT_EQ(outcome.failed, (Texts{"[p,\u00ACp]", "[p\u2227( \u00ACp )]", "[False]", "[r]"}));
}

}  // namespace
// What a search found, to compare two searches of one input.
struct Found {
  ModelSearch::Outcome outcome;
  std::size_t branches;
  std::uint64_t formulas;
  std::uint64_t work;
  std::vector<std::string> model;
  std::optional<std::size_t> loopStart;
  std::vector<std::string> failed;
  bool operator==(const Found&) const = default;
};

Found found(const ModelSearch& search) {
  return {search.outcome, search.stats.branchesExamined, search.stats.formulasExamined, search.stats.work,
          search.model ? formulaTexts(*search.model) : std::vector<std::string>{}, search.loopStart,
          texts(search.failed)};
}

// The loop test's index starts each search from the branch the last one left
// it on, and moving off that branch is work: the same small search before
// each of the searches compared leaves the index alike.
void settleLoopTestIndex() { searchModel(initTableau(set({p})), {}); }

// A search stopped at a bound and run on to a larger one examines the same
// branches, counts the same work and answers the same as one search with the
// larger bound; once it has ended, it answers every later run the same.
TEST(ModelSearch, ASearchGoesOnFromWhereItStopped) {
  struct Case {
    const char* name;
    PropSet input;
    ModelSearch::Outcome outcome;
  };
  const Case cases[] = {
      {"a model after many failures", fromList(families::counterReaching(4)), ModelSearch::Outcome::Model},
      {"no model", set({Always(Eventually(U(q, PFalse))), p}), ModelSearch::Outcome::NoModel},
      {"a model from a never-ending branch", set({U(p, Always(q))}), ModelSearch::Outcome::Model},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settleLoopTestIndex();
    const Found whole = found(searchModel(initTableau(c.input), {}));
    ASSERT_EQ(whole.outcome, c.outcome);

    settleLoopTestIndex();
    ModelSearcher search(initTableau(c.input), {});
    const ModelSearch stopped = search.run(whole.work / 3);
    EXPECT_EQ(stopped.outcome, ModelSearch::Outcome::GaveUp);
    EXPECT_FALSE(stopped.model.has_value());
    EXPECT_LE(found(search.run(whole.work / 2)).branches, whole.branches);
    EXPECT_EQ(found(search.run(kSearchWorkLimit)), whole);
    EXPECT_EQ(found(search.run(0)), whole);
  }
}

// A search run on one unit of work at a time stops after every branch it
// takes, before judging it: among them the continuations whose formulas fail
// the consistency test before they are made. It still ends as one search.
TEST(ModelSearch, ASearchStoppedAfterEveryBranchEndsAsOneSearch) {
  const PropSet inputs[] = {fromList(families::counterReaching(2)), set({Or(p, q), Not(p), Always(Or(Not(q), Next(r)))})};
  for (const PropSet& input : inputs) {
    SCOPED_TRACE(text(input));
    settleLoopTestIndex();
    const Found whole = found(searchModel(initTableau(input), {}));
    ASSERT_EQ(whole.outcome, ModelSearch::Outcome::Model);
    ASSERT_FALSE(whole.failed.empty());

    settleLoopTestIndex();
    ModelSearcher search(initTableau(input), {});
    std::uint64_t bound = 0;
    std::size_t stops = 0;
    for (; search.run(bound).outcome == ModelSearch::Outcome::GaveUp; ++bound) ++stops;
    EXPECT_GE(stops, whole.branches);
    EXPECT_EQ(found(search.run(bound)), whole);
  }
}

}  // namespace kelm
