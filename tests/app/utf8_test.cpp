/*
 * Tests decodeUtf8. Well-formed bytes give a std::u32string of code points. Ill-formed bytes give
 * InvalidUtf8, carrying the 1-based line where the bad sequence starts.
 */
#include "app/utf8.hpp"

#include <gtest/gtest.h>

namespace kelm {
namespace {

TEST(DecodeUtf8, WellFormedText) {
  EXPECT_EQ(std::get<std::u32string>(decodeUtf8("")), U"");
  EXPECT_EQ(std::get<std::u32string>(decodeUtf8("p & q\n")), U"p & q\n");
  EXPECT_EQ(std::get<std::u32string>(decodeUtf8("\xC2\xAC\xE2\x97\xBB\xF0\x9F\x98\x80")), U"\u00AC\u25FB\U0001F600");
  // These expected values are the largest code points checked, U+FFFF and U+10FFFF, and both must
  // be accepted.
  EXPECT_EQ(std::get<std::u32string>(decodeUtf8("\xEF\xBF\xBF\xF4\x8F\xBF\xBF")), U"\uFFFF\U0010FFFF");
  // The length 3 is given explicitly so that the NUL is kept. A plain literal would end the string
  // at it.
  EXPECT_EQ(std::get<std::u32string>(decodeUtf8(std::string("a\0b", 3))), std::u32string(U"a\0b", 3));
}

TEST(DecodeUtf8, IllFormedTextNamesTheLine) {
  const struct {
    const char* name;
    std::string bytes;
    std::size_t line;
  } cases[] = {
      {"Latin-1 byte", "p\n\xAC p\n", 2},
      {"lone continuation", "\x80", 1},
      {"truncated at the end", "p\n\n\xE2\x97", 3},
      {"truncated before ASCII", "\xE2\x97p", 1},
      {"overlong slash", "\xC0\xAF", 1},
      {"overlong three bytes", "\xE0\x80\xAF", 1},
      {"surrogate", "\xED\xA0\x80", 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 1},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", 1},
      {"FF byte", "ok\n\xFF", 2},
  };
  for (const auto& c : cases) {
    const auto decoded = decodeUtf8(c.bytes);
    // ASSERT stops the case here, so std::get never runs on the wrong alternative.
    ASSERT_TRUE(std::holds_alternative<InvalidUtf8>(decoded)) << c.name;
    EXPECT_EQ(std::get<InvalidUtf8>(decoded).lineNumber, c.line) << c.name;
  }
}

}  // namespace
}  // namespace kelm
