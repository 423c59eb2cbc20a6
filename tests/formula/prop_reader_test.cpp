/*
 * Reads formulas back from the constructor notation, as in Not (Var 'p') or a `U` b, starting at a
 * given precedence level. Each case lists every reading in order, shortest first, with the text
 * left after it, and readPrec and readsPrec must agree on all of them. An application with
 * arguments needs parentheses above level 10, and the infix `U` reads only up to level 9. A `U`
 * may not have an unparenthesised `U` on either side. Levels above 11 take only a parenthesised
 * formula. Character literals, deep nesting and bracketed lists are checked after that.
 */
#include "formula/prop_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/text.hpp"
#include "formula_test_support.hpp"

namespace kelm {
namespace {

const Prop p = Var(U'p');
const Prop q = Var(U'q');


struct Expected {
  Prop formula;
  std::u32string rest;
};

struct ReadCase {
  std::u32string text;
  // The level the reading starts at; the cases go from below 0 to above 11.
  int level;
  std::vector<Expected> readings;  // in order
};

// Compares reading by reading, the value with same and the rest as UTF-8; a failing value prints
// both formulas with show.
void expectReadings(const std::vector<parse::Reading<Prop>>& got, const std::vector<Expected>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(got[i].value.same(expected[i].formula))
        << "reading " << i << ": " << show(got[i].value) << ", expected " << show(expected[i].formula);
    EXPECT_EQ(utf8(got[i].rest), utf8(expected[i].rest)) << "reading " << i;
  }
}

TEST(ConstructorNotation, ReadingsShortestFirst) {
  // The argument of a constructor is read where an application needs parentheses, so "Not Not
  // PTrue" has no reading. Leading blanks, tab and line feed included, are skipped, while blanks
  // after the formula stay in the rest, e.g. " Not\tPTrue  " leaves two spaces. Blanks may sit
  // inside the backquotes of `U`, but the letter must be a capital.
  const std::vector<ReadCase> cases = {
      {U"PTrue", 0, {{PTrue, U""}}},
      {U"PTrue", 11, {{PTrue, U""}}},
      {U"Var 'p'", 0, {{p, U""}}},
      {U"Var 'p'", 11, {}},
      {U"(Var 'p')", 11, {{p, U""}}},
      {U"Var ('p')", 0, {{p, U""}}},
      {U"Var (('p'))", 0, {{p, U""}}},
      {U"Var p", 0, {}},
      {U"Var '1'", 0, {{Var(U'1'), U""}}},
      {U"Var '\u2227'", 0, {{Var(U'\u2227'), U""}}},
      {U"Not PTrue", 0, {{Not(PTrue), U""}}},
      {U"Not Not PTrue", 0, {}},
      {U"Not (Not PTrue)", 0, {{Not(Not(PTrue)), U""}}},
      {U"NotPTrue", 0, {}},
      {U"Not(PTrue)", 0, {{Not(PTrue), U""}}},
      {U"Implies (Var 'p') PFalse", 0, {{Implies(p, PFalse), U""}}},
      {U"And (Var 'p') (Not PFalse)", 0, {{And(p, Not(PFalse)), U""}}},
      {U"Or PTrue PFalse", 10, {{Or(PTrue, PFalse), U""}}},
      {U"IFF PTrue PFalse", 11, {}},
      {U"Always (Eventually (Next PTrue))", 0, {{Always(Eventually(Next(PTrue))), U""}}},
      {U"Var 'p' `U` Var 'q'", 0, {{p, U" `U` Var 'q'"}, {U(p, q), U""}}},
      {U"Var 'p' `U` Var 'q'", 10, {{p, U" `U` Var 'q'"}}},
      {U"Var 'p' `U` Var 'q'", 9, {{p, U" `U` Var 'q'"}, {U(p, q), U""}}},
      {U"Next PTrue `U` PFalse", 0, {{Next(PTrue), U" `U` PFalse"}, {U(Next(PTrue), PFalse), U""}}},
      {U"Next (PTrue `U` PFalse)", 0, {{Next(U(PTrue, PFalse)), U""}}},
      {U"PTrue `U` PFalse `U` PTrue", 0, {{PTrue, U" `U` PFalse `U` PTrue"}, {U(PTrue, PFalse), U" `U` PTrue"}}},
      {U"(PTrue `U` PFalse) `U` PTrue",
       0,
       {{U(PTrue, PFalse), U" `U` PTrue"}, {U(U(PTrue, PFalse), PTrue), U""}}},
      {U"PTrue `U` (PFalse `U` PTrue)", 0, {{PTrue, U" `U` (PFalse `U` PTrue)"}, {U(PTrue, U(PFalse, PTrue)), U""}}},
      {U"PTrue ` U ` PFalse", 0, {{PTrue, U" ` U ` PFalse"}, {U(PTrue, PFalse), U""}}},
      {U"PTrue `u` PFalse", 0, {{PTrue, U" `u` PFalse"}}},
      {U"((PFalse))", 0, {{PFalse, U""}}},
      {U"", 0, {}},
      {U"True", 0, {}},
      {U"p", 0, {}},
      {U"\u00AC( p )", 0, {}},
      {U" Not\tPTrue  ", 0, {{Not(PTrue), U"  "}}},
      {U"\nPFalse\r\n", 0, {{PFalse, U"\r\n"}}},
      {U"PTrue)", 0, {{PTrue, U")"}}},
      {U"Var 'p'", -3, {{p, U""}}},
      {U"Var 'p'", 12, {}},
      {U"(Var 'p')", 40, {{p, U""}}},
  };
  for (const auto& c : cases) {
    // Prints the failing text and level, since every case runs in one loop.
    SCOPED_TRACE(testing::Message() << '"' << utf8(c.text) << "\" at level " << c.level);
    expectReadings(readPrec(c.level, c.text), c.readings);
    // Both entry points must give the same readings in the same order.
    expectReadings(readsPrec(c.level, c.text), c.readings);
  }
}

TEST(ConstructorNotation, CharacterLiteralsAndTheirEscapes) {
  // The decimal, hex and octal escapes here all name the same letter. A double quote reads with or
  // without a backslash, and \0 gives the zero character.
  const std::vector<std::pair<std::u32string, char32_t>> letters = {
      {U"'\\n'", U'\n'},  {U"'\\t'", U'\t'},     {U"'\\\\'", U'\\'},     {U"'\\''", U'\''},
      {U"'\\\"'", U'"'},  {U"'\"'", U'"'},       {U"'\\65'", U'A'},      {U"'\\x41'", U'A'},
      {U"'\\o101'", U'A'}, {U"'\\x10FFFF'", U'\U0010FFFF'}, {U"' '", U' '}, {U"'\\0'", U'\0'},
  };
  for (const auto& [literal, letter] : letters) {
    SCOPED_TRACE(utf8(literal));
    expectReadings(readPrec(0, U"Var " + literal), {{Var(letter), U""}});
  }
  // Rejected literals: an unescaped quote, an empty or two-letter literal, an unknown escape, a
  // hex value past U+10FFFF, a hex escape with no digits and an unclosed quote.
  for (const std::u32string literal : {U"'''", U"''", U"'pq'", U"'\\q'", U"'\\x110000'", U"'\\x'", U"'p", U"'"}) {
    SCOPED_TRACE(utf8(literal));
    EXPECT_TRUE(readPrec(0, U"Var " + literal).empty());
  }
}

TEST(ConstructorNotation, DeepParenthesesAreReadInOnePass) {
  // Every parenthesis can be read two ways; the reader must not try every
  // combination of them.
  const std::size_t depth = 300;
  // 300 opening parentheses, the formula and 300 closing ones; only the reading of the whole text
  // is expected.
  const std::u32string text = std::u32string(depth, U'(') + U"PTrue `U` PFalse" + std::u32string(depth, U')');
  expectReadings(readPrec(0, text), {{U(PTrue, PFalse), U""}});
}

struct ListCase {
  std::u32string text;
  // Each reading is a list of formulas together with the rest after the closing bracket.
  std::vector<std::pair<std::vector<Prop>, std::u32string>> readings;
};

TEST(ConstructorNotation, Lists) {
  // A trailing comma, or two formulas with no comma between them, gives no reading. A bare formula
  // is no list, and a list may sit inside parentheses.
  const std::vector<ListCase> cases = {
      {U"[PTrue, Not PFalse]", {{{PTrue, Not(PFalse)}, U""}}},
      {U"[]", {{{}, U""}}},
      {U"[ ] x", {{{}, U" x"}}},
      {U"[PTrue,]", {}},
      {U"[PTrue `U` PFalse, Var 'p']", {{{U(PTrue, PFalse), p}, U""}}},
      {U"([PTrue])", {{{PTrue}, U""}}},
      {U"(([]))", {{{}, U""}}},
      {U"[(PTrue)]", {{{PTrue}, U""}}},
      {U"[PTrue PFalse]", {}},
      {U"PTrue", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    // readList and readListPrec at level 11 must give the same readings, so the high level does
    // not stop a bracketed list.
    for (const auto& got : {readList(c.text), readListPrec(11, c.text)}) {
      ASSERT_EQ(got.size(), c.readings.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        const auto& [formulas, rest] = c.readings[i];
        ASSERT_EQ(got[i].value.size(), formulas.size());
        for (std::size_t j = 0; j < formulas.size(); ++j) EXPECT_TRUE(got[i].value[j].same(formulas[j]));
        EXPECT_EQ(utf8(got[i].rest), utf8(rest));
      }
    }
  }
}

}  // namespace
}  // namespace kelm
