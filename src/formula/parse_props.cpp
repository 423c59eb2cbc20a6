#include "formula/parse_props.hpp"

#include <algorithm>
#include <array>
#include <atomic>

namespace kelm {

using parse::Parser;
using parse::Text;

namespace {

// The operators in the order in which the grammar tries them, each with the
// constructor of its formula: the single source of both the token
// alternatives and the two `trans` mappings.
struct UnaryOperator {
  std::u32string_view token;
  Prop (*make)(Prop);
};
constexpr std::array<UnaryOperator, 4> kUnaryOperators{{
    {U"-", Not},
    {U"X", Next},
    {U"F", Eventually},
    {U"G", Always},
}};

struct InfixOperator {
  std::u32string_view token;
  Prop (*make)(Prop, Prop);
};
constexpr std::array<InfixOperator, 5> kInfixOperators{{
    {U"&", And},
    {U"|", Or},
    {U"->", Implies},
    {U"<->", IFF},
    {U"U", U},
}};

// The alternatives tried in the order given: `orelse` nested to the right,
// so the first alternative sits one level below the whole.
template <class R>
Parser<R> firstOf(std::vector<Parser<R>> alternatives) {
  Parser<R> parser = alternatives.back();
  for (auto it = alternatives.rbegin() + 1; it != alternatives.rend(); ++it) {
    parser = parse::orelse(*it, parser);
  }
  return parser;
}

std::atomic<std::size_t> nestingLimitInForce{kMaxNesting};

bool isVariableLetter(char32_t c) { return c >= U'a' && c <= U'z'; }

// The letters' formulas, made when first read, so that a letter costs one
// table look-up after that.
Prop letterFormula(char32_t letter) {
  thread_local std::array<const PropNode*, 26> made{};
  const PropNode*& node = made[letter - U'a'];
  if (node == nullptr) node = Var(letter).node();
  return Prop(node);
}

// What reading a production at a place of the line found: the formula's
// node, or null for no reading, and where the reading ends. Small enough
// to be returned in registers, which keeps the reader's frames small.
struct Found {
  const PropNode* formula;
  std::size_t end;
  explicit operator bool() const { return formula != nullptr; }
};
constexpr Found kNoReading{nullptr, 0};

// The tokens other than the operators, with their lengths known when
// compiling.
constexpr std::u32string_view kOpen = U"(";
constexpr std::u32string_view kClose = U")";
constexpr std::u32string_view kTrue = U"TRUE";
constexpr std::u32string_view kFalse = U"FALSE";

// Reads the productions by plain recursive descent. Each production has at
// most one reading of a text (its alternatives begin differently), so
// trying the alternatives in the grammar's order and keeping the first that
// succeeds gives exactly the production's readings; what the combinators
// would try after a success never succeeds and never opens a parenthesis.
// Every production is tried at most twice at a place of a line, so a line
// costs time linear in its length, and no memory besides its formula.
//
// The reader recurses once per parenthesis; past the nesting limit it
// stops with no reading and remembers why, which decides the whole line.
class Reader {
 public:
  Reader(Text text, std::size_t nestingLimit) : text_(text), nestingLimit_(nestingLimit) {}

  bool nestedTooDeeply() const { return nestedTooDeeply_; }

  // The first reading of a line, in the order of `lineProp`.
  Found line(std::size_t at) {
    at = skipBlanks(at);
    lineStart_ = at;
    if (const Found read = compound(at); read || nestedTooDeeply_) return read;
    // A compound formula that begins with "(" read this parenthesis first,
    // as its left operand at the same depth: its reading stands, and a line
    // that fails late is not read twice.
    const Found parenthesised = parenAtLineStart_ ? *parenAtLineStart_ : paren(at);
    if (parenthesised || nestedTooDeeply_) return parenthesised;
    if (const Found read = variable(at)) return read;
    return constant(at);
  }

  Found compound(std::size_t at) {
    at = skipBlanks(at);
    if (const Found read = unary(at); read || nestedTooDeeply_) return read;
    return binary(at);
  }

  Found unary(std::size_t at) {
    at = skipBlanks(at);
    if (at == text_.size()) return kNoReading;
    for (const auto& op : kUnaryOperators) {
      if (op.token.front() != text_[at]) continue;
      // The operators are single characters, so no other one can match.
      const Found read = operand(at + 1);
      return read ? Found{op.make(Prop(read.formula)).node(), read.end} : kNoReading;
    }
    return kNoReading;
  }

