// The reader against a plain transcription of the grammar built from the
// parser kit's combinators, alternative by alternative, as the grammar is
// written: every production's readings and every line's outcome must agree
// on random and adversarial lines, the nesting limit included.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "formula/parse.hpp"
#include "formula/parse_props.hpp"
#include "formula/text.hpp"
#include "formula_test_support.hpp"

namespace kelm {
namespace {

using parse::Parser;
using parse::Readings;
using parse::Text;

namespace grammar {

// Chains the alternatives with orelse, folding from the back so they keep their order: a, b, c
// become orelse(a, orelse(b, c)). The list must not be empty, since its last parser seeds the
// chain.
template <class R>
Parser<R> firstOf(std::vector<Parser<R>> alternatives) {
  Parser<R> parser = alternatives.back();
  for (auto it = alternatives.rbegin() + 1; it != alternatives.rend(); ++it) parser = parse::orelse(*it, parser);
  return parser;
}

// One of the literal tokens, each read by sptok and tried in the order given.
Parser<Text> tokens(std::vector<std::u32string> literals) {
  std::vector<Parser<Text>> alternatives;
  for (auto& literal : literals) alternatives.push_back(parse::sptok(std::move(literal)));
  return firstOf(std::move(alternatives));
}

// Any token other than -, X and F is taken as G; tokens in unaryProp yields only those four.
Prop unaryTrans(const std::pair<Text, Prop>& read) {
  if (read.first == U"-") return Not(read.second);
  if (read.first == U"X") return Next(read.second);
  if (read.first == U"F") return Eventually(read.second);
  return Always(read.second);
}

// The pair is nested as seQ gives it: the left operand, then the token with the right operand. A
// token other than the first four is taken as U, the last one binaryProp offers.
Prop infixTrans(const std::pair<Prop, std::pair<Text, Prop>>& read) {
  const Prop left = read.first;
  const Prop right = read.second.second;
  if (read.second.first == U"&") return And(left, right);
  if (read.second.first == U"|") return Or(left, right);
  if (read.second.first == U"->") return Implies(left, right);
  if (read.second.first == U"<->") return IFF(left, right);
  return U(left, right);
}

// The parentheses open while a compound formula inside one is being read,
// and whether reading went past the limit: the reader's guard, counted the
// plain way, on the readings of `parenProp`'s inner formula.
struct Nesting {
  // With limit 5, five nested parentheses read and the sixth, finding depth 5, is refused.
  std::size_t limit = kMaxNesting;
  std::size_t depth = 0;
  // Stays set until parseLine resets it.
  bool exceeded = false;
};
// Shared by every Counted cursor and by parseLine; outside parseLine it holds the defaults, so
// productions read directly get the normal limit.
Nesting nesting;

class Counted final : public parse::Cursor<Prop> {
 public:
  explicit Counted(Readings<Prop> inner) : inner_(std::move(inner)) {}
  parse::Reading<Prop>* next() override {
    // At the limit the flag is set and no reading is pulled from the inner formula.
    if (nesting.depth >= nesting.limit) {
      nesting.exceeded = true;
      return nullptr;
    }
    // The depth is raised only while the inner reading is pulled, so a parenthesis inside it sees
    // one more and a sibling read later sees the same depth.
    ++nesting.depth;
    auto* reading = inner_.next();
    --nesting.depth;
    return reading;
  }

