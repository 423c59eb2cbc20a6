// Helpers shared by the formula tests: readable failure messages, structural
// comparison of results, and a seeded generator of random formulas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "formula/props.hpp"

namespace kelm {

// gtest prints formulas by their text, sets as their member texts.
inline void PrintTo(Prop p, std::ostream* os) { *os << show(p); }
inline void PrintTo(PropSet s, std::ostream* os) { *os << showList(toList(s), ""); }

// Structural identity, with both formulas in the message. `EXPECT_EQ` on two
// formulas would test formula equality instead.
inline ::testing::AssertionResult sameFormula(Prop actual, Prop expected) {
  if (actual.same(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << show(actual) << ", want " << show(expected);
}

// The same members, by structural identity, in the same order.
inline ::testing::AssertionResult sameMembers(const std::vector<Prop>& actual, const std::vector<Prop>& expected) {
  bool same = actual.size() == expected.size();
  for (std::size_t i = 0; same && i < actual.size(); ++i) same = actual[i].same(expected[i]);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << showList(actual, "") << ", want " << showList(expected, "");
}

// Random formulas over a few letters, reproducible from the seed. Negations
// come twice as often as the other compound variants, so that chains of them
// (where the equivalence rules are most intricate) turn up.
class RandomFormulas {
 public:
  explicit RandomFormulas(std::uint32_t seed, std::u32string letters = U"pq")
      : engine_(seed), letters_(std::move(letters)) {}

  // A formula no deeper than `depth`; leaves are constants and variables.
  Prop operator()(int depth) {
    if (depth == 0 || pick(4) == 0) return leaf();
    const int kind = pick(11);
    if (kind == 10) return leaf();
    // Operands are drawn left first, so one seed gives one formula everywhere.
    const Prop left = (*this)(depth - 1);
    switch (kind) {
      case 0:
      case 1:
        return Not(left);
      case 6:
        return Always(left);
      case 7:
        return Eventually(left);
      case 8:
        return Next(left);
      default:
        break;
    }
    const Prop right = (*this)(depth - 1);
    switch (kind) {
      case 2:
        return And(left, right);
      case 3:
        return Or(left, right);
      case 4:
        return Implies(left, right);
      case 5:
        return IFF(left, right);
      default:
        return U(left, right);
    }
  }

  // A number from 0 to n - 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

 private:
  Prop leaf() {
    const int k = pick(static_cast<int>(letters_.size()) + 2);
    if (k == 0) return PTrue;
    if (k == 1) return PFalse;
    return Var(letters_[static_cast<std::size_t>(k - 2)]);
  }

  std::mt19937 engine_;
  std::u32string letters_;
};

}  // namespace kelm