  Found binary(std::size_t at) {
    const Found left = operand(at);
    if (!left) return kNoReading;
    const std::size_t next = skipBlanks(left.end);
    for (const auto& op : kInfixOperators) {
      if (!text_.substr(next).starts_with(op.token)) continue;
      // No operator begins another, so no other one can match.
      const Found right = operand(next + op.token.size());
      return right ? Found{op.make(Prop(left.formula), Prop(right.formula)).node(), right.end} : kNoReading;
    }
    return kNoReading;
  }

  Found operand(std::size_t at) {
    at = skipBlanks(at);
    if (const Found read = paren(at); read || nestedTooDeeply_) return read;
    if (const Found read = parenthesisedAtom(at)) return read;
    if (const Found read = variable(at)) return read;
    return constant(at);
  }

  Found paren(std::size_t at) {
    const std::size_t inside = afterToken(at, kOpen);
    if (inside == kNoMatch) return kNoReading;
    if (depth_ == nestingLimit_) {
      nestedTooDeeply_ = true;
      return kNoReading;
    }
    ++depth_;
    const Found read = closed(compound(inside));
    --depth_;
    if (depth_ == 0 && at == lineStart_) parenAtLineStart_ = read;
    return read;
  }

  Found variable(std::size_t at) const {
    if (at == text_.size() || !isVariableLetter(text_[at])) return kNoReading;
    return {letterFormula(text_[at]).node(), at + 1};
  }

  Found constant(std::size_t at) const {
    if (const std::size_t end = afterToken(at, kTrue); end != kNoMatch) return {PTrue.node(), end};
    if (const std::size_t end = afterToken(at, kFalse); end != kNoMatch) return {PFalse.node(), end};
    return kNoReading;
  }

 private:
  static constexpr std::size_t kNoMatch = Text::npos;

  std::size_t skipBlanks(std::size_t at) const {
    while (at < text_.size() && text_[at] == U' ') ++at;
    return at;
  }

  // Where `token`, after blanks, ends, or kNoMatch.
  std::size_t afterToken(std::size_t at, std::u32string_view token) const {
    at = skipBlanks(at);
    return text_.substr(at).starts_with(token) ? at + token.size() : kNoMatch;
  }

  // The reading followed by ")", which then belongs to it.
  Found closed(Found read) const {
    if (!read) return kNoReading;
    const std::size_t end = afterToken(read.end, kClose);
    return end == kNoMatch ? kNoReading : Found{read.formula, end};
  }

  Found parenthesisedAtom(std::size_t at) const {
    const std::size_t inside = afterToken(at, kOpen);
    if (inside == kNoMatch) return kNoReading;
    if (const Found read = variable(inside)) return closed(read);
    return closed(constant(inside));
  }

