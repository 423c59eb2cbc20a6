/*
 * Checks the formula reader on hand-picked inputs: each production's readings and the text it
 * leaves, the formula the line reader takes, the operator table of trans, the cutting of a text
 * into numbered lines, and the nesting limit. Formulas are compared by structural identity,
 * through optionals where a reading may be absent. parseProps gives one entry per line, and
 * formulasOf turns those entries into either all the formulas or the first failing line's problem.
 * The nesting limit is reader-wide state set by limitNesting, so the test that lowers it restores
 * kMaxNesting before its checks.
 */
#include "formula/parse_props.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/large_stack.hpp"
#include "formula/text.hpp"
#include "formula_test_support.hpp"

namespace kelm {
namespace {

using parse::Text;

const Prop p = Var(U'p');
const Prop q = Var(U'q');
const Prop r = Var(U'r');


std::string describe(const std::optional<Prop>& formula) {
  return formula ? show(*formula) : "no reading";
}

// Both absent, or both present and structurally the same.
bool sameFormula(const std::optional<Prop>& a, const std::optional<Prop>& b) {
  return a.has_value() == b.has_value() && (!a || a->same(*b));
}

// compoundRest is compared only when compoundProp gives a reading, so it is left empty in the
// cases without one.
struct GrammarCase {
  std::u32string input;
  std::optional<Prop> compound;  // the reading of compoundProp on the whole input
  std::u32string compoundRest;   // and the text it leaves
  std::optional<Prop> line;      // the formula the line reader takes
};

// Built once. The cases show that operators never chain, that an operator on an operator needs
// parentheses, that a parenthesised atom serves only as an operand, that leading blanks are
// skipped but a tab is not, that a blank after an opening parenthesis stops a variable but not a
// constant, and that where no compound formula reads, the line falls back to a shorter reading
// such as the bare first atom.
const std::vector<GrammarCase>& grammarCases() {
  const auto none = std::nullopt;
  static const std::vector<GrammarCase> cases = {
      {U"p & q", And(p, q), U"", And(p, q)},
      {U"G (F p)", Always(Eventually(p)), U"", Always(Eventually(p))},
      {U"-p", Not(p), U"", Not(p)},
      {U"p & -p", none, U"", p},
      {U"X -p", none, U"", none},
      {U"X p", Next(p), U"", Next(p)},
      {U"X (X p)", Next(Next(p)), U"", Next(Next(p))},
      {U"( p)", none, U"", none},
      {U"(p )", none, U"", none},
      {U"( p) & q", none, U"", none},
      {U"(p ) & q", And(p, q), U"", And(p, q)},
      {U"( TRUE) & q", And(PTrue, q), U"", And(PTrue, q)},
      {U"p U q", U(p, q), U"", U(p, q)},
      {U"p U q U r", U(p, q), U" U r", U(p, q)},
      {U"-(G p)", Not(Always(p)), U"", Not(Always(p))},
      {U"-(-p)", Not(Not(p)), U"", Not(Not(p))},
      {U"--p", none, U"", none},
      {U"G F p", none, U"", none},
      {U"G p & q", Always(p), U" & q", Always(p)},
      {U"p & q & r", And(p, q), U" & r", And(p, q)},
      {U"(p & q)", none, U"", And(p, q)},
      {U"( -p)", none, U"", Not(p)},
      {U"((p & q))", none, U"", none},
      {U"(p)", none, U"", none},
      {U"FALSE", none, U"", PFalse},
      {U"F p", Eventually(p), U"", Eventually(p)},
      {U"Fp", Eventually(p), U"", Eventually(p)},
      {U"FALSE & p", And(PFalse, p), U"", And(PFalse, p)},
      {U"FALSEp", none, U"", PFalse},
      {U"p->q", Implies(p, q), U"", Implies(p, q)},
      {U"p <-> q", IFF(p, q), U"", IFF(p, q)},
      {U"p - > q", none, U"", p},
      {U"p &", none, U"", p},
      {U"p & ( q)", none, U"", p},
      {U"pq & r", none, U"", p},
      {U"P & q", none, U"", none},
      {U"false", none, U"", Var(U'f')},
      {U"p & q  ", And(p, q), U"  ", And(p, q)},
      {U"(p & q) | r", Or(And(p, q), r), U"", Or(And(p, q), r)},
      {U"v | w", Or(Var(U'v'), Var(U'w')), U"", Or(Var(U'v'), Var(U'w'))},
      {U"p | q | r", Or(p, q), U" | r", Or(p, q)},
      {U"p\t& q", none, U"", p},
      {U"\tp", none, U"", none},
      {U"", none, U"", none},
      {U"   ", none, U"", none},
      {U"  p & q", And(p, q), U"", And(p, q)},
      {U"TRUE", none, U"", PTrue},
      {U"(p) & q", And(p, q), U"", And(p, q)},
      {U"(TRUE)", none, U"", none},
      {U"(FALSE)", none, U"", none},
      {U"((p))", none, U"", none},
      {U"pq", none, U"", p},
      {U"p U", none, U"", p},
      {U"FTRUE", Eventually(PTrue), U"", Eventually(PTrue)},
      {U"FFALSE", Eventually(PFalse), U"", Eventually(PFalse)},
      {U"F ALSE", none, U"", none},
      {U"p&q", And(p, q), U"", And(p, q)},
      {U"pUq", U(p, q), U"", U(p, q)},
      {U"-(p&q)", Not(And(p, q)), U"", Not(And(p, q))},
      {U"- (p & q)", Not(And(p, q)), U"", Not(And(p, q))},
      {U"(p & q) & r", And(And(p, q), r), U"", And(And(p, q), r)},
      {U"p & (q & r)", And(p, And(q, r)), U"", And(p, And(q, r))},
      {U"(G p) & q", And(Always(p), q), U"", And(Always(p), q)},
      {U"p & (-p)", And(p, Not(p)), U"", And(p, Not(p))},
      {U"X (-p)", Next(Not(p)), U"", Next(Not(p))},
  };
  return cases;
}

TEST(FormulaGrammar, CompoundPropAndTheLineFormula) {
  for (const auto& c : grammarCases()) {
    SCOPED_TRACE("input \"" + utf8(c.input) + "\"");
    const auto compound = parse::allReadings(compoundProp(), c.input);
    // A second reading ends the whole test here, as ASSERT returns.
    ASSERT_LE(compound.size(), 1U);  // each production yields at most one reading
    const std::optional<Prop> compoundFormula =
        compound.empty() ? std::nullopt : std::optional<Prop>(compound.front().value);
    EXPECT_TRUE(sameFormula(compoundFormula, c.compound))
        << "compoundProp gave " << describe(compoundFormula) << ", expected " << describe(c.compound);
    if (!compound.empty()) {
      EXPECT_EQ(utf8(compound.front().rest), utf8(c.compoundRest));
    }

    // parseLine reads with the reader's current limit, which is the default here.
    const auto outcome = parseLine(c.input);
    const std::optional<Prop> line =
        std::holds_alternative<Prop>(outcome) ? std::optional<Prop>(std::get<Prop>(outcome)) : std::nullopt;
    EXPECT_TRUE(sameFormula(line, c.line)) << "line gave " << describe(line) << ", expected " << describe(c.line);
    // These lines are shallow, so a missing formula must be for lack of a reading, never for
    // depth.
    if (!line) {
      EXPECT_EQ(std::get<NoFormula>(outcome), NoFormula::NoReading);
    }
  }
}

// lineProp lists the reading of the whole compound formula before the shorter one, so the line
// reader, which takes the first, gets the longer.
TEST(FormulaGrammar, TheLongerReadingOfALineComesFirst) {
  const auto readings = parse::allReadings(lineProp(), U"(p & q) | r");
  // Two readings only: varProp and constProp cannot start at "(".
  ASSERT_EQ(readings.size(), 2U);
  EXPECT_TRUE(readings[0].value.same(Or(And(p, q), r)));
  EXPECT_EQ(utf8(readings[0].rest), "");
  EXPECT_TRUE(readings[1].value.same(And(p, q)));  // by parenProp
  EXPECT_EQ(utf8(readings[1].rest), " | r");

  // On "p & q" the second reading is the bare variable, leaving the rest of the line.
  const auto atoms = parse::allReadings(lineProp(), U"p & q");
  ASSERT_EQ(atoms.size(), 2U);
  EXPECT_TRUE(atoms[1].value.same(p));
  EXPECT_EQ(utf8(atoms[1].rest), " & q");
}

TEST(FormulaGrammar, ProductionsReadTheirOwnPieces) {
  // parser refers to the static that each production returns, so the references outlive the cases.
  struct Case {
    const char* production;
    const parse::Parser<Prop>& parser;
    std::u32string input;
    std::optional<Prop> formula;
    std::u32string rest;
  };
  // Leading blanks are skipped by every production but varProp, as the cases with and without a
  // blank before z show.
  const std::vector<Case> cases = {
      {"unaryProp", unaryProp(), U" G p & q", Always(p), U" & q"},
      {"unaryProp", unaryProp(), U"p & q", std::nullopt, U""},
      {"binaryProp", binaryProp(), U" (p) U TRUE x", U(p, PTrue), U" x"},
      {"binaryProp", binaryProp(), U"-p", std::nullopt, U""},
      {"operandProp", operandProp(), U"  (-p) & q", Not(p), U" & q"},
      {"operandProp", operandProp(), U" ( FALSE )", PFalse, U""},
      {"operandProp", operandProp(), U"-p", std::nullopt, U""},
      {"parenProp", parenProp(), U" ( p & q ) r", And(p, q), U" r"},
      {"parenProp", parenProp(), U"(p)", std::nullopt, U""},
      {"varProp", varProp(), U"z1", Var(U'z'), U"1"},
      {"varProp", varProp(), U" z", std::nullopt, U""},
      {"varProp", varProp(), U"A", std::nullopt, U""},
      {"constProp", constProp(), U"  TRUEx", PTrue, U"x"},
      {"constProp", constProp(), U"FALSE", PFalse, U""},
      {"constProp", constProp(), U"True", std::nullopt, U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.production) + " on \"" + utf8(c.input) + "\"");
    const auto readings = parse::allReadings(c.parser, c.input);
    // A case with no formula expects no reading at all.
    ASSERT_EQ(readings.size(), c.formula ? 1U : 0U);
    if (!c.formula) continue;
    EXPECT_TRUE(readings[0].value.same(*c.formula)) << show(readings[0].value);
    EXPECT_EQ(utf8(readings[0].rest), utf8(c.rest));
  }
}

// Empty and blank texts give no reading from any production, so a blank line never holds a
// formula.
TEST(FormulaGrammar, NoProductionReadsBlanksOrNothing) {
  using Production = const parse::Parser<Prop>& (*)();
  for (const Production production : {compoundProp, unaryProp, binaryProp, operandProp, parenProp,
                                      varProp, constProp, lineProp}) {
    EXPECT_TRUE(parse::allReadings((*production)(), U"").empty());
    EXPECT_TRUE(parse::allReadings((*production)(), U"    ").empty());
  }
}

// trans is overloaded on the shape that seQ reads: a token and one operand, or an operand followed
// by a token and the other operand.
TEST(FormulaGrammar, TransMapsEachOperatorToItsVariant) {
  const std::vector<std::pair<Text, Prop>> unary = {
      {U"-", Not(p)}, {U"X", Next(p)}, {U"F", Eventually(p)}, {U"G", Always(p)}};
  for (const auto& [token, expected] : unary) {
    EXPECT_TRUE(trans(std::pair<Text, Prop>{token, p}).same(expected)) << utf8(token);
  }
  const std::vector<std::pair<Text, Prop>> infix = {
      {U"&", And(p, q)}, {U"|", Or(p, q)}, {U"->", Implies(p, q)}, {U"<->", IFF(p, q)}, {U"U", U(p, q)}};
  for (const auto& [token, expected] : infix) {
    EXPECT_TRUE(trans(std::pair<Prop, std::pair<Text, Prop>>{p, {token, q}}).same(expected)) << utf8(token);
  }
}

// failingLine counts from 1, so 0 can mean that every line holds a formula.
struct InputCase {
  std::u32string text;
  std::vector<std::u32string> lines;  // as cut by propLines
  std::vector<Prop> formulas;         // the formulas read, when every line has one
  std::size_t failingLine;            // otherwise the first line without a formula
};

// The cases show that a final newline ends the last line without adding one; trailing lines of
// only blanks and tabs are dropped, though a text made only of them keeps its first; blank lines
// with a line after them are kept and fail; a carriage return stays in its line; and U+2028 does
// not break a line.
TEST(InputText, LinesAndTheirFormulas) {
  const std::vector<InputCase> cases = {
      {U"p\nq\n", {U"p", U"q"}, {p, q}, 0},
      {U"p\nq", {U"p", U"q"}, {p, q}, 0},
      {U"p\nq\n\n\n", {U"p", U"q"}, {p, q}, 0},
      {U"p\n \t\n  ", {U"p"}, {p}, 0},
      {U"p\np", {U"p", U"p"}, {p, p}, 0},
      {U"", {}, {}, 0},
      {U"\n", {U""}, {}, 1},
      {U"  ", {U"  "}, {}, 1},
      {U" \t\n\n \n", {U" \t"}, {}, 1},
      {U"\np", {U"", U"p"}, {}, 1},
      {U"p\n\nq", {U"p", U"", U"q"}, {}, 2},
      {U"p\n \t\nq", {U"p", U" \t", U"q"}, {}, 2},
      {U"  p", {U"  p"}, {p}, 0},
      {U"p\n  q", {U"p", U"  q"}, {p, q}, 0},
      {U"\tp", {U"\tp"}, {}, 1},
      {U"p\r\nq\r\n", {U"p\r", U"q\r"}, {p, q}, 0},
      {U"p\r\n\r\n", {U"p\r", U"\r"}, {}, 2},
      {U"p\rq", {U"p\rq"}, {p}, 0},
      {U"p\n\u2028q", {U"p", U"\u2028q"}, {}, 2},
      {U"p & q -> r", {U"p & q -> r"}, {And(p, q)}, 0},
      {U"p q", {U"p q"}, {p}, 0},
      {U"p & -q", {U"p & -q"}, {p}, 0},
      {U"G p & q", {U"G p & q"}, {Always(p)}, 0},
      {U"p & (-q)", {U"p & (-q)"}, {And(p, Not(q))}, 0},
      {U"(p & q)", {U"(p & q)"}, {And(p, q)}, 0},
      {U"(p)", {U"(p)"}, {}, 1},
      {U"q\n(p)\n\nr", {U"q", U"(p)", U"", U"r"}, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input \"" + utf8(c.text) + "\"");
    const auto lines = propLines(c.text);
    ASSERT_EQ(lines.size(), c.lines.size());
    // Compared as UTF-8 so a mismatch prints readably.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(utf8(lines[i]), utf8(c.lines[i]));

    const auto read = parseProps(c.text);
    ASSERT_EQ(read.size(), lines.size());  // one entry per line, even after a failing one
    // Line numbers count from 1, in order.
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].lineNumber, i + 1);

