#include "report/dot_drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formula/props.hpp"
#include "tableau/eventualities.hpp"

namespace kelm {
namespace {

// The formula Next applied n times to f.
Prop nexts(int n, Prop f) {
  for (int i = 0; i < n; ++i) f = Next(f);
  return f;
}

// The graph of a drawing that ended within its bound.
DotGraph graphOf(const Drawing& drawing) { return std::get<DotGraph>(drawing); }

bool stopped(const Drawing& drawing) { return std::holds_alternative<DrawingTooLarge>(drawing); }

// The input of a processor, already read.
InputText given(std::u32string text) {
  return [text = std::move(text)]() -> std::variant<std::u32string, ReportError> { return text; };
}

std::vector<double> ids(const Drawing& drawing) {
  const DotGraph& graph = std::get<DotGraph>(drawing);
  std::vector<double> found;
  for (const DotNode& node : graph.nodes) found.push_back(node.id);
  return found;
}

TEST(NodeLabel, PendingBeforeSelected) {
  const Prop p = Var('p');
  const std::string eventually(eventually_chr);
  EXPECT_EQ(nodeLabel(rootNode(empty())), "  |    |    |  ");
  EXPECT_EQ(nodeLabel(rootNode(singleton(Eventually(p)))), "  |  " + eventually + "p  |    |  " + eventually + "p");
  const TableauNode node{singleton(p), singleton(Var('q')), singleton(Eventually(p)), singleton(Eventually(Var('r'))),
                         Rule{}};
  EXPECT_EQ(nodeLabel(node), "p  |  q  |  " + eventually + "r  |  " + eventually + "p");
}

// p U (q U (p U ...)), n deep: every level is an eventuality written whole
// in the root's label, which grows with the square of n.
Prop untilChain(int n) {
  Prop f = Var('r');
  for (int i = 0; i < n; ++i) f = U(Var(i % 2 == 0 ? 'p' : 'q'), f);
  return f;
}

TEST(NodeLabel, WithinABoundTheWholeLabelOrNone) {
  const Prop p = Var('p');
  const TableauNode nodes[] = {rootNode(empty()), rootNode(singleton(Eventually(p))),
                               rootNode(fromList({p, Always(Var('q')), untilChain(6)}))};
  for (const TableauNode& node : nodes) {
    const std::string label = nodeLabel(node);
    SCOPED_TRACE(label);
    EXPECT_EQ(nodeLabelWithin(node, label.size()), label);
    EXPECT_EQ(nodeLabelWithin(node, label.size() - 1), std::nullopt);
    EXPECT_EQ(nodeLabelWithin(node, 0), std::nullopt);
  }
}

TEST(PrintDot, ALabelPastTheBoundStopsTheDrawing) {
  // The root's label alone would take some three hundred megabytes.
  const PropSet deep = singleton(untilChain(10'000));
  EXPECT_TRUE(stopped(printDot(deep, 1)));
  // A label that fits is drawn as before, with its children to the limit.
  const PropSet shallow = singleton(untilChain(12));
  const DotGraph drawn = graphOf(printDot(shallow, 3));
  EXPECT_EQ(drawn.nodes.front().label, nodeLabel(rootNode(shallow)));
  EXPECT_GT(drawn.nodes.size(), 1U);
}

TEST(PrintDot, LimitBoundsTheDepth) {
  const PropSet chain = singleton(nexts(6, Var('p')));  // a branch of eight nodes
  EXPECT_EQ(ids(printDot(chain, 0)), std::vector<double>{});
  EXPECT_EQ(ids(printDot(chain, 1)), std::vector<double>{1});
  EXPECT_EQ(ids(printDot(chain, 3)), (std::vector<double>{1, 2, 4}));
  EXPECT_EQ(graphOf(printDot(chain, 3)).edges.size(), 2U);
  EXPECT_EQ(ids(printDot(chain, -1)), (std::vector<double>{1, 2, 4, 8, 16, 32, 64, 128}));
  EXPECT_EQ(ids(printDot(chain, std::numeric_limits<std::int32_t>::min())), ids(printDot(chain, -1)));
}

TEST(PrintDot, IdentifiersAreDoublesThatRoundFromDepth53On) {
  // Depth 55 holds p | q; its two children, 2^56 and 2^56 + 1, are one double.
  const DotGraph graph = graphOf(printDot(singleton(nexts(55, Or(Var('p'), Var('q')))), -1));
  const std::vector<double> found = ids(graph);
  ASSERT_EQ(found.size(), 60U);
  for (int depth = 0; depth <= 56; ++depth) EXPECT_EQ(found[depth], std::ldexp(1.0, depth)) << depth;
  EXPECT_EQ(found[57], std::ldexp(1.0, 57));
  EXPECT_EQ(found[58], std::ldexp(1.0, 56)) << "the second continuation repeats the first's identifier";
  EXPECT_EQ(found[59], std::ldexp(1.0, 57));
  const DotEdge& second = graph.edges[57];
  EXPECT_EQ(second.from, std::ldexp(1.0, 55));
  EXPECT_EQ(second.to, std::ldexp(1.0, 56));
}

TEST(PrintDot, DeepTableauKeepsItsOwnStack) {
  // Past depth 1023 the identifiers overflow to infinity.
  const DotGraph graph = graphOf(printDot(singleton(nexts(1100, Var('p'))), -1));
  ASSERT_EQ(graph.nodes.size(), 1102U);
  EXPECT_EQ(graph.nodes[1023].id, std::ldexp(1.0, 1023));
  EXPECT_EQ(graph.nodes[1024].id, std::numeric_limits<double>::infinity());
  EXPECT_EQ(graph.edges.size(), 1101U);
  EXPECT_EQ(graph.edges.back().label, "unnext");
}

TEST(PrintDot, UnboundedDrawingEndsABranchThatNeverEnds) {
  // G p repeats the state {G p} forever; the second alternative ends.
  const DotGraph graph = graphOf(printDot(singleton(Or(Always(Var('p')), Eventually(Var('q')))), -1));
  EXPECT_FALSE(graph.nodes.empty());
  EXPECT_EQ(graph.edges.size() + 1, graph.nodes.size());
  // A bounded drawing follows that branch down to the limit: depths 0 to 99,
  // and six nodes under the second alternative.
  EXPECT_EQ(graphOf(printDot(singleton(Or(Always(Var('p')), Eventually(Var('q')))), 100)).nodes.size(), 106U);
}

// Two sets whose tableau has branches that never end without repeating
// themselves, so that nothing but the work bound ends a drawing without a
// depth bound, and one whose tableau doubles at every level of its first
// state.
const struct {
  const char* name;
  PropSet set;
} kEndlessTableaux[] = {
    {"p U r, F (G a)", fromList({U(Var('p'), Var('r')), Eventually(Always(Var('a')))})},
    {"G (q <-> q), p U (G p)", fromList({Always(IFF(Var('q'), Var('q'))), U(Var('p'), Always(Var('p')))})},
    {"a | -a, ..., l | -l", [] {
       std::vector<Prop> lines;
       for (char32_t c = 'a'; c <= 'l'; ++c) lines.push_back(Or(Var(c), Not(Var(c))));
       return fromList(lines);
     }()},
};

TEST(PrintDot, WorkBoundEndsEveryDrawing) {
  constexpr std::uint64_t bound = 300'000;
  for (const auto& c : kEndlessTableaux) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(stopped(printDot(c.set, -1, bound)));
    EXPECT_TRUE(stopped(printDot(c.set, std::numeric_limits<std::int32_t>::max(), bound)));
    // The bound ends a drawing or leaves it whole, never shorter.
    EXPECT_EQ(dotText(graphOf(printDot(c.set, 8, bound))), dotText(graphOf(printDot(c.set, 8))));
  }
}

TEST(PrintDot, WorkBoundCountsTheText) {
  // One branch without loops: 300 nodes of up to 1,200 bytes of label each.
  const PropSet chain = singleton(nexts(300, Var('p')));
  EXPECT_TRUE(stopped(printDot(chain, -1, 300'000)));
  EXPECT_EQ(graphOf(printDot(chain, -1, 3'000'000)).nodes.size(), 302U);
}

TEST(ParseAndShowDot, AsksForTheInputOnlyToDrawANode) {
  int asked = 0;
  const InputText undecodable = [&asked]() -> std::variant<std::u32string, ReportError> {
    ++asked;
    return ReportError{"<stdin>: line 2 is not valid UTF-8"};
  };
  const auto message = [](const ReportResult& r) { return std::get<ReportError>(r).message; };
  const std::string noNodes = "strict digraph Propositions {\nnode [shape=box];\nedge [nodesep=8];\n}";
  EXPECT_EQ(std::get<std::string>(parseAndShowDot(undecodable, std::string("0"))), noNodes);
  EXPECT_EQ(std::get<std::string>(parseAndShowDot(undecodable, std::string("4294967296"))), noNodes);
  EXPECT_EQ(message(parseAndShowDot(undecodable, std::string("abc"))), "limit \"abc\" is not an integer");
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(message(parseAndShowDot(undecodable, std::int32_t{1})), "<stdin>: line 2 is not valid UTF-8");
  EXPECT_EQ(asked, 1);
}

TEST(ParseAndShowDot, LimitFirstThenFormulas) {
  const auto message = [](const ReportResult& r) {
    return std::holds_alternative<ReportError>(r) ? std::get<ReportError>(r).message : std::string("no error");
  };
  EXPECT_EQ(message(parseAndShowDot(given(U"(p)\n"), std::string("x"))), "limit \"x\" is not an integer");
  EXPECT_EQ(std::get<std::string>(parseAndShowDot(given(U"(p)\n"), std::string(" 0 "))),
            "strict digraph Propositions {\nnode [shape=box];\nedge [nodesep=8];\n}");
  EXPECT_TRUE(std::holds_alternative<ReportError>(parseAndShowDot(given(U"(p)\n"), std::int32_t{1})));
}

}  // namespace
}  // namespace kelm
