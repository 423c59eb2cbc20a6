// The period detector on paths laid out by hand: it fires where the path ends
// in the third occurrence of a period, and nowhere else, however the path
// grew and shrank before.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "tableau/periods.hpp"

namespace kelm {
namespace {

using namespace fixtures;

// A depth-first walk along one branch: a push adds a node to the branch and
// hands it to the detector.
class Walk {
 public:
  std::optional<Period> push(const TableauNode& n, std::uint64_t version = 0) {
    branches_.push_back(branches_.empty() ? Branch(n) : branches_.back().extended(n));
    return detector_.push(branches_.back().lastLink(), kNoSibling, version);
  }
  void pop() {
    detector_.pop();
    branches_.pop_back();
  }

 private:
  PeriodDetector detector_;
  std::vector<Branch> branches_;
};

// "start+length" for a period, "-" for none.
std::string text(const std::optional<Period>& period) {
  return period ? std::to_string(period->start) + "+" + std::to_string(period->length) : "-";
}

// Contents that share their formulas still to process and differ otherwise,
// and one that does not share them.
const TableauNode a = node(empty(), set({p}));
const TableauNode b = node(set({q}), set({p}));
const TableauNode c = node(empty(), set({p}), set({Eventually(q)}));
const TableauNode d = node(empty(), set({q}));

TEST(PeriodDetector, FiresAtTheThirdOccurrenceOfAPeriodOnly) {
  struct Case {
    const char* name;
    std::vector<TableauNode> path;
    std::vector<std::string> expected;  // after each push
  };
  const std::vector<Case> cases{
      {"one content", {a, a, a}, {"-", "-", "0+1"}},
      {"two contents of one cprops", {a, b, a, b, a}, {"-", "-", "-", "-", "0+2"}},
      {"three contents of one cprops", {a, b, c, a, b, c, a}, {"-", "-", "-", "-", "-", "-", "0+3"}},
      {"repeats before the period", {a, b, a, a, b, a, a}, {"-", "-", "-", "-", "-", "-", "0+3"}},
      {"another cprops between", {d, a, d, b, d, a, d, b, d}, {"-", "-", "-", "-", "-", "-", "-", "-", "0+4"}},
  };
  for (const Case& k : cases) {
    Walk walk;
    std::vector<std::string> found;
    for (const TableauNode& n : k.path) found.push_back(text(walk.push(n)));
    EXPECT_EQ(found, k.expected) << k.name;
  }
}

TEST(PeriodDetector, AWalkStartsAfreshWhateverEarlierWalksLeftOnTheirPaths) {
  for (int round = 0; round < 3; ++round) {
    {
      // Leaves a on its path twice and d once, last.
      Walk earlier;
      earlier.push(a);
      earlier.push(a);
      earlier.push(d);
    }
    Walk walk;
    std::vector<std::string> found;
    for (const TableauNode& n : {d, d, a, d, d, d}) found.push_back(text(walk.push(n)));
    EXPECT_EQ(found, (std::vector<std::string>{"-", "-", "-", "-", "-", "3+1"})) << "round " << round;
  }
}

TEST(PeriodDetector, WhatTheWalkLeftIsForgotten) {
  Walk walk;
  // Two occurrences of a, then of b and a, all left again.
  walk.push(a);
  walk.push(a);
  walk.push(b);
  walk.push(a);
  for (int i = 0; i < 4; ++i) walk.pop();
  // A path on which a occurs twice only, after c.
  EXPECT_EQ(text(walk.push(c)), "-");
  EXPECT_EQ(text(walk.push(a)), "-");
  EXPECT_EQ(text(walk.push(a)), "-");
  EXPECT_EQ(text(walk.push(a)), "1+1");
  walk.pop();
  walk.pop();
  EXPECT_EQ(text(walk.push(b)), "-");
  EXPECT_EQ(text(walk.push(a)), "-");
  EXPECT_EQ(text(walk.push(b)), "-");
  EXPECT_EQ(text(walk.push(a)), "1+2");
}

TEST(PeriodDetector, ThePeriodFollowsAChangeOfTheFailedSets) {
  Walk walk;
  for (const TableauNode& n : {a, b, a, b}) EXPECT_EQ(text(walk.push(n, 0)), "-");
  // The failed sets changed before this occurrence: the one before does not count.
  EXPECT_EQ(text(walk.push(a, 1)), "-");
  EXPECT_EQ(text(walk.push(b, 1)), "-");
  EXPECT_EQ(text(walk.push(a, 1)), "2+2");
}

TEST(PeriodDetector, AChangeOfTheFailedSetsIsForgottenWithTheNodesPushedAfterIt) {
  Walk walk;
  walk.push(a, 0);
  walk.push(a, 0);
  walk.push(a, 1);
  walk.pop();
  walk.pop();
  // The path holds the first a alone; the change now comes with the second.
  EXPECT_EQ(text(walk.push(a, 1)), "-");
  EXPECT_EQ(text(walk.push(a, 1)), "0+1");
}

}  // namespace
}  // namespace kelm