    // formulasOf gives all formulas, or the problem of the first line without one.
    const auto formulas = formulasOf(read);
    if (c.failingLine != 0) {
      ASSERT_TRUE(std::holds_alternative<ReadError>(formulas));
      EXPECT_EQ(std::get<ReadError>(formulas).message,
                "line " + std::to_string(c.failingLine) + " holds no formula");
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<std::vector<Prop>>(formulas));
    const auto& got = std::get<std::vector<Prop>>(formulas);
    ASSERT_EQ(got.size(), c.formulas.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].same(c.formulas[i])) << show(got[i]);
  }
}

TEST(InputText, LinesAfterAFailingLineAreStillRead) {
  const auto read = parseProps(U"p\n\nq & r\n(p)");
  ASSERT_EQ(read.size(), 4U);
  EXPECT_TRUE(read[0].formula && read[0].formula->same(p));
  EXPECT_TRUE(read[0].problem().empty());
  EXPECT_FALSE(read[1].formula);
  EXPECT_EQ(read[1].problem(), "line 2 holds no formula");
  EXPECT_TRUE(read[2].formula && read[2].formula->same(And(q, r)));
  EXPECT_EQ(read[3].problem(), "line 4 holds no formula");
  EXPECT_EQ(std::get<ReadError>(formulasOf(read)).message, "line 2 holds no formula");
}

