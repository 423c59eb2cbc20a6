#include "decide/bdd.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelm::decider {
namespace {

// The variables true in a picked cube, by number.
std::vector<int> trueIn(const Bdd& cube, int varCount) {
  const std::vector<bool> values = cube.cubeValues(varCount);
  std::vector<int> out;
  for (int v = 0; v < varCount; ++v)
    if (values[static_cast<std::size_t>(v)]) out.push_back(v);
  return out;
}

Bdd var(int v) { return Bdd::variable(v); }

TEST(Bdd, PickOneTakesTheLeastAssignmentByVariableNumber) {
  struct Case {
    std::string name;
    std::function<Bdd()> make;
    std::vector<int> cubeVars;
    std::vector<int> picked;
  };
  const std::vector<Case> cases = {
      {"true: every variable false", [] { return Bdd::constant(true); }, {0, 2, 4}, {}},
      {"an open variable is false", [] { return var(2); }, {0, 2, 4}, {2}},
      {"the first variable false where it can be", [] { return var(0) | var(4); }, {0, 2, 4}, {4}},
      {"a later variable forced by an earlier choice", [] { return var(0).iff(~var(2)); }, {0, 2}, {2}},
      {"the only assignment", [] { return var(0) & ~var(2) & var(4); }, {0, 2, 4}, {0, 4}},
  };
  const BddSession session(6, 10'000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bdd picked = c.make().pickOne(Bdd::cube(c.cubeVars));
    EXPECT_EQ(trueIn(picked, 6), c.picked);
  }
  EXPECT_TRUE(Bdd::constant(false).pickOne(Bdd::cube({0})).isFalse());
}

// The library moves its variables around when its diagrams grow (here,
// a function whose diagram is exponential in the order it is built in and
// small in another); the pick must not follow the order it keeps.
TEST(Bdd, PickOneIgnoresTheLibrarysVariableOrder) {
  constexpr int kPairs = 16;
  const BddSession session(4 * kPairs, 8'000'000);
  // Current copies only (even numbers), as the decider's states are.
  const auto v = [](int i) { return var(2 * i); };
  Bdd f = Bdd::constant(false);
  std::vector<int> vars;
  for (int i = 0; i < kPairs; ++i) f = f | (v(i) & v(i + kPairs));
  for (int i = 0; i < 2 * kPairs; ++i) vars.push_back(2 * i);
  // The least assignment: only the last pair can hold, both of it true.
  const Bdd picked = f.pickOne(Bdd::cube(vars));
  EXPECT_EQ(trueIn(picked, 4 * kPairs), (std::vector<int>{2 * (kPairs - 1), 2 * (2 * kPairs - 1)}));
  EXPECT_FALSE((picked & ~f).intersects(Bdd::constant(true)));
}

}  // namespace
}  // namespace kelm::decider
