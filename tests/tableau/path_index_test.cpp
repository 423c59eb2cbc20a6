#include "tableau/path_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "fixtures.hpp"
#include "tableau/closures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

std::optional<std::size_t> scannedEarliestCovering(const Branch& b) {
  const std::vector<const TableauNode*> nodes = b.nodes();
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
    if (covers(nodeFormulas(*nodes[i]), nodeFormulas(*nodes.back()))) return i;
  return std::nullopt;
}

std::optional<std::size_t> indexedEarliestCovering(PathIndex& index, const Branch& b) {
  index.follow(b);
  const BranchLink* start = index.earliestCovering(b.lastLink());
  if (start == nullptr) return std::nullopt;
  return start->position;
}

// Branches of letters only, each set a few letters off the one before and
// now and then one met before: the index keeps some closures in full and
// the others as changes, and finds which of them hold what the last node
// requires by stepping from one candidate to the next, a letter gained or
// lost at each step. Asked in a shuffled order, it drops and adds nodes
// across the closures it keeps in full.
TEST(PathIndex, EarliestCoveringAgreesWithAScanOnSetsThatChangeALittle) {
  std::mt19937 rng(20241216);
  std::vector<Prop> letters;
  for (char32_t c = 'a'; c <= 'p'; ++c) letters.push_back(Var(c));
  int covered = 0;
  for (int trial = 0; trial < 12; ++trial) {
    std::vector<PropSet> sets;
    std::vector<bool> holds(letters.size());
    for (std::size_t i = 0; i < holds.size(); ++i) holds[i] = rng() % 4 != 0;
    for (int n = 0; n < 120; ++n) {
      if (!sets.empty() && rng() % 8 == 0) {
        sets.push_back(sets[rng() % sets.size()]);
        continue;
      }
      for (unsigned toggles = 1 + rng() % 3; toggles > 0; --toggles) holds[rng() % holds.size()].flip();
      std::vector<Prop> members;
      for (std::size_t i = 0; i < holds.size(); ++i)
        if (holds[i]) members.push_back(letters[i]);
      sets.push_back(fromList(members));
    }
    std::vector<Branch> branches{Branch(node(sets.front(), empty()))};
    for (std::size_t i = 1; i < sets.size(); ++i) branches.push_back(branches.back().extended(node(sets[i], empty())));
    std::shuffle(branches.begin(), branches.end(), rng);
    PathIndex index;
    for (const Branch& b : branches) {
      const std::optional<std::size_t> expected = scannedEarliestCovering(b);
      EXPECT_EQ(indexedEarliestCovering(index, b), expected) << "trial " << trial << " at length " << b.size();
      if (expected) ++covered;
    }
  }
  EXPECT_GT(covered, 100);
}

}  // namespace
}  // namespace kelm
