// Helpers shared by the formula tests: readable failure messages and the
// structural comparison of results.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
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

// The UTF-8 form of a text of code points, for failure messages.
inline std::string utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) appendUtf8(out, c);
  return out;
}

}  // namespace kelm
