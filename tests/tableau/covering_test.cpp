#include "tableau/covering.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "../support/random_formulas.hpp"
#include "fixtures.hpp"
#include "plain_needs.hpp"
#include "tableau/closures.hpp"

namespace kelm {
namespace {

using namespace fixtures;
using Ids = std::set<std::uint32_t>;

Ids idsOf(PropSet s) {
  Ids ids;
  for (Prop p : s) ids.insert(p.id());
  return ids;
}

// Follows a closure through the changes of each move, checking that they
// change it into closureG of the set moved to, and that no identity is both
// gained and lost or reported twice.
class FollowedClosure {
 public:
  void moveTo(PropSet to) {
    moves_.moveTo(to, opened_, closed_);
    const Ids opened(opened_.begin(), opened_.end());
    const Ids closed(closed_.begin(), closed_.end());
    EXPECT_EQ(opened.size(), opened_.size());
    EXPECT_EQ(closed.size(), closed_.size());
    for (std::uint32_t id : opened) EXPECT_TRUE(held_.insert(id).second) << "opened twice: " << id;
    for (std::uint32_t id : closed) EXPECT_EQ(held_.erase(id), 1U) << "closed, not held: " << id;
    EXPECT_EQ(held_, idsOf(closureG(to))) << text(to);
  }

 private:
  ClosureMoves moves_;
  std::vector<std::uint32_t> opened_;
  std::vector<std::uint32_t> closed_;
  Ids held_;
};

TEST(ClosureMoves, FormulasHeldForSeveralReasons) {
  const Prop notFq = Not(Eventually(q));
  const Prop Gnq = Always(Not(q));
  FollowedClosure closure;
  // Two G-formulas unfold to one formula, and a member is also unfolded.
  for (const PropSet& s : {set({Gnq, notFq}), set({Gnq}), set({notFq, Not(q)}), set({Not(q)}), empty(),
                           set({Always(Always(p)), Always(p)}), set({Always(p)}), set({Always(Always(p))}),
                           set({Always(Always(p)), Always(p), Next(Always(p)), p}), empty()})
    closure.moveTo(s);
}

TEST(ClosureMoves, RandomSetsOneAfterAnother) {
  std::mt19937 rng(7);
  const oracle::SetShape shape{2, 3, 5};
  FollowedClosure closure;
  std::vector<PropSet> sets;
  for (int i = 0; i < 300; ++i) {
    // A set a few members off the one before, or a return to an earlier one.
    if (!sets.empty() && rng() % 4 == 0) {
      closure.moveTo(sets[rng() % sets.size()]);
      continue;
    }
    std::vector<Prop> members = oracle::randomFormulaSet(rng, shape);
    if (!sets.empty()) {
      const std::vector<Prop> previous = toList(sets.back());
      members.insert(members.end(), previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(previous.size() / 2));
    }
    sets.push_back(fromList(members));
    closure.moveTo(sets.back());
  }
}

// The required members moved from set to set are those found anew, and the
// changes told for each move turn the list before it into the list after
// (unless the move made the list anew):
// on sets that change a member or a few at a time, whose eventualities see
// their fulfilments come and go (one is fulfilled by a next-until clause,
// and next-until clauses come and go too), now and then back to an earlier
// set or to one that shares little.
TEST(RequiredMoves, TheRequiredMembersOfSetsOneAfterAnother) {
  std::mt19937 rng(11);
  const Prop clause = Next(U(p, q));
  std::vector<Prop> pool{p,      q,          r, s, Eventually(p), Eventually(q), U(r, p), U(s, clause), clause,
                         Next(U(And(p, q), r)), Always(q), Not(p), Next(p), Eventually(clause), U(p, r)};
  const oracle::SetShape shape{3, 3, 6};
  for (int i = 0; i < 20; ++i) pool.push_back(oracle::randomFormula(rng, shape));
  RequiredMoves moves;
  std::vector<std::uint32_t> mirrored;
  std::vector<bool> holds(pool.size());
  std::vector<PropSet> sets;
  for (int i = 0; i < 600; ++i) {
    if (!sets.empty() && rng() % 8 == 0) {
      sets.push_back(sets[rng() % sets.size()]);
    } else {
      if (rng() % 16 == 0)
        for (std::size_t k = 0; k < holds.size(); ++k) holds[k] = rng() % 2 == 0;
      for (unsigned toggles = 1 + rng() % 3; toggles > 0; --toggles) holds[rng() % holds.size()].flip();
      std::vector<Prop> members;
      for (std::size_t k = 0; k < holds.size(); ++k)
        if (holds[k]) members.push_back(pool[k]);
      sets.push_back(fromList(members));
    }
    moves.moveTo(sets.back());
    const CoveringNeeds found = coveringNeeds(sets.back());
    ASSERT_EQ(moves.required(), found.required) << "move " << i << " to " << text(sets.back());
    ASSERT_EQ(moves.requiredDecides(), found.requiredDecides) << "move " << i << " to " << text(sets.back());
    if (moves.remade()) {
      ASSERT_TRUE(moves.changes().empty());
      mirrored = moves.required();
    }
    for (const RequiredMoves::Change& change : moves.changes()) {
      const auto at = mirrored.begin() + change.index;
      if (change.inserted) {
        mirrored.insert(at, change.id);
      } else {
        ASSERT_EQ(*at, change.id);
        mirrored.erase(at);
      }
    }
    ASSERT_EQ(mirrored, found.required) << "move " << i;
  }
}

}  // namespace
}  // namespace kelm
