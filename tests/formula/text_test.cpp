/*
 * Checks the text form of formulas: `show` writes constants and letters bare and wraps every
 * compound operand in "( " and " )", spacing only the U operator. `showaux` applies that
 * bracketing to a whole formula. `showList` and `showsPrec` build on that text and append a tail
 * string. Letters are written as UTF-8, and a letter that is not a Unicode scalar value prints as
 * the replacement character.
 */
#include "formula/text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "formula_test_support.hpp"

namespace kelm {
namespace {

const Prop p = Var('p');
const Prop q = Var('q');
const Prop r = Var('r');

struct TextCase {
  Prop formula;
  const char* text;
};

TEST(Text, Show) {
  const TextCase cases[] = {
      {PTrue, "True"},
      {PFalse, "False"},
      {p, "p"},
      {Not(And(p, q)), "¬( p∧q )"},
      {U(p, Not(q)), "p U ( ¬q )"},
      {Always(Eventually(p)), "◻( ◇p )"},
      {Not(Not(p)), "¬( ¬p )"},
      {And(PTrue, p), "True∧p"},
      {U(PFalse, q), "False U q"},
      {Implies(And(p, q), Or(r, PFalse)), "( p∧q )→( r∨False )"},
      {U(U(p, q), r), "( p U q ) U r"},
      {IFF(p, Not(Next(q))), "p↔( ¬( ○q ) )"},
      {Next(p), "○p"},
      {Always(PTrue), "◻True"},
      {Eventually(PFalse), "◇False"},
      {Not(PTrue), "¬True"},
      {And(p, Not(q)), "p∧( ¬q )"},
      {Or(Next(p), Always(q)), "( ○p )∨( ◻q )"},
      {Not(U(p, q)), "¬( p U q )"},
      {Var(U'\u00E9'), "é"},
      {Var(U'\U0001F600'), "😀"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(c.formula), c.text);
}

// This matches how `show` writes an operand: a constant or variable is unchanged, while anything
// compound gains one pair of spaced parentheses, even a unary operator over a constant.
TEST(Text, OperandsAreBareExactlyWhenConstantOrVariable) {
  const TextCase cases[] = {
      {PTrue, "True"},
      {PFalse, "False"},
      {p, "p"},
      {Not(p), "( ¬p )"},
      {And(p, q), "( p∧q )"},
      {U(p, q), "( p U q )"},
      {Next(PTrue), "( ○True )"},
  };
  for (const auto& c : cases) EXPECT_EQ(showaux(c.formula), c.text);
}

TEST(Text, OperatorCharacters) {
  EXPECT_EQ(not_chr, "¬");
  EXPECT_EQ(and_chr, "∧");
  EXPECT_EQ(or_chr, "∨");
  EXPECT_EQ(implies_chr, "→");
  EXPECT_EQ(iff_chr, "↔");
  EXPECT_EQ(always_chr, "◻");
  EXPECT_EQ(eventually_chr, "◇");
  EXPECT_EQ(next_chr, "○");
}

TEST(Text, ShowListAndShowsPrec) {
  EXPECT_EQ(showList({PTrue, p, And(p, q)}, ""), "[True,p,p∧q]");
  EXPECT_EQ(showList({}, ""), "[]");
  EXPECT_EQ(showList({Not(p)}, " tail"), "[¬p] tail");
  // The precedence level makes no difference for these four levels, a negative one included; the
  // tail follows the formula with no separator.
  for (const int level : {0, 6, 11, -3}) EXPECT_EQ(showsPrec(level, Not(p), "!"), "¬p!") << level;
}

TEST(Text, LettersThatAreNoCharacterPrintAsTheReplacementCharacter) {
  // Encoding a surrogate or a number past U+10FFFF would write bytes that no
  // reader can decode.
  EXPECT_EQ(show(Var(char32_t{0xD800})), "\uFFFD");
  // 0x110000 is one past the largest code point and 0x10FFFF is the largest itself, so both sides
  // of the limit are checked.
  EXPECT_EQ(show(Var(char32_t{0x110000})), "\uFFFD");
  EXPECT_EQ(show(Var(char32_t{0xFFFFFFFF})), "\uFFFD");
  EXPECT_EQ(show(Var(char32_t{0x10FFFF})), "\U0010FFFF");
}

}  // namespace
}  // namespace kelm
