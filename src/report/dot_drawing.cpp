#include "report/dot_drawing.hpp"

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
  constexpr std::string_view bar = "  |  ";
  return showSetProp(node.props) + std::string(bar) + showSetProp(node.cprops) + std::string(bar) +
         showSetProp(node.eventualies) + std::string(bar) + showSetProp(node.selected);
}

std::pair<std::vector<DotNode>, std::vector<DotEdge>> allBranchesDots(Tableau branches, double parent, double me,
                                                                      std::int32_t limit) {
  std::vector<DotNode> nodes;
  std::vector<DotEdge> edges;
  // Only a drawing without a depth bound can follow a branch forever; there
  // a branch that provably never ends is drawn as a leaf once it has shown
  // its repeating period.
  std::optional<NeverEndingWatch> watch;
  if (limit < 0) watch.emplace();
  std::vector<Siblings> pending;
  pending.push_back({std::move(branches), 0, parent, me, limit});
  while (!pending.empty()) {
    Siblings& top = pending.back();
    if (top.limit == 0 || top.next == top.branches.size()) {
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
    nodes.push_back({id, nodeLabel(branch.last())});
    if (from != 0) edges.push_back({from, id, branch.last().rule.text()});
    if (isLeaf(branch)) {
      if (watch) watch->leaf(branch);
    } else if (!watch || !watch->expand(branch)) {
      pending.push_back({splitTemp(branch), 0, id, 2 * id, childLimit});
    }
  }
  return {std::move(nodes), std::move(edges)};
}

DotGraph printDot(PropSet s, std::int32_t limit) {
  auto [nodes, edges] = allBranchesDots(initTableau(s), 0, 1, limit);
  return {std::move(nodes), std::move(edges)};
}

ReportResult parseAndShowDot(std::u32string_view text, const Limit& limit) {
  const std::optional<std::int32_t> value = limitValue(limit);
  if (!value) return ReportError{"limit \"" + std::get<std::string>(limit) + "\" is not an integer"};
  if (*value == 0) return dotText({});
  const auto formulas = formulasOf(parseProps(text));
  if (const auto* error = std::get_if<ReadError>(&formulas)) return ReportError{error->message};
  return dotText(printDot(fromList(std::get<std::vector<Prop>>(formulas)), *value));
}

}  // namespace kelm
