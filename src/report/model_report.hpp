// The model processor: the first model of the input set, found by the model
// search, written as numbered states with their literals and the state at
// which the model's cycle starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/lasso.hpp"
#include "formula/prop_set.hpp"
#include "report/processor.hpp"
#include "tableau/search.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// Whether node p passes the covering comparison with the last node's
// formulas, with `dropfulfill` on both sides.
bool startsCycle(PropSet lastFormulas, const TableauNode& p);

// The body of the report of a model branch: one line per state, the last
// state left out when the branch ends in a loop, then the cycle line. For a
// model that the search took from a branch that never ends, `loopStart` is
// the position of the node that opens the state where its loop begins.
std::string showModel(const Branch& model, std::optional<std::size_t> loopStart = std::nullopt);

// The body of the report of a model that the decider or the short model
// search found: one line per state of the lasso listing every given letter
// as true or negated, then the state to which the last one loops back.
std::string showLassoModel(const Lasso& model, const std::vector<Prop>& letters);

// The work within which the specified search's "unsatisfiable" stands
// alone: most sets end well within it. Past it, the search goes on to its
// full bound, and the short model search and then the decider are asked
// unless the search finds a model.
inline constexpr std::uint64_t kFirstSearchWork = kSearchWorkLimit / 20;

// "This is a model of Set:\n\n", the body, "\n\n"; or
// "Set is Unsatisfiable\n\n"; or an error when neither the search, the
// short model search nor the decider could settle the set within their
// bounds. Where the specified search ends, its answer is the report; where
// it does not, that of the short model search or else the decider's.
// The limit is not used.
ReportResult parseAndShowModel(std::u32string_view text, const Limit& limit);

}  // namespace kelm