// `levels` negations, each around a parenthesised operand: "-(-(...-(p)...))"
// opens `levels` parentheses.
std::u32string negations(std::size_t levels) {
  // Each level adds three characters, so the size is 3 * levels + 1: seven for "-(-(p))" at two
  // levels.
  std::u32string text;
  text.reserve(3 * levels + 1);
  for (std::size_t i = 0; i < levels; ++i) text += U"-(";
  text += U"p";
  text.append(levels, U')');
  return text;
}

// Counts the Not wrappers down to the core, and gives 0 when the core is not p: 2 for Not(Not(p)),
// 0 for Not(q).
std::size_t negationDepth(Prop formula) {
  std::size_t depth = 0;
  for (; formula.kind() == Kind::Not; formula = formula.operand()) ++depth;
  return formula.same(p) ? depth : 0;
}

// True only for a formula structurally the same as the one given.
bool reads(const std::variant<Prop, NoFormula>& outcome, Prop formula) {
  return std::holds_alternative<Prop>(outcome) && std::get<Prop>(outcome).same(formula);
}

bool refuses(const std::variant<Prop, NoFormula>& outcome, NoFormula why) {
  return std::holds_alternative<NoFormula>(outcome) && std::get<NoFormula>(outcome) == why;
}

// The deep reads run inside runWithLargeStack and hand their results out through the captured
// optionals and vector; the checks come after it returns.
TEST(InputText, DeeplyNestedFormulasAreReadUpToTheLimit) {
  std::optional<std::variant<Prop, NoFormula>> deepest;
  std::vector<LineFormula> read;
  std::optional<std::variant<Prop, NoFormula>> after;
  runWithLargeStack([&] {
    // Exactly kMaxNesting parentheses still read, one Not per level.
    deepest = parseLine(negations(kMaxNesting));
    read = parseProps(U"p\n" + negations(kMaxNesting + 1));
    after = parseLine(U"-(q)");  // a refused line leaves nothing behind
    return 0;
  });
  ASSERT_TRUE(std::holds_alternative<Prop>(*deepest));
  EXPECT_EQ(negationDepth(std::get<Prop>(*deepest)), kMaxNesting);

  ASSERT_EQ(read.size(), 2U);
  EXPECT_FALSE(read[1].formula);
  // The message names the limit in force.
  const std::string tooDeep = "line 2 holds a formula nested more than 100000 parentheses deep";
  EXPECT_EQ(read[1].problem(), tooDeep);
  EXPECT_EQ(std::get<ReadError>(formulasOf(read)).message, tooDeep);
  EXPECT_TRUE(reads(*after, Not(q)));
}

