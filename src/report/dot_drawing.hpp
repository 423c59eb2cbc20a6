// The DOT processor: the tableau of the input set drawn down to the limit.
//
// The walk grows the tableau itself, depth first, from the root: a branch
// ends where the model search would end it (it cycles, or its last node is
// inconsistent), and every branch ends at the depth the limit allows. The
// root is node 1 and the children of node m are 2m and 2m + 1, computed as
// doubles, as the identifiers are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/prop_set.hpp"
#include "report/dot_text.hpp"
#include "report/processor.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// The four sets of a node, props, cprops, eventualies, selected, joined by
// "  |  ".
std::string nodeLabel(const TableauNode& node);

// The node and edge statements of the branches and their subtrees, each list
// in depth-first pre-order: the first branch gets identifier `me`, its later
// siblings me + 1, ...; a branch with parent 0 gets no edge. A subtree
// receives the limit less one per level and is not drawn where it is 0, so a
// negative limit draws down to the leaves; a branch that provably never ends
// is then drawn as a leaf where its repetition is recognised. Keeps its own
// stack, so the depth of the tableau does not reach the call stack.
std::pair<std::vector<DotNode>, std::vector<DotEdge>> allBranchesDots(Tableau branches, double parent, double me,
                                                                      std::int32_t limit);

// The drawing of the tableau of s.
DotGraph printDot(PropSet s, std::int32_t limit);

// The DOT text of the input's tableau. The limit is converted first, and with
// a limit of 0 the input is not read at all.
ReportResult parseAndShowDot(std::u32string_view text, const Limit& limit);

}  // namespace kelm