 private:
  Readings<Prop> inner_;
};

Parser<Prop> counted(Parser<Prop> p) {
  return Parser<Prop>([p = std::move(p)](Text text) { return Readings<Prop>(std::make_unique<Counted>(p(text))); });
}

Parser<Prop> parenthesised(Parser<Prop> inner) {
  return parse::doo(parse::seQ(parse::sptok(U"("), parse::seQ(std::move(inner), parse::sptok(U")"))),
                    [](const std::pair<Text, std::pair<Prop, Text>>& read) { return read.second.first; });
}

const Parser<Prop>& compoundProp();
const Parser<Prop>& operandProp();

// compoundProp is called only when a text is read: its parser is built from operandProp's, which
// is built from this one, so calling it here would re-enter compoundProp's static initialisation.
const Parser<Prop>& parenProp() {
  static const Parser<Prop> p =
      parenthesised(counted(Parser<Prop>([](Text text) { return compoundProp()(text); })));
  return p;
}

const Parser<Prop>& varProp() {
  static const Parser<Prop> p = parse::doo(parse::sat([](char32_t c) { return c >= U'a' && c <= U'z'; }), Var);
  return p;
}

const Parser<Prop>& constProp() {
  static const Parser<Prop> p = parse::orelse(parse::doo(parse::sptok(U"TRUE"), [](Text) { return PTrue; }),
                                              parse::doo(parse::sptok(U"FALSE"), [](Text) { return PFalse; }));
  return p;
}

// An operator and an operand, not a compound formula, so "--p" and "G F p" have no reading.
const Parser<Prop>& unaryProp() {
  static const Parser<Prop> p = parse::doo(parse::seQ(tokens({U"-", U"X", U"F", U"G"}), operandProp()), unaryTrans);
  return p;
}

// No chaining: on "p & q & r" the reading is p & q, leaving " & r".
const Parser<Prop>& binaryProp() {
  static const Parser<Prop> p = parse::doo(
      parse::seQ(operandProp(), parse::seQ(tokens({U"&", U"|", U"->", U"<->", U"U"}), operandProp())), infixTrans);
  return p;
}

// A parenthesised compound, then a parenthesised variable or constant, then bare ones; only the
// first is counted, and "((p))" has no reading, since "(p)" is neither compound nor atom.
const Parser<Prop>& operandProp() {
  static const Parser<Prop> p = parse::sp(firstOf<Prop>({
      parenProp(),
      parenthesised(parse::orelse(varProp(), constProp())),
      varProp(),
      constProp(),
  }));
  return p;
}

const Parser<Prop>& compoundProp() {
  static const Parser<Prop> p = parse::sp(parse::orelse(unaryProp(), binaryProp()));
  return p;
}

// A parenthesised atom alone, such as "(p)", matches none of these alternatives.
const Parser<Prop>& lineProp() {
  static const Parser<Prop> p = parse::sp(firstOf<Prop>({compoundProp(), parenProp(), varProp(), constProp()}));
  return p;
}

// The line's formula, or the reason it has none, with the limit given.
std::variant<Prop, NoFormula> parseLine(Text line, std::size_t limit) {
  // The Counted cursors read this state while firstReading runs, so it is set first.
  nesting = Nesting{limit, 0, false};
  const auto first = parse::firstReading(lineProp(), line);
  const bool exceeded = nesting.exceeded;
  // Back to the defaults for later direct reads of the productions.
  nesting = Nesting{};
  // The flag wins over a reading: with limit 0, "(p) & q" is refused, since parenProp's cursor is
  // stopped before the parenthesised atom reads it.
  if (exceeded) return NoFormula::NestedTooDeeply;
  if (!first) return NoFormula::NoReading;
  return first->value;
}

}  // namespace grammar

// Each reading as its formula and the text it leaves; an empty list as "no reading".
std::string described(const std::vector<parse::Reading<Prop>>& readings) {
  std::string text;
  for (const auto& reading : readings) {
    text += "[";
    text += show(reading.value);
    text += " | \"";
    text += utf8(reading.rest);
    text += "\"] ";
  }
  return text.empty() ? "no reading" : text;
}

std::string described(const std::variant<Prop, NoFormula>& outcome) {
  if (const auto* formula = std::get_if<Prop>(&outcome)) return show(*formula);
  return std::get<NoFormula>(outcome) == NoFormula::NoReading ? "no reading" : "nested too deeply";
}

// Readings must agree one by one, in order, by structural identity.
bool sameReadings(const std::vector<parse::Reading<Prop>>& a, const std::vector<parse::Reading<Prop>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Remaining texts are suffixes of one line: equal lengths, equal texts.
    if (!a[i].value.same(b[i].value) || a[i].rest.size() != b[i].rest.size()) return false;
  }
  return true;
}

// Same alternative first, then the same formula by structural identity or the same refusal.
bool sameOutcome(const std::variant<Prop, NoFormula>& a, const std::variant<Prop, NoFormula>& b) {
  if (a.index() != b.index()) return false;
  if (const auto* formula = std::get_if<Prop>(&a)) return formula->same(std::get<Prop>(b));
  return std::get<NoFormula>(a) == std::get<NoFormula>(b);
}

// Sets the reader's nesting limit for a scope.
class NestingLimit {
 public:
  // The destructor puts back kMaxNesting, not the limit in force before.
  explicit NestingLimit(std::size_t levels) { limitNesting(levels); }
  ~NestingLimit() { limitNesting(kMaxNesting); }
  NestingLimit(const NestingLimit&) = delete;
  NestingLimit& operator=(const NestingLimit&) = delete;
};

// Pieces that lines are made of: every token, its near misses, blanks and
// the characters that no production skips.
const std::array<std::u32string_view, 34> kPieces = {
    U" ", U" ", U" ", U"(", U"(", U"(", U")", U")", U")", U"-", U"X", U"F", U"G", U"&", U"|", U"->", U"<->",
    U"U", U"TRUE", U"FALSE", U"p", U"q", U"a", U"z", U"p", U"q", U"<", U">", U"T", U"ALSE", U"\t", U"\r", U"P",
    U"\u00e9"};

std::u32string joined(std::initializer_list<std::u32string_view> pieces) {
  std::u32string text;
  for (const auto piece : pieces) text += piece;
  return text;
}

// Count 0 gives an empty line; entries listed two or three times in kPieces are drawn that much
// more often.
std::u32string randomPieces(std::mt19937& random, std::size_t count) {
  std::u32string line;
  for (std::size_t i = 0; i < count; ++i) line += kPieces[random() % kPieces.size()];
  return line;
}

// A formula of the syntax with random blanks, most of it well formed, so
// that the deeper alternatives are reached.
std::u32string randomFormula(std::mt19937& random, int depth) {
  // One time in four zero to two blanks, otherwise none.
  const auto blanks = [&] { return std::u32string(random() % 4 == 0 ? random() % 3 : 0, U' '); };
  // TRUE or FALSE one time in six each, otherwise one of p, q, r and s.
  const auto atom = [&]() -> std::u32string {
    switch (random() % 6) {
      case 0: return U"TRUE";
      case 1: return U"FALSE";
      default: return std::u32string(1, static_cast<char32_t>(U'p' + random() % 4));
    }
  };
  // An atom at depth 0 or one time in three, parenthesised one time in five; otherwise a
  // parenthesised formula one level shallower, so the recursion ends at depth 0.
  const auto operand = [&]() -> std::u32string {
    if (depth <= 0 || random() % 3 == 0) return random() % 5 == 0 ? joined({U"(", blanks(), atom(), blanks(), U")"}) : atom();
    return joined({U"(", blanks(), randomFormula(random, depth - 1), blanks(), U")"});
  };
  static constexpr std::array<std::u32string_view, 4> kUnary = {U"-", U"X", U"F", U"G"};
  static constexpr std::array<std::u32string_view, 5> kInfix = {U"&", U"|", U"->", U"<->", U"U"};
  if (random() % 3 == 0) return joined({kUnary[random() % 4], blanks(), operand()});
  return joined({operand(), blanks(), kInfix[random() % 5], blanks(), operand()});
}

// A formula with a few pieces inserted, dropped or cut off.
std::u32string damaged(std::mt19937& random, std::u32string line) {
  const std::size_t edits = random() % 3;
  // Stops on an empty line, since the position is drawn modulo its length.
  for (std::size_t i = 0; i < edits && !line.empty(); ++i) {
    const std::size_t at = random() % line.size();
    switch (random() % 3) {
      case 0: line.insert(at, kPieces[random() % kPieces.size()]); break;
      // Erase takes one to three characters, fewer at the end; the default case cuts the line off
      // at the position, perhaps to nothing.
      case 1: line.erase(at, 1 + random() % 3); break;
      default: line.resize(at); break;
    }
  }
  return line;
}

std::vector<std::u32string> sampleLines() {
  // A fixed seed gives both tests the same lines: 400 of random pieces, then 400 formulas each
  // followed by a damaged copy, 1200 in all.
  std::mt19937 random(20261216);
  std::vector<std::u32string> lines;
  for (int i = 0; i < 400; ++i) lines.push_back(randomPieces(random, random() % 12));
  for (int i = 0; i < 400; ++i) {
    std::u32string line(random() % 3, U' ');
    line += randomFormula(random, static_cast<int>(random() % 6));
    if (random() % 2 == 0) line += randomPieces(random, random() % 4);
    lines.push_back(line);
    lines.push_back(damaged(random, line));
  }
  return lines;
}

// No parseLine runs here, so the grammar's cursors use the default limit and nothing checks the
// flag.
TEST(ReaderAgainstTheGrammar, EveryProductionGivesTheSameReadings) {
  using Production = const Parser<Prop>& (*)();
  const std::array<std::pair<Production, Production>, 8> productions = {{
      {kelm::compoundProp, grammar::compoundProp},
      {kelm::unaryProp, grammar::unaryProp},
      {kelm::binaryProp, grammar::binaryProp},
      {kelm::operandProp, grammar::operandProp},
      {kelm::parenProp, grammar::parenProp},
      {kelm::varProp, grammar::varProp},
      {kelm::constProp, grammar::constProp},
      {kelm::lineProp, grammar::lineProp},
  }};
  for (const auto& line : sampleLines()) {
    for (std::size_t i = 0; i < productions.size(); ++i) {
      const auto [reader, oracle] = productions[i];
      const auto got = parse::allReadings(reader(), line);
      const auto expected = parse::allReadings(oracle(), line);
      ASSERT_TRUE(sameReadings(got, expected)) << "production " << i << " on \"" << utf8(line) << "\": read "
                                               << described(got) << ", the grammar gives " << described(expected);
    }
  }
}

TEST(ReaderAgainstTheGrammar, EveryLineGetsTheSameFormulaUnderEveryNestingLimit) {
  for (const auto& line : sampleLines()) {
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, kMaxNesting}) {
      // Destroyed at the end of each pass, so the test leaves the reader at kMaxNesting.
      const NestingLimit lowered(limit);
      const auto got = parseLine(line);
      const auto expected = grammar::parseLine(line, limit);
      ASSERT_TRUE(sameOutcome(got, expected)) << "limit " << limit << " on \"" << utf8(line) << "\": read "
                                              << described(got) << ", the grammar gives " << described(expected);
    }
  }
}

