/*
 * Runs small parsers over UTF-32 text and compares every reading, as a value with the text left
 * after it, against expected tables. The helper listed drains allReadings into plain pairs. The
 * helper yielding builds a parser with fixed readings, so seQ, doo and just can be checked apart
 * from any real token. The tests rely on a fixed reading order: orelse lists its left side first,
 * repetitions list the longest run first, and seQ gives every continuation of one first reading
 * before moving to the next. Other cases check that readings are computed lazily, one per call of
 * next.
 */
#include "formula/parse.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kelm::parse {
namespace {

// The readings as (value, remaining text) pairs, for comparing with tables.
template <class R>
std::vector<std::pair<R, std::u32string>> listed(const Parser<R>& p, Text text) {
  std::vector<std::pair<R, std::u32string>> all;
  for (auto& reading : allReadings(p, text)) all.emplace_back(reading.value, std::u32string(reading.rest));
  return all;
}

// Each code unit is converted to char, so only ASCII text compares faithfully; gtest can then
// print the texts as ordinary strings.
std::string ascii(std::u32string_view text) { return std::string(text.begin(), text.end()); }

// Maps a decimal digit character to its value, e.g. U'7' gives 7; any other character, and empty
// text, give no reading.
const Parser<int> digit = doo(sat([](char32_t c) { return c >= U'0' && c <= U'9'; }),
                              [](char32_t c) { return static_cast<int>(c - U'0'); });

// A parser that yields the given readings whatever its text, in order.
template <class R>
Parser<R> yielding(std::vector<Reading<R>> readings) {
  // Cursor that hands out the fixed readings one per call of next. The pointer it returns points
  // at current_, which the following call overwrites, and nullptr marks the end.
  class Listed final : public Cursor<R> {
   public:
    explicit Listed(const std::vector<Reading<R>>& readings) : readings_(readings) {}
    Reading<R>* next() override {
      if (next_ == readings_.size()) return nullptr;
      current_ = readings_[next_++];
      return &*current_;
    }

   private:
    // Refers into the vector owned by shared below, which the parser's lambda captures.
    const std::vector<Reading<R>>& readings_;
    std::size_t next_ = 0;
    std::optional<Reading<R>> current_;
  };
  // One vector is held by the parser's lambda, and each run of the parser gets a fresh Listed
  // cursor from the first reading, so the parser can be run any number of times.
  auto shared = std::make_shared<const std::vector<Reading<R>>>(std::move(readings));
  return Parser<R>([shared](Text) { return Readings<R>(std::make_unique<Listed>(*shared)); });
}

struct TokenCase {
  const char* name;
  bool skipBlanks;  // sptok rather than tok
  std::u32string lit;
  std::u32string text;
  // When false the case expects no reading at all, and rest is not checked.
  bool matches;
  std::u32string rest;
};

// Each case runs tok or sptok and expects either no reading or exactly one, whose value is the
// literal and whose rest is the text after it. A token ignores word boundaries, e.g. "TRUE" in
// "TRUEx" leaves "x", and sptok skips only spaces before it.
TEST(ParserKit, TokensMatchTheirLiteralCharacterForCharacter) {
  const std::vector<TokenCase> cases = {
      {"no word boundary", false, U"TRUE", U"TRUEx", true, U"x"},
      {"a longer token does not stop the match", false, U"-", U"->q", true, U">q"},
      {"text shorter than the literal", false, U"FALSE", U"FALS", false, U""},
      {"empty text", false, U"FALSE", U"", false, U""},
      {"codes compared exactly", false, U"TRUE", U"true", false, U""},
      {"empty literal matches at once", false, U"", U"p & q", true, U"p & q"},
      {"tok skips no blank", false, U"&", U" &", false, U""},
      {"blanks before skipped, after kept", true, U"&", U"  & q", true, U" q"},
      {"tab is no blank", true, U"&", U"\t&", false, U""},
      {"line feed is no blank", true, U"&", U"\n&", false, U""},
      {"only blanks left", true, U"&", U"   ", false, U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = c.skipBlanks ? sptok(c.lit) : tok(c.lit);
    const auto readings = listed(p, c.text);
    if (!c.matches) {
      EXPECT_TRUE(readings.empty());
      continue;
    }
    ASSERT_EQ(readings.size(), 1U);
    EXPECT_EQ(ascii(readings[0].first), ascii(c.lit));
    EXPECT_EQ(ascii(readings[0].second), ascii(c.rest));
  }
}

TEST(ParserKit, SatReadsOneCharacterWithoutSkippingBlanks) {
  std::vector<char32_t> seen;
  // The predicate records each character it is shown, so the test can see that sat looks at
  // exactly one character, and at none on empty text.
  const auto anything = sat([&seen](char32_t c) {
    seen.push_back(c);
    return true;
  });
  EXPECT_TRUE(listed(anything, U"").empty());
  EXPECT_TRUE(seen.empty());
  const auto readings = listed(anything, U" x");
  ASSERT_EQ(readings.size(), 1U);
  // The leading space is the character read, because sat skips no blanks.
  EXPECT_EQ(readings[0].first, U' ');
  EXPECT_EQ(ascii(readings[0].second), "x");
  EXPECT_EQ(seen, std::vector<char32_t>{U' '});
  EXPECT_TRUE(listed(sat([](char32_t c) { return c == U'a'; }), U"b").empty());
}

TEST(ParserKit, OrelseGivesBothAlternativesInOrder) {
  const auto first = doo(tok(U"a"), [](Text) { return 1; });
  const auto second = doo(tok(U"a"), [](Text) { return 2; });
  const std::vector<std::pair<int, std::u32string>> expected = {{1, U"b"}, {2, U"b"}};
  // orelse gives all readings of its first parser, then all of the second; with faiL first, only
  // the second's remain.
  EXPECT_EQ(listed(orelse(first, second), U"ab"), expected);
  EXPECT_EQ(listed(orelse(faiL<int>(), second), U"ab"),
            (std::vector<std::pair<int, std::u32string>>{{2, U"b"}}));
}

TEST(ParserKit, SeqTriesTheNextReadingOfItsFirstParser) {
  // On "abcd" the "a" reading leaves "bcd", where tok("c") fails. seQ then moves on to the "ab"
  // reading, which leaves "cd", so there is one pair and its rest is "d".
  const auto aOrAb = orelse(tok(U"a"), tok(U"ab"));
  const auto readings = allReadings(seQ(aOrAb, tok(U"c")), U"abcd");
  ASSERT_EQ(readings.size(), 1U);
  EXPECT_EQ(ascii(readings[0].value.first), "ab");
  EXPECT_EQ(ascii(readings[0].value.second), "c");
  EXPECT_EQ(ascii(readings[0].rest), "d");
}

TEST(ParserKit, SeqGroupsReadingsByTheFirstParser) {
  const auto oneOrTwo = yielding<int>({{1, U"x"}, {2, U"x"}});
  const auto tenOrTwenty = yielding<int>({{10, U"y"}, {20, U"z"}});
  std::vector<std::pair<int, int>> pairs;
  // The second parser runs once per reading of the first, so the pairs group by the first value: 1
  // with 10 and 20, then 2 with each.
  for (const auto& reading : allReadings(seQ(oneOrTwo, tenOrTwenty), U"t")) pairs.push_back(reading.value);
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 10}, {1, 20}, {2, 10}, {2, 20}}));
}

