// The reader of the constructor notation of formulas: a formula is written as
// the name of its variant followed by its operands, as in
// "And (Var 'p') (Not PFalse)"; the until variant stands between its
// operands as "`U`"; any formula may stand in parentheses.
//
// Levels: a formula standing alone is read at level 0. The constants are
// accepted at every level, the other prefix variants at level 10 or below
// (their operands are read at level 11), the until at level 9 or below (its
// operands at level 10); inside parentheses the level starts again at 0.
// Levels below 0 act as 0, levels above 11 as 11.
//
// Every reading is listed, the one that consumes the least text first, each
// with the text it leaves; white space after the last token stays in it.
//
// Tokens are taken as by a standard lexer, which skips white space before
// each: identifiers (an ASCII letter, then ASCII letters, digits, "_" and
// "'"), the punctuation "(", ")", "[", "]", "," and "`", and character
// literals. White space is blank, tab, line feed, vertical tab, form feed and
// carriage return. A character literal holds one character other than "'"
// and "\", or an escape: \a \b \f \n \r \t \v \\ \' \", or a code point in
// decimal (\65), hexadecimal (\x41) or octal (\o101), at most U+10FFFF.
#pragma once

#include <vector>

#include "formula/parse.hpp"
#include "formula/prop.hpp"

namespace kelm {

// The readings of a formula at the level: runs `readPrec`.
std::vector<parse::Reading<Prop>> readsPrec(int level, parse::Text text);
// The readings of a list of formulas: runs `readListPrec` at level 0.
std::vector<parse::Reading<std::vector<Prop>>> readList(parse::Text text);
// The readings of a formula in constructor notation at the level.
std::vector<parse::Reading<Prop>> readPrec(int level, parse::Text text);
// The readings of "[", then "]" or formulas read at level 0 separated by ","
// and closed by "]", the whole optionally in parentheses. The level has no
// effect.
std::vector<parse::Reading<std::vector<Prop>>> readListPrec(int level, parse::Text text);

}  // namespace kelm
