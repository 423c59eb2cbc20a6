/*
 * Checks the text forms convertLimit reads as a 32-bit limit and the ones it refuses. The accepted
 * forms are decimal, 0x and 0o numerals, an exponent, a leading minus, blanks and nested
 * parentheses. limitValue passes an integer through and converts only text.
 */
#include "report/limit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelm {
namespace {

// Input text and its expected result, empty when the text must be refused.
struct LimitCase {
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(ConvertLimit, IntegerNumerals) {
  const LimitCase cases[] = {
      {"100", 100},
      {"0", 0},
      {"007", 7},
      {"-5", -5},
      {"- 5", -5},
      {"  42  ", 42},
      {"\t7\n", 7},
      {"( 12 )", 12},
      {" ( 12 ) ", 12},
      {"((3))", 3},
      {"( ( -4 ) )", -4},
      {"(- 4)", -4},
      {"0x10", 16},
      {"0XfF", 255},
      {"-0x10", -16},
      {"0o17", 15},
      {"0O17", 15},
      {"1e2", 100},
      {"1E+2", 100},
      {"12e0", 12},
      {"3e-0", 3},
      {"0e999", 0},
      {"0x1e2", 482},
  };
  for (const LimitCase& c : cases) EXPECT_EQ(convertLimit(c.text), c.value) << '"' << c.text << '"';
}

// Values wrap as a 32-bit two's complement: 1e10 is 10000000000 - 2·4294967296 = 1410065408, and
// 5e32 = 5^33·2^32 is a multiple of 2^32, so 0.
TEST(ConvertLimit, ReducesModulo2To32) {
  const LimitCase cases[] = {
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},
      {"4294967295", -1},
      {"4294967296", 0},
      {"4294967297", 1},
      {"-2147483649", 2147483647},
      {"-4294967296", 0},
      {"0x100000005", 5},
      {"99999999999999999999", 1661992959},
      {"1e9", 1000000000},
      {"1e10", 1410065408},
      {"5e31", -2147483647 - 1},
      {"5e32", 0},
      {"1e999999999", 0},
      {"1e99999999999999999999999999999999", 0},
  };
  for (const LimitCase& c : cases) EXPECT_EQ(convertLimit(c.text), c.value) << '"' << c.text << '"';
}

// A minus outside parentheses ("-(5)") and a plus are refused. A negative exponent is refused even
// when the value is whole ("10e-1"), though "3e-0" is read as 3.
TEST(ConvertLimit, RejectsWhatIsNoInteger) {
  const char* const texts[] = {"",     " ",     "abc",  "+5",   "1.0",  "1.5e3", "10e-1", "1e-1", "-(5)", "12abc",
                               "(5",   "5)",    "()",   "--5",  "0x",   "0xg",   "0o8",   "1e",   "1e+",  "e2",
                               "0b1",  "1_000", "1 2",  "(1)(", "- -1", "0x-1",  "1e2.0", ".5",   "5.",   "١"};
  for (const char* text : texts) EXPECT_EQ(convertLimit(text), std::nullopt) << '"' << text << '"';
}

TEST(ConvertLimit, LimitValueConvertsOnlyText) {
  EXPECT_EQ(limitValue(Limit{std::int32_t{100}}), 100);
  EXPECT_EQ(limitValue(Limit{std::string("0x10")}), 16);
  EXPECT_EQ(limitValue(Limit{std::string("abc")}), std::nullopt);
}

}  // namespace
}  // namespace kelm