TEST(ParserKit, DooMapsEveryReadingInOrder) {
  const auto three = yielding<int>({{1, U"a"}, {2, U"b"}, {3, U"c"}});
  // doo maps only the value and keeps each reading's rest, e.g. (1, "a") becomes (2, "a").
  const auto doubled = doo(three, [](int n) { return 2 * n; });
  EXPECT_EQ(listed(doubled, U"t"),
            (std::vector<std::pair<int, std::u32string>>{{2, U"a"}, {4, U"b"}, {6, U"c"}}));
  EXPECT_TRUE(listed(doo(faiL<int>(), [](int n) { return n; }), U"t").empty());
}

TEST(ParserKit, OkayConsumesNothingAndFailHasNoReading) {
  // okay leaves its whole text as the rest, even when that text is empty.
  EXPECT_EQ(listed(okay(7), U""), (std::vector<std::pair<int, std::u32string>>{{7, U""}}));
  EXPECT_EQ(listed(okay(7), U"ab"), (std::vector<std::pair<int, std::u32string>>{{7, U"ab"}}));
  EXPECT_TRUE(listed(faiL<int>(), U"").empty());
  EXPECT_TRUE(listed(faiL<int>(), U"ab").empty());
}

using Runs = std::vector<std::pair<std::vector<int>, std::u32string>>;

struct RepeatCase {
  const char* name;
  Parser<std::vector<int>> parser;
  std::u32string text;
  Runs expected;
};

