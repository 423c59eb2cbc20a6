#include "report/dot_drawing.hpp"

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "formula/parse_props.hpp"
#include "report/limit.hpp"
#include "report/set_text.hpp"
#include "tableau/consistency.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/growth.hpp"
#include "tableau/loop_test.hpp"
#include "tableau/periods.hpp"

namespace kelm {

namespace {

// The branch is drawn without children: it cycles, or else its last node is
// inconsistent.
bool isLeaf(const Branch& branch) { return isCycling(branch) || !consistentLastNode(branch); }

// The limit less one, wrapping as a 32-bit integer does.
std::int32_t lessOne(std::int32_t limit) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(limit) - 1U);
}

// What a node's statements add to the text: its label twice (label and
// texlbl), the rule on the edge into it, and the identifiers and syntax
// around them.
std::uint64_t statementBytes(const DotNode& node, const std::string& rule) {
  constexpr std::uint64_t syntax = 64;
  return 2 * node.label.size() + rule.size() + syntax;
}

// A list of sibling branches still to draw, with what they share.
struct Siblings {
  Tableau branches;
  std::size_t next;
  double parent;
  double nextId;
  std::int32_t limit;
};

}  // namespace

std::string nodeLabel(const TableauNode& node) {
  return *nodeLabelWithin(node, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> nodeLabelWithin(const TableauNode& node, std::size_t maxBytes) {
  constexpr std::string_view bar = "  |  ";
  std::string label;
  for (const PropSet* set : {&node.props, &node.cprops, &node.eventualies, &node.selected}) {
    if (set != &node.props) label += bar;
    if (!appendSetTextWithin(label, set->members(), maxBytes)) return std::nullopt;
  }
  return label;
}

Drawing allBranchesDots(Tableau branches, double parent, double me, std::int32_t limit, std::uint64_t workLimit) {
  DotGraph graph;
  if (limit == 0) return graph;
  // Only a drawing without a depth bound can follow a branch forever; there
  // a branch that provably never ends is drawn as a leaf once it has shown
  // its repeating period.
  std::optional<NeverEndingWatch> watch;
  if (limit < 0) watch.emplace();
  const std::uint64_t loopWorkBefore = loopTestWork();
  std::uint64_t work = 0;
  std::vector<Siblings> pending;
  pending.push_back({std::move(branches), 0, parent, me, limit});
  while (!pending.empty()) {
    Siblings& top = pending.back();
    if (top.next == top.branches.size()) {
      pending.pop_back();
      if (watch && !pending.empty()) watch->leaveChildren();
      continue;
    }
    const Branch branch = top.branches[top.next];
    const double id = top.nextId;
    const double from = top.parent;
    const std::int32_t childLimit = lessOne(top.limit);
    top.next += 1;
    top.nextId = id + 1;
    const std::string rule = branch.last().rule.text();
    // A label longer than the work left would stop the drawing below.
    const std::uint64_t used = work + (loopTestWork() - loopWorkBefore) + statementBytes(DotNode{}, rule);
    const std::uint64_t labelRoom = used < workLimit ? (workLimit - used) / 2 : 0;
    std::optional<std::string> label = nodeLabelWithin(branch.last(), labelRoom);
    if (!label) return DrawingTooLarge{};
    graph.nodes.push_back({id, std::move(*label)});
    work += statementBytes(graph.nodes.back(), rule);
    if (from != 0) graph.edges.push_back({from, id, rule});
    const bool leaf = isLeaf(branch);
    if (work + (loopTestWork() - loopWorkBefore) > workLimit) return DrawingTooLarge{};
    if (leaf) {
      if (watch) watch->leaf(branch);
    } else if (childLimit != 0 && (!watch || !watch->expand(branch))) {
      pending.push_back({splitTemp(branch), 0, id, 2 * id, childLimit});
    }
  }
  return graph;
}

Drawing printDot(PropSet s, std::int32_t limit, std::uint64_t workLimit) {
  return allBranchesDots(initTableau(s), 0, 1, limit, workLimit);
}

ReportResult parseAndShowDot(const InputText& input, const Limit& limit) {
  const std::optional<std::int32_t> value = limitValue(limit);
  if (!value) return ReportError{"limit \"" + std::get<std::string>(limit) + "\" is not an integer"};
  if (*value == 0) return dotText({});
  const auto text = input();
  if (const auto* error = std::get_if<ReportError>(&text)) return *error;
  const auto formulas = formulasOf(parseProps(std::get<std::u32string>(text)));
  if (const auto* error = std::get_if<ReadError>(&formulas)) return ReportError{error->message};
  const Drawing drawing = printDot(fromList(std::get<std::vector<Prop>>(formulas)), *value);
  if (std::holds_alternative<DrawingTooLarge>(drawing)) {
    return ReportError{"the drawing gave up: the tableau of this set is too large to draw to this depth; "
                       "pass -l N to draw only its first N levels"};
  }
  return dotText(std::get<DotGraph>(drawing));
}

}  // namespace kelm
