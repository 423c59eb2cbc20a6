/*
 * Checks how graph values are written in the DOT language. `dotNumber` writes an identifier below
 * ten million as bare digits and a larger one quoted. It switches to a mantissa-and-exponent form
 * from 2^31 on and writes infinity as Infinity. `dotString` leaves a plain identifier or UTF-8
 * text bare. It quotes text that is empty, starts with a digit, holds spaces or punctuation, or
 * equals a DOT keyword in any case. `dotText` writes a fixed header, every node, then every edge.
 */
#include "report/dot_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelm {
namespace {

// 2147483647 is still written in full but 2147483648 is not. The exponent form keeps a digit after
// the point, as in 1.0e10, and keeps every significant digit, as 2^54 shows.
TEST(DotNumber, WholeNumbersAndExponentForms) {
  const struct {
    double number;
    const char* text;
  } cases[] = {
      {1, "1"},
      {8, "8"},
      {9999999, "9999999"},
      {10000000, "\"10000000\""},
      {16777216, "\"16777216\""},
      {2147483647, "\"2147483647\""},
      {2147483648.0, "\"2.147483648e9\""},
      {4294967296.0, "\"4.294967296e9\""},
      {1e10, "\"1.0e10\""},
      {std::ldexp(1.0, 53), "\"9.007199254740992e15\""},
      {std::ldexp(1.0, 54), "\"1.8014398509481984e16\""},
      {std::ldexp(1.0, 100), "\"1.2676506002282294e30\""},
      {std::numeric_limits<double>::infinity(), "\"Infinity\""},
  };
  for (const auto& c : cases) EXPECT_EQ(dotNumber(c.number), c.text) << c.number;
}

// Keywords match regardless of case, so node, Edge and GRAPH are quoted while nodes, which only
// starts with a keyword, stays bare. Embedded quotes are escaped with a backslash.
TEST(DotString, BareOrQuoted) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"Propositions", "Propositions"},
      {"texlbl", "texlbl"},
      {"unnext", "unnext"},
      {"_a1", "_a1"},
      {"p\xE2\x88\xA8q", "p\xE2\x88\xA8q"},
      {"\xC2\xAC\xE2\x97\xBBp", "\xC2\xAC\xE2\x97\xBBp"},
      {"", "\"\""},
      {"1p", "\"1p\""},
      {"p U q", "\"p U q\""},
      {"(U1)p U q", "\"(U1)p U q\""},
      {"\xE2\x97\x8B( p\xE2\x88\xA7q )", "\"\xE2\x97\x8B( p\xE2\x88\xA7q )\""},
      {"  |  p  |    |  ", "\"  |  p  |    |  \""},
      {"${  |    |    |  }$", "\"${  |    |    |  }$\""},
      {"node", "\"node\""},
      {"Edge", "\"Edge\""},
      {"GRAPH", "\"GRAPH\""},
      {"digraph", "\"digraph\""},
      {"subGraph", "\"subGraph\""},
      {"strict", "\"strict\""},
      {"nodes", "nodes"},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(dotString(c.text), c.written) << c.text;
}

TEST(DotText, NodesBeforeEdgesAndNoFinalNewline) {
  // Each node line carries its label twice: wrapped in ${ }$ and always quoted as texlbl, and
  // through the bare-or-quoted rule as label. Edges use that same rule for their labels.
  const DotGraph graph{{{1, "a"}, {2, ""}, {3, "b c"}}, {{1, 2, "unnext"}, {1, 3, ""}}};
  EXPECT_EQ(dotText(graph),
            "strict digraph Propositions {\n"
            "node [shape=box];\n"
            "edge [nodesep=8];\n"
            "1 [texlbl=\"${a}$\", label=a];\n"
            "2 [texlbl=\"${}$\", label=\"\"];\n"
            "3 [texlbl=\"${b c}$\", label=\"b c\"];\n"
            "1 -> 2 [label=unnext];\n"
            "1 -> 3 [label=\"\"];\n"
            "}");
  // An empty graph still gets the whole header and the closing brace, and the text never ends in a
  // newline.
  EXPECT_EQ(dotText({}), "strict digraph Propositions {\nnode [shape=box];\nedge [nodesep=8];\n}");
}

}  // namespace
}  // namespace kelm