// Deep lines of every shape, well formed and broken at either end.
TEST(ReaderAgainstTheGrammar, DeepLinesAgree) {
  const auto repeated = [](std::u32string_view piece, std::size_t times) {
    std::u32string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  std::vector<std::u32string> lines;
  // Depths 40 to 42 against limits 40 to 42 put each shape under, at and over the limit: 41
  // negations under limit 40 open a 41st counted parenthesis at depth 40, which is refused.
  for (const std::size_t levels : {std::size_t{40}, std::size_t{41}, std::size_t{42}}) {
    const std::u32string opens = repeated(U"(", levels);
    lines.push_back(joined({repeated(U"-(", levels), U"p", repeated(U")", levels)}));
    lines.push_back(joined({repeated(U"-(", levels), U"(p)", repeated(U")", levels)}));
    lines.push_back(joined({repeated(U"X (", levels), U"p & q", repeated(U")", levels), U" | r"}));
    // Left-nested: "((p & q) & q) & q" at two levels.
    lines.push_back(joined({opens, U"p & q", repeated(U") & q", levels)}));
    // One opening parenthesis too many and a stray character at the end.
    lines.push_back(joined({U"(", opens, U"p & q", repeated(U") & q", levels), U" ?"}));
    lines.push_back(joined({opens, U"p & q"}));
    lines.push_back(joined({repeated(U"p & (", levels), U"q", repeated(U")", levels)}));
    // One closing parenthesis short.
    lines.push_back(joined({repeated(U"p & (", levels), U"q", repeated(U")", levels - 1)}));
    // The parentheses follow a whole formula, in the rest that the first reading leaves.
    lines.push_back(joined({U"p & q ", opens}));
  }
  for (const auto& line : lines) {
    for (const std::size_t limit : {std::size_t{40}, std::size_t{41}, std::size_t{42}, kMaxNesting}) {
      const NestingLimit lowered(limit);
      const auto got = parseLine(line);
      const auto expected = grammar::parseLine(line, limit);
      ASSERT_TRUE(sameOutcome(got, expected)) << "limit " << limit << " on \"" << utf8(line) << "\": read "
                                              << described(got) << ", the grammar gives " << described(expected);
    }
  }
}

}  // namespace
}  // namespace kelm
