/*
 * Reads formulas and lists of formulas in constructor notation and returns every reading, not just
 * one. `lexAt` turns the text at a position into one token, skipping white space before it.
 * `ConstructorReader` tries each rule at a position and level, collecting every (formula, end)
 * pair and keeping formula results per clamped level and position. The public functions build a
 * new reader for each text and turn each end into the text left over.
 */
#include "formula/prop_reader.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace kelm {

using parse::Reading;
using parse::Text;

namespace {

// `End` carries empty text and no character; its end is the input's size.
enum class TokenKind { Identifier, Punctuation, Character, Other, End };

struct Token {
  TokenKind kind;
  Text text;             // the characters of the token
  char32_t character;    // the value of a character literal
  std::size_t end;       // the position after the token
};

// The range from tab through carriage return covers tab, line feed, vertical tab, form feed and
// carriage return.
bool isWhiteSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }
bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isIdentifierCharacter(char32_t c) {
  return isAsciiLetter(c) || isDigit(c) || c == U'_' || c == U'\'';
}

// The value of a digit in the base, or the base itself when c is none.
std::uint32_t digitValue(char32_t c, std::uint32_t base) {
  // Starting at `base` marks "not a digit". For example, 'f' in base 10 gives 15, which is not
  // below 10, so 10 is returned; 'a' in base 16 gives 10.
  std::uint32_t value = base;
  if (isDigit(c)) value = c - U'0';
  if (c >= U'a' && c <= U'f') value = c - U'a' + 10;
  if (c >= U'A' && c <= U'F') value = c - U'A' + 10;
  return value < base ? value : base;
}

constexpr char32_t kLargestCodePoint = 0x10FFFF;

// The escape after a backslash at `pos`: the character it stands for and the
// position after it.
std::optional<std::pair<char32_t, std::size_t>> escapeAt(Text input, std::size_t pos) {
  // A backslash as the last character has no escape.
  if (pos >= input.size()) return std::nullopt;
  static constexpr std::array<std::pair<char32_t, char32_t>, 10> kNamed{{
      {U'a', U'\a'}, {U'b', U'\b'}, {U'f', U'\f'}, {U'n', U'\n'}, {U'r', U'\r'},
      {U't', U'\t'}, {U'v', U'\v'}, {U'\\', U'\\'}, {U'\'', U'\''}, {U'"', U'"'},
  }};
  for (const auto& [name, value] : kNamed) {
    if (input[pos] == name) return std::pair{value, pos + 1};
  }
  // Without an "x" or "o" the digits are decimal and start at `pos`; with one, they start after
  // it.
  std::uint32_t base = 10;
  std::size_t start = pos;
  if (input[pos] == U'x' || input[pos] == U'o') {
    base = input[pos] == U'x' ? 16 : 8;
    start = pos + 1;
  }
  std::uint32_t code = 0;
  std::size_t end = start;
  for (; end < input.size() && digitValue(input[end], base) < base; ++end) {
    code = code * base + digitValue(input[end], base);
    // The check runs after each digit, so `code` stays at or below U+10FFFF before the next
    // multiply and cannot overflow. For example, \x110000 fails at its sixth digit.
    if (code > kLargestCodePoint) return std::nullopt;
  }
  // A prefix with no digits, as in "\x'", is no escape. For example, \x41 gives 'A' and ends three
  // places after `pos`.
  if (end == start) return std::nullopt;
  return std::pair{static_cast<char32_t>(code), end};
}

// The character literal that starts at `pos` (with its opening quote).
std::optional<std::pair<char32_t, std::size_t>> characterLiteralAt(Text input, std::size_t pos) {
  // Rejects an empty literal "''" and a quote at the end of the input.
  if (pos + 1 >= input.size() || input[pos + 1] == U'\'') return std::nullopt;
  std::optional<std::pair<char32_t, std::size_t>> inside =
      input[pos + 1] == U'\\' ? escapeAt(input, pos + 2) : std::pair{input[pos + 1], pos + 2};
  // The closing quote must follow the character or escape at once.
  if (!inside || inside->second >= input.size() || input[inside->second] != U'\'') return std::nullopt;
  return std::pair{inside->first, inside->second + 1};
}

