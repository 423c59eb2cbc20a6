// The loop test and the model search keep caches and facts carried along
// the branch to stay fast. Here both are checked against plain transcriptions
// of their definitions, on the tableaux of a fixed set of random formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <functional>
#include <random>

#include "../support/families.hpp"
#include "../support/random_formulas.hpp"
#include "fixtures.hpp"
#include "tableau/path_index.hpp"
#include "tableau/truth.hpp"

namespace kelm {
namespace {

using namespace fixtures;

bool referenceCovers(const TableauNode& earlier, const TableauNode& later) {
  return isSubsetOf(dropfulfill(closureU(nodeFormulas(later), nodeFormulas(earlier))), closureG(nodeFormulas(earlier)));
}

bool referenceIsCycling(const Branch& b) {
  const std::vector<const TableauNode*> nodes = b.nodes();
  const TableauNode& n = *nodes.back();
  if (null(nodeFormulas(n))) return true;
  std::size_t start = nodes.size() - 1;
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    if (referenceCovers(*nodes[i], n)) {
      start = i;
      break;
    }
  }
  const std::vector<const TableauNode*> loop(nodes.begin() + static_cast<std::ptrdiff_t>(start), nodes.end());
  if (std::none_of(loop.begin() + 1, loop.end(), [](const TableauNode* m) { return null(m->props); })) return false;