  const Text text_;
  const std::size_t nestingLimit_;
  std::size_t depth_ = 0;  // parentheses open around the formula being read
  bool nestedTooDeeply_ = false;
  std::size_t lineStart_ = kNoMatch;          // where a line's formula begins
  std::optional<Found> parenAtLineStart_;  // the parenthesis there, once read
};

// A production as a parser of the kit: its one reading of the text, or none.
template <class Read>
Parser<Prop> production(Read read) {
  return Parser<Prop>([read](Text text) {
    Reader reader(text, nestingLimit());
    const Found found = read(reader);
    if (!found) return parse::Readings<Prop>();
    return parse::Readings<Prop>(parse::Reading<Prop>{Prop(found.formula), text.substr(found.end)});
  });
}

std::string problemText(std::size_t lineNumber, NoFormula why, std::size_t nestingLimit) {
  const std::string line = "line " + std::to_string(lineNumber);
  switch (why) {
    case NoFormula::NoReading:
      return line + " holds no formula";
    case NoFormula::NestedTooDeeply:
      return line + " holds a formula nested more than " + std::to_string(nestingLimit) +
             " parentheses deep";
  }
  return line + " holds no formula";
}

// Calls `take` with each line of the text, in order, as `propLines` cuts
// them.
template <class Take>
void forEachLine(Text text, Take take) {
  if (text.empty()) return;
  // A line starting after this position would lie in the ignored tail.
  const auto lastContent = text.find_last_not_of(U" \n\t");
  std::size_t start = 0;
  for (;;) {
    const auto feed = text.find(U'\n', start);
    if (feed == Text::npos) {
      take(text.substr(start));
      return;
    }
    take(text.substr(start, feed - start));
    start = feed + 1;
    if (lastContent == Text::npos || lastContent < start) return;
  }
}

}  // namespace

std::size_t nestingLimit() { return nestingLimitInForce.load(std::memory_order_relaxed); }

void limitNesting(std::size_t levels) {
  nestingLimitInForce.store(std::min(levels, kMaxNesting), std::memory_order_relaxed);
}

Prop trans(const std::pair<Text, Prop>& unary) {
  for (const auto& op : kUnaryOperators) {
    if (op.token == unary.first) return op.make(unary.second);
  }
  return unary.second;  // unreachable: the tokens come from kUnaryOperators
}

Prop trans(const std::pair<Prop, std::pair<Text, Prop>>& infix) {
  for (const auto& op : kInfixOperators) {
    if (op.token == infix.second.first) return op.make(infix.first, infix.second.second);
  }
  return infix.first;  // unreachable: the tokens come from kInfixOperators
}

const Parser<Prop>& compoundProp() {
  static const Parser<Prop> parser = production([](Reader& reader) { return reader.compound(0); });
  return parser;
}

const Parser<Prop>& unaryProp() {
  static const Parser<Prop> parser = production([](Reader& reader) { return reader.unary(0); });
  return parser;
}

const Parser<Prop>& binaryProp() {
  static const Parser<Prop> parser = production([](Reader& reader) { return reader.binary(0); });
  return parser;
}

const Parser<Prop>& operandProp() {
  static const Parser<Prop> parser = production([](Reader& reader) { return reader.operand(0); });
  return parser;
}

const Parser<Prop>& parenProp() {
  static const Parser<Prop> parser = production([](Reader& reader) { return reader.paren(0); });
  return parser;
}

const Parser<Prop>& varProp() {
  static const Parser<Prop> parser = production([](Reader& reader) { return reader.variable(0); });
  return parser;
}

const Parser<Prop>& constProp() {
  static const Parser<Prop> parser = production([](Reader& reader) { return reader.constant(0); });
  return parser;
}

std::vector<Text> propLines(Text text) {
  std::vector<Text> lines;
  forEachLine(text, [&](Text line) { lines.push_back(line); });
  return lines;
}

const Parser<Prop>& lineProp() {
  static const Parser<Prop> parser =
      parse::sp(firstOf<Prop>({compoundProp(), parenProp(), varProp(), constProp()}));
  return parser;
}

std::variant<Prop, NoFormula> parseLine(Text line) {
  // The first reading of `lineProp`, read without building the sequence.
  Reader reader(line, nestingLimit());
  const Found first = reader.line(0);
  // A line that went too deep is refused even when a shorter reading came
  // first: that reading would stand for a formula the reader could not see.
  if (reader.nestedTooDeeply()) return NoFormula::NestedTooDeeply;
  if (!first) return NoFormula::NoReading;
  return Prop(first.formula);
}

std::string LineFormula::problem() const {
  return formula ? std::string() : problemText(lineNumber, why, nestingLimit);
}

std::vector<LineFormula> parseProps(std::u32string_view text) {
  std::size_t count = 0;
  forEachLine(text, [&](Text) { ++count; });
  std::vector<LineFormula> read;
  read.reserve(count);
  const std::size_t limit = nestingLimit();
  forEachLine(text, [&](Text line) {
    const std::size_t lineNumber = read.size() + 1;
    const auto outcome = parseLine(line);
    if (const auto* formula = std::get_if<Prop>(&outcome)) {
      read.push_back({lineNumber, *formula, NoFormula::NoReading, limit});
    } else {
      read.push_back({lineNumber, std::nullopt, std::get<NoFormula>(outcome), limit});
    }
  });
  return read;
}

std::variant<std::vector<Prop>, ReadError> formulasOf(const std::vector<LineFormula>& lines) {
  std::vector<Prop> formulas;
  formulas.reserve(lines.size());
  for (const auto& line : lines) {
    if (!line.formula) return ReadError{line.problem()};
    formulas.push_back(*line.formula);
  }
  return formulas;
}

}  // namespace kelm
