// The DOT processor: the tableau of the input set drawn down to the limit.
//
// The walk grows the tableau itself, depth first, from the root: a branch
// ends where the model search would end it (it cycles, or its last node is
// inconsistent), and every branch ends at the depth the limit allows. The
// root is node 1 and the children of node m are 2m and 2m + 1, computed as
// doubles, as the identifiers are written.
//
// Some tableaux have no end, or grow faster than any user could read them:
// a negative limit may follow a branch that never ends without repeating,
// and a large limit may meet a tableau that doubles at every level. A bound
// on the work of one drawing therefore stops every drawing that would run
// for long or fill the memory; the user then asks for fewer levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "formula/prop_set.hpp"
#include "report/dot_text.hpp"
#include "report/processor.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// The most work one drawing does before it stops, counted in the drawing's
// own terms: the text of every statement drawn (what its node and formulas
// cost to compute, to keep and to write), the formulas of the nodes that the
// loop tests walk, and the earlier nodes they try as loop starts. Each unit
// costs a few nanoseconds, and a byte of text takes about two of memory at
// the peak: well under a second of work and under a hundred megabytes.
inline constexpr std::uint64_t kDrawingWorkLimit = 60'000'000;

// The drawing was stopped by its work bound.
struct DrawingTooLarge {};

using Drawing = std::variant<DotGraph, DrawingTooLarge>;

// The four sets of a node, props, cprops, eventualies, selected, joined by
// "  |  ".
std::string nodeLabel(const TableauNode& node);
// The label, or none when it is longer than `maxBytes`, found before more
// of it is written: a node's eventualities, each written whole, can spell
// out a text that grows with the square of a deeply nested formula.
std::optional<std::string> nodeLabelWithin(const TableauNode& node, std::size_t maxBytes);

// The node and edge statements of the branches and their subtrees, each list
// in depth-first pre-order: the first branch gets identifier `me`, its later
// siblings me + 1, ...; a branch with parent 0 gets no edge. A subtree
// receives the limit less one per level and is not drawn where it is 0; a
// node whose children would get 0 is drawn without computing them. A
// negative limit draws down to the leaves; a branch that provably never ends
// is then drawn as a leaf where its repetition is recognised. Keeps its own
// stack, so the depth of the tableau does not reach the call stack. Stops
// when its work passes `workLimit`.
Drawing allBranchesDots(Tableau branches, double parent, double me, std::int32_t limit,
                        std::uint64_t workLimit = kDrawingWorkLimit);

// The drawing of the tableau of s.
Drawing printDot(PropSet s, std::int32_t limit, std::uint64_t workLimit = kDrawingWorkLimit);

// The DOT text of the input's tableau. The limit is converted first; with a
// limit of 0 the input is not read at all, so neither its formulas nor its
// bytes can fail the run.
ReportResult parseAndShowDot(const InputText& input, const Limit& limit);

}  // namespace kelm