// On "12x", the run of two digits leaves "x", the run of one leaves "2x", and the empty run leaves
// all of the text; many1 drops only that last run. listOf never takes a separator without an
// element after it, so in "1,x" the comma stays in the rest.
TEST(ParserKit, RepetitionsListTheLongestRunFirst) {
  const auto comma = tok(U",");
  const std::vector<RepeatCase> cases = {
      {"many", many(digit), U"12x", {{{1, 2}, U"x"}, {{1}, U"2x"}, {{}, U"12x"}}},
      {"many on the empty text", many(digit), U"", {{{}, U""}}},
      {"many1", many1(digit), U"12x", {{{1, 2}, U"x"}, {{1}, U"2x"}}},
      {"many1 without a first element", many1(digit), U"x", {}},
      {"listOf", listOf(digit, comma), U"1,2x", {{{1, 2}, U"x"}, {{1}, U",2x"}, {{}, U"1,2x"}}},
      {"listOf leaves a trailing separator", listOf(digit, comma), U"1,x", {{{1}, U",x"}, {{}, U"1,x"}}},
      {"listOf of nothing", listOf(digit, comma), U"x", {{{}, U"x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listed(c.parser, c.text), c.expected);
  }
}

TEST(ParserKit, RepetitionsEndWhenTheElementConsumesNothing) {
  // Element readings that consume nothing are not repeated; those that
  // consume are.
  EXPECT_EQ(listed(many(okay(0)), U"12"), (Runs{{{}, U"12"}}));
  EXPECT_EQ(listed(many1(okay(0)), U"12"), Runs{});
  // On "1", okay's reading consumes nothing and is not repeated, while digit's reading is taken.
  // This gives the run {1} and then the empty run.
  EXPECT_EQ(listed(many(orelse(okay(0), digit)), U"1"), (Runs{{{1}, U""}, {{}, U"1"}}));
  // The first element of listOf is kept even though it consumes nothing. Only the separator and
  // element after it, which also consume nothing, are not repeated.
  EXPECT_EQ(listed(listOf(okay(5), tok(U"")), U"ab"), (Runs{{{5}, U"ab"}, {{}, U"ab"}}));
}

TEST(ParserKit, ManyListsEveryRunOfAnAmbiguousElement) {
  // One or two digits at a time: the runs follow the element's order.
  const auto oneOrTwo = orelse(doo(seQ(digit, digit), [](std::pair<int, int> d) { return 10 * d.first + d.second; }),
                               digit);
  // The element tries two digits before one, so the runs starting with 12 come first ({12,3}, then
  // {12}). The runs starting with 1 follow, and their tail on "23" again lists 23 before 2
  // ({1,23}, {1,2,3}, {1,2}, {1}); the empty run comes last.
  EXPECT_EQ(listed(many(oneOrTwo), U"123"),
            (Runs{{{12, 3}, U""}, {{12}, U"3"}, {{1, 23}, U""}, {{1, 2, 3}, U""}, {{1, 2}, U"3"}, {{1}, U"23"}, {{}, U"123"}}));
}

TEST(ParserKit, JustKeepsReadingsThatLeaveOnlyBlanks) {
  // The second reading's rest holds a tab, which just does not count as a blank, so that reading
  // is dropped; the readings it keeps get an empty rest.
  const auto three = yielding<int>({{1, U"  "}, {2, U" \t"}, {3, U""}});
  EXPECT_EQ(listed(just(three), U"t"), (std::vector<std::pair<int, std::u32string>>{{1, U""}, {3, U""}}));
  EXPECT_TRUE(listed(just(faiL<int>()), U"").empty());
}

TEST(ParserKit, ReadingsAreComputedOnlyWhenAskedFor) {
  int runs = 0;
  // Counts how often this parser is run; it always succeeds once and consumes nothing.
  const auto counted = Parser<int>([&runs](Text text) {
    ++runs;
    return Readings<int>(Reading<int>{0, text});
  });
  const auto a = doo(tok(U"a"), [](Text) { return 1; });

  // The first reading of orelse never runs the second alternative.
  EXPECT_EQ(firstReading(orelse(a, counted), U"a")->value, 1);
  EXPECT_EQ(runs, 0);
  // It runs once the first alternative is used up.
  EXPECT_EQ(allReadings(orelse(a, counted), U"a").size(), 2U);
  EXPECT_EQ(runs, 1);

  // seQ runs its second parser only on the readings of the first that are used.
  runs = 0;
  const auto twoWays = seQ(orelse(a, a), counted);
  // Calling the parser builds the readings without running counted. Each call of next that yields
  // a pair runs counted for one reading of the first parser.
  auto readings = twoWays(U"a");
  EXPECT_EQ(runs, 0);
  ASSERT_TRUE(readings.next());
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(readings.next());
  EXPECT_EQ(runs, 2);
  // After both readings the cursor reports the end, and asking again past the end still reports
  // it.
  EXPECT_FALSE(readings.next());
  EXPECT_FALSE(readings.next());
}

TEST(ParserKit, SpDropsLeadingBlanksOnly) {
  // tok("") consumes nothing, so the rest shows exactly what sp dropped: the two spaces, but not
  // the tab.
  const auto readings = listed(sp(tok(U"")), U"  \t x");
  ASSERT_EQ(readings.size(), 1U);
  EXPECT_EQ(ascii(readings[0].second), "\t x");
  // Text of only spaces is consumed whole before the inner parser runs.
  EXPECT_EQ(listed(sp(okay(1)), U"   "), (std::vector<std::pair<int, std::u32string>>{{1, U""}}));
}

}  // namespace
}  // namespace kelm::parse
