#include "formula/parse_props.hpp"

#include <array>
#include <memory>

namespace kelm {

using parse::Parser;
using parse::Readings;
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

template <class Operators>
Parser<Text> operatorToken(const Operators& operators) {
  std::vector<Parser<Text>> tokens;
  for (const auto& op : operators) tokens.push_back(parse::sptok(std::u32string(op.token)));
  return firstOf(std::move(tokens));
}

// How many parentheses are open around the formula being read, while a line
// is read. Every recursion of the grammar passes through "(" of `parenProp`,
// so this count bounds the stack. The readings inside a parenthesis are asked
// for only from within the readings around it, so counting the levels whose
// readings are being computed gives the depth of the one at hand; it depends
// only on the text before it, so every alternative sees the same depth. The
// productions stay immutable; this per-thread count is all the reader keeps.
struct NestingWatch {
  std::size_t depth = 0;
  bool exceeded = false;
};
thread_local NestingWatch nesting;

class NestedCursor final : public parse::Cursor<Prop> {
 public:
  explicit NestedCursor(Readings<Prop> inner) : inner_(std::move(inner)) {}

  parse::Reading<Prop>* next() override {
    if (nesting.depth >= kMaxNesting) {
      nesting.exceeded = true;
      return nullptr;
    }
    ++nesting.depth;
    auto* reading = inner_.next();
    --nesting.depth;
    return reading;
  }

 private:
  Readings<Prop> inner_;
};

// p as one level deeper: no reading once the depth passes `kMaxNesting`.
Parser<Prop> nestingLevel(Parser<Prop> p) {
  return Parser<Prop>([p = std::move(p)](Text text) {
    return Readings<Prop>(std::make_unique<NestedCursor>(p(text)));
  });
}

// The production, looked up only when it is run: this closes the cycle of
// productions without building any of them twice.
Parser<Prop> deferred(const Parser<Prop>& (*production)()) {
  return Parser<Prop>([production](Text text) { return production()(text); });
}

Parser<Prop> parenthesised(Parser<Prop> inner) {
  return parse::doo(parse::seQ(parse::sptok(U"("), parse::seQ(std::move(inner), parse::sptok(U")"))),
                    [](const std::pair<Text, std::pair<Prop, Text>>& read) { return read.second.first; });
}

bool isVariableLetter(char32_t c) { return c >= U'a' && c <= U'z'; }

std::string problemText(std::size_t lineNumber, NoFormula why) {
  const std::string line = "line " + std::to_string(lineNumber);
  switch (why) {
    case NoFormula::NoReading:
      return line + " holds no formula";
    case NoFormula::NestedTooDeeply:
      return line + " holds a formula nested more than " + std::to_string(kMaxNesting) +
             " parentheses deep";
  }
  return line + " holds no formula";
}

}  // namespace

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
  static const Parser<Prop> production = parse::sp(parse::orelse(unaryProp(), binaryProp()));
  return production;
}

const Parser<Prop>& unaryProp() {
  static const Parser<Prop> production =
      parse::doo(parse::seQ(operatorToken(kUnaryOperators), operandProp()),
                 [](const std::pair<Text, Prop>& read) { return trans(read); });
  return production;
}

const Parser<Prop>& binaryProp() {
  static const Parser<Prop> production = parse::doo(
      parse::seQ(operandProp(), parse::seQ(operatorToken(kInfixOperators), operandProp())),
      [](const std::pair<Prop, std::pair<Text, Prop>>& read) { return trans(read); });
  return production;
}

const Parser<Prop>& operandProp() {
  static const Parser<Prop> production = parse::sp(firstOf<Prop>({
      parenProp(),
      parenthesised(parse::orelse(varProp(), constProp())),
      varProp(),
      constProp(),
  }));
  return production;
}

const Parser<Prop>& parenProp() {
  static const Parser<Prop> production = parenthesised(nestingLevel(deferred(compoundProp)));
  return production;
}

const Parser<Prop>& varProp() {
  static const Parser<Prop> production = parse::doo(parse::sat(isVariableLetter), Var);
  return production;
}

const Parser<Prop>& constProp() {
  static const Parser<Prop> production =
      parse::orelse(parse::doo(parse::sptok(U"TRUE"), [](Text) { return PTrue; }),
                    parse::doo(parse::sptok(U"FALSE"), [](Text) { return PFalse; }));
  return production;
}

std::vector<Text> propLines(Text text) {
  std::vector<Text> lines;
  if (text.empty()) return lines;
  // A line starting after this position would lie in the ignored tail.
  const auto lastContent = text.find_last_not_of(U" \n\t");
  std::size_t start = 0;
  for (;;) {
    const auto feed = text.find(U'\n', start);
    if (feed == Text::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, feed - start));
    start = feed + 1;
    if (lastContent == Text::npos || lastContent < start) return lines;
  }
}

const Parser<Prop>& lineProp() {
  static const Parser<Prop> production =
      parse::sp(firstOf<Prop>({compoundProp(), parenProp(), varProp(), constProp()}));
  return production;
}

std::variant<Prop, NoFormula> parseLine(Text line) {
  nesting = NestingWatch{};
  const auto first = parse::firstReading(lineProp(), line);
  const bool tooDeep = nesting.exceeded;
  nesting = NestingWatch{};
  // A line that went too deep is refused even when a shorter reading came
  // first: that reading would stand for a formula the reader could not see.
  if (tooDeep) return NoFormula::NestedTooDeeply;
  if (!first) return NoFormula::NoReading;
  return first->value;
}

std::vector<LineFormula> parseProps(std::u32string_view text) {
  const auto lines = propLines(text);
  std::vector<LineFormula> read;
  read.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNumber = i + 1;
    const auto outcome = parseLine(lines[i]);
    if (const auto* formula = std::get_if<Prop>(&outcome)) {
      read.push_back({lineNumber, *formula, {}});
    } else {
      read.push_back({lineNumber, std::nullopt, problemText(lineNumber, std::get<NoFormula>(outcome))});
    }
  }
  return read;
}

std::variant<std::vector<Prop>, ReadError> formulasOf(const std::vector<LineFormula>& lines) {
  std::vector<Prop> formulas;
  formulas.reserve(lines.size());
  for (const auto& line : lines) {
    if (!line.formula) return ReadError{line.problem};
    formulas.push_back(*line.formula);
  }
  return formulas;
}

}  // namespace kelm
