#include "tableau/position_lists.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

namespace kelm {
namespace {

// Lists grow and shrink at their ends, in any order of keys; every list is
// compared with a plain map after every few steps.
template <class Lists, class MakeKey>
void expectAgreementWithAPlainMap(MakeKey makeKey) {
  using Key = decltype(makeKey(std::declval<std::mt19937&>()));
  std::mt19937 rng(7);
  Lists lists;
  std::map<std::uint64_t, std::vector<std::uint32_t>> expected;
  std::vector<std::uint64_t> held;  // a key per position held
  for (std::uint32_t step = 0; step < 20000; ++step) {
    if (held.empty() || rng() % 5 < 3) {
      const auto key = makeKey(rng);
      EXPECT_EQ(lists.push(key, step), expected[key].empty());
      expected[key].push_back(step);
      held.push_back(key);
    } else {
      const std::size_t at = rng() % held.size();
      const auto key = static_cast<Key>(held[at]);
      held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
      lists.pop(key);
      expected[key].pop_back();
    }
    if (step % 97 != 0) continue;
    for (const auto& [key, positions] : expected) {
      const auto found = lists.find(static_cast<Key>(key));
      ASSERT_EQ(std::vector<std::uint32_t>(found.begin(), found.end()), positions) << "key " << key << " at step " << step;
    }
  }
}

// Over enough keys that slots collide and freed slots must be refilled by the
// entries after them.
TEST(PositionLists, AgreeWithAPlainMapOfLists) {
  expectAgreementWithAPlainMap<PositionLists>(
      [](std::mt19937& rng) { return std::uint64_t{rng() % 1500} * 0x100000000ULL + rng() % 2; });
}

// Keys met for the first time out of order, so the slots grow past them.
TEST(DensePositionLists, AgreeWithAPlainMapOfLists) {
  expectAgreementWithAPlainMap<DensePositionLists>([](std::mt19937& rng) { return static_cast<std::uint32_t>(rng() % 3000); });
}

}  // namespace
}  // namespace kelm
