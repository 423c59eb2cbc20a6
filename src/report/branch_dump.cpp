/*
 * Turns tableau nodes into plain text. showNode writes a node's four sets, and showBranch joins
 * the texts of several nodes. firstBranchDump takes the first branch of the whole tableau and
 * dumps only its first k nodes.
 */
#include "report/branch_dump.hpp"

#include <algorithm>

#include "report/set_text.hpp"
#include "tableau/walks.hpp"

namespace kelm {

std::string showNode(const TableauNode& node) {
  return "Set: " + showSetProp(node.props) + "\nClosed: " + showSetProp(node.cprops) +
         "\n Eventualities:" + showSetProp(node.eventualies) + "\n Selected:" + showSetProp(node.selected) + "\n\n";
}

std::string showBranch(std::span<const TableauNode* const> nodes) {
  std::string text;
  for (const TableauNode* node : nodes) text += showNode(*node);
  return text;
}

std::string showBranch(const Branch& branch) { return showBranch(branch.nodes()); }

std::string firstBranchDump(long long k, PropSet s) {
  if (k <= 0) return "";
  const std::optional<Branch> first = wholeTableau(s).next();
  if (!first) return "";
  const std::vector<const TableauNode*> nodes = first->nodes();
  // k is capped at the branch length, so k = 10 on a four-node branch dumps all four nodes.
  const auto count = std::min(nodes.size(), static_cast<std::size_t>(k));
  return showBranch(std::span(nodes).first(count));
}

}  // namespace kelm
