// The engine's facts about sets, kept by set id, against sets that are
// released and whose ids name later sets; and the results of a search, which
// must hold their sets after the search's own handles are gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/families.hpp"
#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

// Makes sets (held, so none gives its id back) until one takes `id`, the id
// of a released set: every released id is given out before a new one.
PropSet laterSetWithId(std::uint32_t id, std::vector<PropSet>& held, Prop member) {
  for (char32_t letter = 0x10000; held.size() < 200000; ++letter) {
    held.push_back(fromList({member, Var(letter)}));
    if (held.back().id() == id) return held.back();
  }
  ADD_FAILURE() << "no later set took the released id " << id;
  return empty();
}

TEST(SetRelease, AReleasedSetsConsistencyIsNotALaterSets) {
  std::uint32_t id = 0;
  {
    const PropSet contradictory = set({p, Not(p), Next(q)});
    EXPECT_FALSE(consistentSet(contradictory));
    id = contradictory.id();
  }
  releaseUnheldSets();
  std::vector<PropSet> held;
  const PropSet later = laterSetWithId(id, held, q);
  EXPECT_TRUE(consistentSet(later));
}

TEST(SetRelease, AReleasedSetsEventualitiesAreNotALaterSets) {
  // One set's eventualities are the set itself, which the cache must not
  // keep alive; the other's are a set of their own.
  for (const std::vector<Prop>& members :
       {std::vector<Prop>{Eventually(p), U(q, r)}, std::vector<Prop>{Always(Eventually(p)), Not(Always(q))}}) {
    std::uint32_t id = 0;
    {
      const PropSet dropped = fromList(members);
      EXPECT_FALSE(null(event(dropped)));
      id = dropped.id();
    }
    const std::size_t liveBefore = liveSetCount();
    releaseUnheldSets();
    EXPECT_LT(liveSetCount(), liveBefore);
    std::vector<PropSet> held;
    const PropSet later = laterSetWithId(id, held, Next(p));
    EXPECT_TRUE(null(event(later))) << text(later);
  }
}

TEST(SetRelease, ASearchsResultHoldsItsSets) {
  std::vector<std::string> model;
  std::vector<std::string> failed;
  ModelSearch search;
  {
    search = searchModel(initTableau(fromList(families::counterReaching(3))), {});
    ASSERT_EQ(search.outcome, ModelSearch::Outcome::Model);
    model = formulaTexts(*search.model);
    for (const PropSet& f : search.failed) failed.push_back(text(f));
    ASSERT_FALSE(failed.empty());
  }
  // Everything else released, and the memory and ids given to new sets.
  releaseUnheldSets();
  std::vector<PropSet> churn;
  for (char32_t letter = 0x10000; letter < 0x10000 + 5000; ++letter)
    churn.push_back(fromList({Var(letter), Next(Var(letter)), p}));
  EXPECT_EQ(formulaTexts(*search.model), model);
  std::vector<std::string> failedAfter;
  for (const PropSet& f : search.failed) failedAfter.push_back(text(f));
  EXPECT_EQ(failedAfter, failed);
}

}  // namespace
}  // namespace kelm
