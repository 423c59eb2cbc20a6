// The depth-first model search.
//
// The search grows the first branch by `splitTemp`, ends a branch when it
// cycles or its last node is inconsistent, fails a branch at once when its
// formulas equal a set already known to fail, and returns the first branch
// that cycles with a consistent last node. On some inputs the branch it
// follows never ends; such a branch is recognised (periods.hpp) and answered
// (searchModel), and a bound on the work stops the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// Sets of last nodes known to lead to no model, newest first.
using FailedSets = std::vector<PropSet>;

// The most work one search does before it gives up: the formulas of the
// branches examined (each branch costs at least that much to judge, and its
// sets that much memory) plus the earlier nodes tried as loop starts. A
// bound of a few seconds' worth of work and well under a gigabyte of sets.
inline constexpr std::uint64_t kSearchWorkLimit = 60'000'000;

// What a search did.
struct SearchStats {
  std::size_t branchesExamined = 0;
  std::uint64_t work = 0;
  std::size_t periodsFound = 0;     // branches recognised as never ending
  std::size_t periodsAccepted = 0;  // ... whose repeating period is a model
};

struct ModelSearch {
  enum class Outcome { Model, NoModel, GaveUp };
  Outcome outcome = Outcome::NoModel;
  std::optional<Branch> model;
  // For a model that repeats a period of a never-ending branch: the position
  // of the node that starts the state where the model's loop begins.
  std::optional<std::size_t> loopStart;
  FailedSets failed;
  SearchStats stats;
};

struct SearchOptions {
  bool detectPeriods = true;
  std::uint64_t workLimit = kSearchWorkLimit;
};

// The search over the given branches, starting from the given failed sets.
ModelSearch searchModel(const std::vector<Branch>& branches, FailedSets failed, const SearchOptions& options = {});

// (at most one model branch, the failed sets after the last branch
// examined). Throws SearchGaveUp when the work limit is reached.
std::pair<std::vector<Branch>, FailedSets> unRepreduceRootTemp(const std::vector<Branch>& branches,
                                                                FailedSets failed);
std::vector<Branch> buildTableau(PropSet s);

struct SearchGaveUp {};

}  // namespace kelm