// The token after the white space at `pos`.
Token lexAt(Text input, std::size_t pos) {
  while (pos < input.size() && isWhiteSpace(input[pos])) ++pos;
  if (pos == input.size()) return {TokenKind::End, {}, 0, pos};
  const char32_t c = input[pos];
  // Keywords such as "PTrue" or "And" are ordinary identifiers, matched later by their text.
  if (isAsciiLetter(c)) {
    std::size_t end = pos + 1;
    while (end < input.size() && isIdentifierCharacter(input[end])) ++end;
    return {TokenKind::Identifier, input.substr(pos, end - pos), 0, end};
  }
  if (Text(U"()[],`").find(c) != Text::npos) return {TokenKind::Punctuation, input.substr(pos, 1), 0, pos + 1};
  // A quote that starts no valid literal falls through and becomes an `Other` token of one
  // character.
  if (c == U'\'') {
    if (const auto literal = characterLiteralAt(input, pos)) {
      return {TokenKind::Character, input.substr(pos, literal->second - pos), literal->first, literal->second};
    }
  }
  return {TokenKind::Other, input.substr(pos, 1), 0, pos + 1};
}

bool isPunctuation(const Token& token, char32_t c) {
  return token.kind == TokenKind::Punctuation && token.text.front() == c;
}

struct OneOperand {
  Text name;
  Prop (*make)(Prop);
};
constexpr std::array<OneOperand, 4> kOneOperand{{
    {U"Not", Not}, {U"Always", Always}, {U"Eventually", Eventually}, {U"Next", Next}}};

struct TwoOperands {
  Text name;
  Prop (*make)(Prop, Prop);
};
constexpr std::array<TwoOperands, 4> kTwoOperands{{
    {U"And", And}, {U"Or", Or}, {U"Implies", Implies}, {U"IFF", IFF}}};

// Below `kUntilLevel` every level accepts the same rules, which is why `formulas` clamps its key.
constexpr int kPrefixLevel = 10;   // the prefix variants are read at this level or below
constexpr int kOperandLevel = 11;  // their operands are read at this level
constexpr int kUntilLevel = 9;     // the until is read at this level or below
constexpr int kUntilOperandLevel = 10;  // and its operands at this level

struct Ending {
  Prop formula;
  std::size_t end;
};

struct ListEnding {
  std::vector<Prop> formulas;
  std::size_t end;
};

// The readings of one text. Readings at a level and position are computed
// once and kept: without that, every parenthesis would be read both by the
// parenthesis rule and as the left operand of an until, which takes time
// exponential in the depth of the parentheses.
class ConstructorReader {
 public:
  explicit ConstructorReader(Text input) : input_(input) {}

  // The readings at `pos`, the one that ends first first.
  const std::vector<Ending>& formulas(int level, std::size_t pos) {
    // Levels up to the until's accept the same alternatives.
    const std::pair key{std::clamp(level, kUntilLevel, kOperandLevel), pos};
    // Levels 0 and 5 both key as (9, pos), so they share one entry.
    if (const auto known = memo_.find(key); known != memo_.end()) return known->second;
    // The recursive computation may insert other entries first. `std::map` never moves its values,
    // so references returned earlier stay valid while callers loop over them.
    return memo_.emplace(key, computeFormulas(key.first, pos)).first->second;
  }

  // Not memoised: "[]" gives the empty list, and parentheses around a list are read recursively.
  std::vector<ListEnding> lists(std::size_t pos) {
    std::vector<ListEnding> found;
    const Token first = lexAt(input_, pos);
    if (isPunctuation(first, U'[')) {
      const Token next = lexAt(input_, first.end);
      if (isPunctuation(next, U']')) found.push_back({{}, next.end});
      // Each element is read at level 0, so it may be an unparenthesised prefix formula or until.
      for (const auto& element : formulas(0, first.end)) listTail({element.formula}, element.end, found);
    }
    if (isPunctuation(first, U'(')) {
      for (auto& inner : lists(first.end)) {
        const Token close = lexAt(input_, inner.end);
        if (isPunctuation(close, U')')) found.push_back({std::move(inner.formulas), close.end});
      }
    }
    byEnd(found);
    return found;
  }

 private:
  std::vector<Ending> computeFormulas(int level, std::size_t pos) {
    std::vector<Ending> found;
    const Token first = lexAt(input_, pos);
    if (first.kind == TokenKind::Identifier) {
      // The constants are accepted at every level, including operand level 11.
      if (first.text == U"PTrue") found.push_back({PTrue, first.end});
      if (first.text == U"PFalse") found.push_back({PFalse, first.end});
      if (level <= kPrefixLevel) prefixFormulas(first, found);
    }
    // Both operands are read at level 10, so an until never chains without parentheses. "Var 'p'
    // `U` PTrue" reads as one until; "a `U` b `U` c" has no full reading.
    if (level <= kUntilLevel) {
      for (const auto& left : formulas(kUntilOperandLevel, pos)) {
        const auto afterSign = untilSignEnd(left.end);
        if (!afterSign) continue;
        for (const auto& right : formulas(kUntilOperandLevel, *afterSign)) {
          found.push_back({U(left.formula, right.formula), right.end});
        }
      }
    }
    // Inside parentheses the level starts again at 0.
    if (isPunctuation(first, U'(')) {
      for (const auto& inner : formulas(0, first.end)) {
        const Token close = lexAt(input_, inner.end);
        if (isPunctuation(close, U')')) found.push_back({inner.formula, close.end});
      }
    }
    byEnd(found);
    return found;
  }

