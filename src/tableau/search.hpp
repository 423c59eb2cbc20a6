// The depth-first model search.
#pragma once

#include <utility>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// Sets of last nodes known to lead to no model, newest first.
using FailedSets = std::vector<PropSet>;

// What a search did, for benchmarks.
struct SearchStats {
  std::size_t branchesExamined = 0;
};

// (at most one model branch, the failed sets after the last branch examined).
std::pair<std::vector<Branch>, FailedSets> unRepreduceRootTemp(const std::vector<Branch>& branches,
                                                                FailedSets failed, SearchStats* stats = nullptr);
std::vector<Branch> buildTableau(PropSet s);

}  // namespace kelm
