// Plain-text dumps of tableau nodes, for inspecting the engine by hand.
#pragma once

#include <span>
#include <string>

#include "formula/prop_set.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// "Set: " props, "\nClosed: " cprops, "\n Eventualities:" eventualies,
// "\n Selected:" selected, "\n\n"; the rule is not written.
std::string showNode(const TableauNode& node);

// The dumps of the nodes, one after the other.
std::string showBranch(std::span<const TableauNode* const> nodes);
std::string showBranch(const Branch& branch);

// The dump of the first k nodes (none for k <= 0) of the first leaf branch of
// the whole tableau of s. Grows the tableau only as far as that branch.
std::string firstBranchDump(long long k, PropSet s);

}  // namespace kelm