  CandidateModel model;
  for (const TableauNode* m : loop) model.push_back(toList(nodeFormulas(*m)));
  PropSet pursued;
  for (std::size_t i = 0; i + 1 < loop.size(); ++i) pursued = union_(pursued, loop[i]->selected);
  std::vector<Prop> unprocessed;
  for (const TableauNode* m : loop)
    for (Prop e : toList(m->cprops))
      if (isEv(e)) unprocessed.push_back(e);
  const PropSet leftBehind = filter(
      [&](Prop x) { return std::none_of(unprocessed.begin(), unprocessed.end(), [x](Prop a) { return x == a; }); },
      event(loop.front()->cprops));
  const PropSet pending = difference(difference(loop.front()->eventualies, pursued), leftBehind);
  return std::all_of(pending.begin(), pending.end(), [&](Prop e) { return fulfills(model, e); });
}

struct ReferenceResult {
  std::optional<Branch> model;
  FailedSets failed;
  bool finished = true;  // false when the node budget ran out
};

ReferenceResult referenceSearch(const std::vector<Branch>& branches, FailedSets failed, int& budget) {
  for (const Branch& b : branches) {
    if (--budget < 0) return {std::nullopt, failed, false};
    const PropSet s = nodeFormulas(b.last());
    if (referenceIsCycling(b) || !consistentSet(s)) {
      if (consistentSet(s)) return {b, failed};
      failed.insert(failed.begin(), s);
      continue;
    }
    if (std::any_of(failed.begin(), failed.end(), [s](PropSet f) { return s == f; })) continue;
    ReferenceResult sub = referenceSearch(splitTemp(b), failed, budget);
    if (sub.model || !sub.finished) return sub;
    failed.insert(failed.begin(), s);
  }
  return {std::nullopt, failed};
}

// Random sets of one to four formulas over two letters, so that
// contradictions are common.
PropSet randomInput(std::mt19937& rng) {
  const oracle::SetShape shape{2, 3, 1 + rng() % 4};
  return fromList(oracle::randomFormulaSet(rng, shape));
}

// Every branch of the tableau down to the given length, leaves included.
void forEachBranch(const Branch& b, std::size_t maxLength, const std::function<bool(const Branch&)>& visit) {
  if (!visit(b) || b.size() >= maxLength) return;
  for (const Branch& child : splitTemp(b)) forEachBranch(child, maxLength, visit);
}

TEST(Reference, LoopTestAgreesWithItsDefinition) {
  std::mt19937 rng(20240611);
  int compared = 0;
  for (int i = 0; i < 40; ++i) {
    const PropSet input = randomInput(rng);
    int budget = 300;
    forEachBranch(initTableau(input).front(), 24, [&](const Branch& b) {
      const bool cycles = isCycling(b);
      EXPECT_EQ(cycles, referenceIsCycling(b)) << text(input) << " at length " << b.size();
      ++compared;
      return --budget > 0 && !cycles && consistentLastNode(b);
    });
  }
  EXPECT_GT(compared, 1000);
}

std::optional<std::size_t> referenceEarliestCovering(const Branch& b) {
  const std::vector<const TableauNode*> nodes = b.nodes();
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
    if (referenceCovers(*nodes[i], *nodes.back())) return i;
  return std::nullopt;
}

// The loop test keeps an index along the branch it tested last and moves it
// to the next one. Branches of several tableaux, asked in a shuffled order,
// make it drop and add long runs of nodes, between siblings that share a
// prefix and between unrelated branches.
TEST(Reference, LoopTestAgreesInAnyOrderOfBranches) {
  std::mt19937 rng(20240613);
  std::vector<std::pair<PropSet, Branch>> branches;
  for (int i = 0; i < 12; ++i) {
    const PropSet input = randomInput(rng);
    int budget = 150;
    forEachBranch(initTableau(input).front(), 30, [&](const Branch& b) {
      branches.emplace_back(input, b);
      return --budget > 0 && consistentLastNode(b);
    });
  }
  std::shuffle(branches.begin(), branches.end(), rng);
  for (const auto& [input, b] : branches) {
    EXPECT_EQ(earliestCoveringPosition(b), referenceEarliestCovering(b)) << text(input) << " at length " << b.size();
    EXPECT_EQ(isCycling(b), referenceIsCycling(b)) << text(input) << " at length " << b.size();
  }
}

// The index answers where a formula whose truth depends on the state alone
// first holds, and what reading the states costs, from what it evaluated on
// earlier branches: in a shuffled order of branches, whose nodes leave and
// rejoin the branch it follows, as a plain reading of the branch does.
TEST(Reference, FirstStateHoldingAgreesInAnyOrderOfBranches) {
  std::mt19937 rng(20240615);
  std::vector<Branch> branches;
  for (int i = 0; i < 10; ++i) {
    int budget = 120;
    forEachBranch(initTableau(randomInput(rng)).front(), 30, [&](const Branch& b) {
      branches.push_back(b);
      return --budget > 0 && consistentLastNode(b);
    });
  }
  std::shuffle(branches.begin(), branches.end(), rng);
  const Prop formulas[] = {p, Not(q), Or(q, Not(r)), And(p, Next(q)), Implies(r, p)};
  PathIndex index;
  int found = 0;
  for (const Branch& b : branches) {
    index.follow(b);
    const std::vector<const BranchLink*> links = [&] {
      std::vector<const BranchLink*> out(b.size());
      for (const BranchLink* link = &b.lastLink(); link != nullptr; link = link->parent.get()) out[link->position] = link;
      out.pop_back();  // the index holds the nodes before the last
      return out;
    }();
    for (std::size_t from = 0; from < links.size(); ++from) {
      std::uint64_t reading = 0;
      for (std::size_t i = from; i < links.size(); ++i) reading += 1 + links[i]->formulas.size();
      EXPECT_EQ(index.stateReadingWork(from), reading);
      for (Prop f : formulas) {
        std::optional<std::size_t> expected;
        for (std::size_t i = from; i < links.size() && !expected; ++i)
          if (holdsAtState(links[i]->formulas.members(), f)) expected = i;
        EXPECT_EQ(index.firstHolding(f, from), expected) << show(f) << " from " << from << " on a branch of " << b.size();
        if (expected) ++found;
      }
    }
  }
  EXPECT_GT(found, 100);
}

// Sets of dozens of members and more: the earlier nodes that hold most of
// what a later node requires, the long closures kept as changes against one
// kept in full, and the runs of first-seen nodes that the lists seek in turn
// are met here, not in the small random sets.
TEST(Reference, EarliestCoveringAgreesOnLargeSets) {
  std::mt19937 rng(20240614);
  std::vector<PropSet> inputs{fromList(families::counterAvoiding(4)), fromList(families::counterReaching(6))};
  for (int i = 0; i < 2; ++i) inputs.push_back(fromList(oracle::randomFormulaSet(rng, oracle::SetShape{4, 3, 6})));
  int covered = 0;
  for (PropSet input : inputs) {
    int budget = 150;
    forEachBranch(initTableau(input).front(), 150, [&](const Branch& b) {
      const std::optional<std::size_t> expected = referenceEarliestCovering(b);
      EXPECT_EQ(earliestCoveringPosition(b), expected) << text(input) << " at length " << b.size();
      if (expected) ++covered;
      return --budget > 0 && consistentLastNode(b);
    });
  }
  EXPECT_GT(covered, 20);
}

TEST(Reference, ModelSearchAgreesWithItsDefinition) {
  std::mt19937 rng(20240612);
  int compared = 0;
  for (int i = 0; i < 80; ++i) {
    const PropSet input = randomInput(rng);
    int budget = 300;
    const ReferenceResult expected = referenceSearch(initTableau(input), {}, budget);
    if (!expected.finished) continue;  // a branch that may never end
    const auto [found, failed] = unRepreduceRootTemp(initTableau(input), {});
    ASSERT_EQ(found.size(), expected.model ? 1U : 0U) << text(input);
    if (expected.model) {
      EXPECT_EQ(formulaTexts(found.front()), formulaTexts(*expected.model)) << text(input);
    }
    std::vector<std::string> failedTexts;
    std::vector<std::string> expectedTexts;
    for (PropSet f : failed) failedTexts.push_back(text(f));
    for (PropSet f : expected.failed) expectedTexts.push_back(text(f));
    EXPECT_EQ(failedTexts, expectedTexts) << text(input);
    ++compared;
  }
  EXPECT_GT(compared, 50);
}

}  // namespace
}  // namespace kelm
