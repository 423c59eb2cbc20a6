// The formula grammar and the reader of the input text.
//
// The grammar reads one formula of the input syntax from the front of a text.
// It has no precedence and no associativity: an operand is an atom (a
// lowercase letter, "TRUE" or "FALSE"), an atom in parentheses, or a unary or
// infix formula in parentheses. Each production is a parser of the kit,
// built once and shared; the order of the alternatives decides which reading
// comes first, and the line reader takes only the first reading of a line.
//
// Reading recurses once per level of parentheses, and so does all later
// work on a formula; a line whose reading goes deeper than the nesting limit
// in force gets no formula instead of exhausting the stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formula/parse.hpp"
#include "formula/prop.hpp"

namespace kelm {

// The most parentheses that reading a line may have open at once when the
// stack allows it. Operands that are not atoms stand in parentheses, so a
// formula with this many operators nested inside each other needs no more
// (one more only when the whole line and its innermost atom are
// parenthesised, as in "(-(-(p)))").
inline constexpr std::size_t kMaxNesting = 100'000;

// The nesting limit in force: `kMaxNesting` unless lowered. The program
// lowers it once, before reading, to what the stack it runs on can hold.
std::size_t nestingLimit();
void limitNesting(std::size_t levels);  // at most kMaxNesting

// The productions. Each yields at most one reading of a text.
// A unary formula or an infix formula, after the leading blanks.
const parse::Parser<Prop>& compoundProp();
// "-", "X", "F" or "G", then an operand.
const parse::Parser<Prop>& unaryProp();
// An operand, "&", "|", "->", "<->" or "U", then an operand.
const parse::Parser<Prop>& binaryProp();
// After the leading blanks: a parenthesised compound formula, an atom in
// parentheses, a variable or a constant.
const parse::Parser<Prop>& operandProp();
// "(", a unary or infix formula, ")".
const parse::Parser<Prop>& parenProp();
// One letter from a to z, with no blank skipped.
const parse::Parser<Prop>& varProp();
// "TRUE" or "FALSE".
const parse::Parser<Prop>& constProp();

// The unary mapping: (operator token, operand) to its formula.
Prop trans(const std::pair<parse::Text, Prop>& unary);
// The infix mapping: (left, (operator token, right)) to its formula.
Prop trans(const std::pair<Prop, std::pair<parse::Text, Prop>>& infix);

// The lines of the input text, in order, cut at line feeds. A final line
// feed and the lines at the end that hold only blanks and tabs are dropped,
// except the first line, which is always kept.
std::vector<parse::Text> propLines(parse::Text text);

// The readings of one line: after its blanks, a compound formula, a
// parenthesised one, a variable or a constant, in this order.
const parse::Parser<Prop>& lineProp();

// Why a line holds no formula.
enum class NoFormula {
  NoReading,        // the grammar has no reading of it
  NestedTooDeeply,  // reading it went past `nestingLimit()` parentheses
};

// The formula of one line: the value of the first reading of `lineProp`;
// whatever follows it on the line is ignored.
std::variant<Prop, NoFormula> parseLine(parse::Text line);

struct LineFormula {            // one entry per line that propLines yields, in order
  std::size_t lineNumber;       // 1-based line number in the input
  std::optional<Prop> formula;  // none: the line holds no formula
  NoFormula why;                // and why it holds none
  std::size_t nestingLimit;     // the nesting limit in force when it was read

  // The error text for a line without a formula, naming the line; empty
  // for a line with one.
  std::string problem() const;
};

// Reads every line of the whole input text. Never fails: a line without a
// formula is recorded, and takes effect only when the formulas are read.
std::vector<LineFormula> parseProps(std::u32string_view text);

struct ReadError {
  std::string message;
};

// The formulas of the lines in line order, or the error of the first line
// without one.
std::variant<std::vector<Prop>, ReadError> formulasOf(const std::vector<LineFormula>& lines);

}  // namespace kelm