  void prefixFormulas(const Token& name, std::vector<Ending>& found) {
    if (name.text == U"Var") {
      if (const auto letter = letterAt(name.end)) found.push_back({Var(letter->first), letter->second});
    }
    for (const auto& variant : kOneOperand) {
      if (name.text != variant.name) continue;
      // Operands are read at level 11, so only constants and parenthesised formulas qualify. "Not
      // Var 'p'" has no reading, but "Not (Var 'p')" has one.
      for (const auto& operand : formulas(kOperandLevel, name.end)) {
        found.push_back({variant.make(operand.formula), operand.end});
      }
    }
    for (const auto& variant : kTwoOperands) {
      if (name.text != variant.name) continue;
      for (const auto& left : formulas(kOperandLevel, name.end)) {
        for (const auto& right : formulas(kOperandLevel, left.end)) {
          found.push_back({variant.make(left.formula, right.formula), right.end});
        }
      }
    }
  }

  // The letter of a `Var`: a character literal, perhaps in parentheses.
  std::optional<std::pair<char32_t, std::size_t>> letterAt(std::size_t pos) const {
    const Token first = lexAt(input_, pos);
    if (first.kind == TokenKind::Character) return std::pair{first.character, first.end};
    if (!isPunctuation(first, U'(')) return std::nullopt;
    const auto inner = letterAt(first.end);
    if (!inner) return std::nullopt;
    const Token close = lexAt(input_, inner->second);
    if (!isPunctuation(close, U')')) return std::nullopt;
    return std::pair{inner->first, close.end};
  }

  // The position after "`", "U", "`" at `pos`.
  std::optional<std::size_t> untilSignEnd(std::size_t pos) const {
    const Token open = lexAt(input_, pos);
    if (!isPunctuation(open, U'`')) return std::nullopt;
    const Token name = lexAt(input_, open.end);
    if (name.kind != TokenKind::Identifier || name.text != U"U") return std::nullopt;
    const Token close = lexAt(input_, name.end);
    if (!isPunctuation(close, U'`')) return std::nullopt;
    return close.end;
  }

  void listTail(const std::vector<Prop>& elements, std::size_t pos, std::vector<ListEnding>& found) {
    const Token next = lexAt(input_, pos);
    // A "]" records the list read so far; a "," extends it with each reading of the next element,
    // each on its own copy.
    if (isPunctuation(next, U']')) found.push_back({elements, next.end});
    if (!isPunctuation(next, U',')) return;
    for (const auto& element : formulas(0, next.end)) {
      auto longer = elements;
      longer.push_back(element.formula);
      listTail(longer, element.end, found);
    }
  }

  template <class Found>
  static void byEnd(std::vector<Found>& found) {
    // The sort is stable, so readings with equal ends keep the order in which the rules produced
    // them.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.end < b.end; });
  }

  Text input_;
  std::map<std::pair<int, std::size_t>, std::vector<Ending>> memo_;
};

}  // namespace

std::vector<Reading<Prop>> readsPrec(int level, Text text) { return readPrec(level, text); }

std::vector<Reading<std::vector<Prop>>> readList(Text text) { return readListPrec(0, text); }

// The level is passed unclamped; `formulas` clamps it for the key.
std::vector<Reading<Prop>> readPrec(int level, Text text) {
  ConstructorReader reader(text);
  std::vector<Reading<Prop>> readings;
  // `ending.end` lies just after the last token, so the white space that follows stays in the text
  // left over.
  for (const auto& ending : reader.formulas(level, 0)) readings.push_back({ending.formula, text.substr(ending.end)});
  return readings;
}

// The level is ignored; lists always read their elements at level 0.
std::vector<Reading<std::vector<Prop>>> readListPrec(int /*level*/, Text text) {
  ConstructorReader reader(text);
  std::vector<Reading<std::vector<Prop>>> readings;
  for (auto& ending : reader.lists(0)) readings.push_back({std::move(ending.formulas), text.substr(ending.end)});
  return readings;
}

}  // namespace kelm