TEST(InputText, ALoweredLimitIsTheOneReadAndNamed) {
  // Lowered to 5: five nested parentheses read, six are refused with the lowered limit named.
  limitNesting(5);
  const auto atTheLimit = parseLine(negations(5));
  const auto read = parseProps(U"p\n" + negations(6));
  limitNesting(kMaxNesting + 1);  // never above the normal limit
  // Read back to show that a request above kMaxNesting leaves kMaxNesting in force.
  const std::size_t restored = nestingLimit();
  // The default is back before any check runs, so a failing ASSERT below cannot leave the limit
  // lowered for later tests.
  limitNesting(kMaxNesting);

  EXPECT_TRUE(std::holds_alternative<Prop>(atTheLimit));
  ASSERT_EQ(read.size(), 2U);
  EXPECT_EQ(read[1].problem(), "line 2 holds a formula nested more than 5 parentheses deep");
  EXPECT_EQ(restored, kMaxNesting);
}

// The depth counts only in the text that the first reading covers.
TEST(InputText, NestingIsJudgedOnlyWhereTheReaderLooks) {
  // Past the limit, but in the part of the line that is ignored.
  EXPECT_TRUE(reads(parseLine(U"p & q " + std::u32string(kMaxNesting + 10, U'(')), And(p, q)));
  // Nested, then a bad token: no reading, whatever the depth.
  EXPECT_TRUE(refuses(parseLine(std::u32string(1000, U'(') + U"p & q"), NoFormula::NoReading));
}

}  // namespace
}  // namespace kelm
