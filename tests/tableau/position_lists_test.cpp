#include "tableau/position_lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace kelm {
namespace {

// Lists grow and shrink at their ends, in any order of keys, over enough
// keys that hashed slots collide and freed slots must be refilled by the
// entries after them (dense keys: that the table grows under held lists);
// every list is compared with a plain map after every few steps.
template <class Lists>
class ListsByKey : public ::testing::Test {};
struct HashedKeys {
  using Lists = PositionLists;
  static std::uint64_t draw(std::mt19937& rng) { return std::uint64_t{rng() % 1500} * 0x100000000ULL + rng() % 2; }
};
struct DenseKeys {
  using Lists = DenseLists;
  static std::uint32_t draw(std::mt19937& rng) { return rng() % 3000; }
};
using KeyKinds = ::testing::Types<HashedKeys, DenseKeys>;
TYPED_TEST_SUITE(ListsByKey, KeyKinds);

TYPED_TEST(ListsByKey, AgreeWithAPlainMapOfLists) {
  std::mt19937 rng(7);
  typename TypeParam::Lists lists;
  using Key = decltype(TypeParam::draw(rng));
  std::map<Key, std::vector<std::uint32_t>> expected;
  std::vector<Key> held;  // a key per position held
  for (std::uint32_t step = 0; step < 20000; ++step) {
    if (held.empty() || rng() % 5 < 3) {
      const Key key = TypeParam::draw(rng);
      EXPECT_EQ(lists.push(key, step), expected[key].empty());
      expected[key].push_back(step);
      held.push_back(key);
    } else {
      const std::size_t at = rng() % held.size();
      const Key key = held[at];
      held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
      lists.pop(key);
      expected[key].pop_back();
    }
    if (step % 97 != 0) continue;
    for (const auto& [key, positions] : expected) {
      const auto found = lists.find(key);
      ASSERT_EQ(std::vector<std::uint32_t>(found.begin(), found.end()), positions) << "key " << key << " at step " << step;
    }
    EXPECT_TRUE(lists.find(TypeParam::draw(rng) + 5000).empty());
  }
}

// A stack of random key sets, each a little different from the one before,
// is pushed and popped: the runs hold, for every key, the indices of the sets
// that hold it.
TEST(RunLists, HoldTheIndicesOfTheSetsThatHoldEachKey) {
  constexpr std::uint32_t kKeys = 40;
  std::mt19937 rng(11);
  RunLists runs;
  std::vector<std::vector<bool>> sets;  // the stack, by index
  for (int step = 0; step < 3000; ++step) {
    if (sets.empty() || rng() % 5 < 3) {
      std::vector<bool> next = sets.empty() ? std::vector<bool>(kKeys) : sets.back();
      for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips) next[rng() % kKeys].flip();
      const auto at = static_cast<std::uint32_t>(sets.size());
      for (std::uint32_t key = 0; key < kKeys; ++key) {
        const bool before = !sets.empty() && sets.back()[key];
        if (next[key] && !before) runs.open(key, at);
        if (!next[key] && before) runs.close(key, at);
      }
      sets.push_back(next);
    } else {
      const std::vector<bool> dropped = sets.back();
      sets.pop_back();
      for (std::uint32_t key = 0; key < kKeys; ++key) {
        const bool before = !sets.empty() && sets.back()[key];
        if (dropped[key] && !before) runs.unopen(key);
        if (!dropped[key] && before) {
          ASSERT_EQ(runs.reopen(key).end, sets.size()) << "key " << key << " at step " << step;
        }
      }
    }
    if (step % 7 != 0) continue;
    const auto size = static_cast<std::uint32_t>(sets.size());
    for (std::uint32_t key = 0; key < kKeys; ++key) {
      std::vector<std::uint32_t> expected;
      for (std::uint32_t index = 0; index < size; ++index)
        if (sets[index][key]) expected.push_back(index);
      std::vector<std::uint32_t> found;
      for (const RunLists::Run& run : runs.runs(key))
        for (std::uint32_t index = run.begin; index < std::min(run.end, size); ++index) found.push_back(index);
      ASSERT_EQ(found, expected) << "key " << key << " at step " << step;
    }
  }
}

// A few changes at a time (insertions and erasures anywhere, one more for
// all, now and then every count anew), over counts from a small range so
// that the smallest is often shared: the first place of the smallest count
// is the one a scan of a plain list finds.
TEST(CountList, KeepsTheFirstPlaceOfTheSmallestCount) {
  std::mt19937 rng(17);
  CountList counts;
  std::vector<std::int64_t> plain;
  for (int round = 0; round < 3000; ++round) {
    for (unsigned changes = 1 + rng() % 3; changes > 0; --changes) {
      const unsigned what = rng() % 16;
      if (what == 0) {
        counts.addOne();
        for (std::int64_t& count : plain) ++count;
      } else if (what == 1) {
        plain.resize(rng() % 12);
        for (std::int64_t& count : plain) count = rng() % 4;
        counts.assign(plain.size(), [&](std::size_t i) { return plain[i]; });
      } else if (what < 9 || plain.empty()) {
        const std::size_t at = rng() % (plain.size() + 1);
        const std::int64_t count = rng() % 4 + (plain.empty() ? 0 : plain[rng() % plain.size()]) / 2;
        counts.insert(at, count);
        plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), count);
      } else {
        const std::size_t at = rng() % plain.size();
        counts.erase(at);
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
    ASSERT_EQ(counts.size(), plain.size());
    if (plain.empty()) continue;
    const auto fewest = static_cast<std::size_t>(std::min_element(plain.begin(), plain.end()) - plain.begin());
    ASSERT_EQ(counts.firstOfFewest(), fewest) << "round " << round;
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(counts.at(i), plain[i]) << "round " << round;
  }
}

}  // namespace
}  // namespace kelm
