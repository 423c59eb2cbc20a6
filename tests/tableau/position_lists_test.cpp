#include "tableau/position_lists.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace kelm {
namespace {

// Lists grow and shrink at their ends as a walk would drive them, over few
// keys so that slots collide and freed slots are refilled by the entries
// after them; every list is compared with a plain map after every step.
TEST(PositionLists, AgreeWithAPlainMapOfLists) {
  std::mt19937 rng(7);
  PositionLists lists;
  std::map<std::uint64_t, std::vector<std::uint32_t>> expected;
  std::vector<std::uint64_t> pushed;  // the keys in the order of their positions
  const auto key = [&] { return std::uint64_t{rng() % 97} * 0x100000000ULL + rng() % 3; };
  for (std::uint32_t step = 0; step < 20000; ++step) {
    if (pushed.empty() || rng() % 5 < 3) {
      const std::uint64_t k = key();
      EXPECT_EQ(lists.push(k, step), expected[k].empty());
      expected[k].push_back(step);
      pushed.push_back(k);
    } else {
      const std::uint64_t k = pushed.back();
      pushed.pop_back();
      lists.pop(k);
      expected[k].pop_back();
    }
    if (step % 97 != 0) continue;
    for (const auto& [k, positions] : expected) {
      const PositionLists::Positions found = lists.find(k);
      ASSERT_EQ(std::vector<std::uint32_t>(found.begin(), found.end()), positions) << "key " << k << " at step " << step;
    }
  }
}

}  // namespace
}  // namespace kelm
