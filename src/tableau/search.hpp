// The depth-first model search.
//
// The search grows the first branch by `splitTemp`, ends a branch when it
// cycles or its last node is inconsistent, fails a branch at once when its
// formulas equal a set already known to fail, and returns the first branch
// that cycles with a consistent last node. On some inputs the branch it
// follows never ends; such a branch is recognised (periods.hpp) and answered
// (searchModel), and a bound on the work stops the rest.
//
// Why the answers are true:
//   - A model found by the loop test is the model the tableau method
//     defines; the search is exactly the specified one until it meets a
//     branch that never ends.
//   - A model taken from a never-ending branch is the lasso that repeats the
//     branch's period; it is evaluated exactly against every input formula
//     before it is reported (periodModel), so it is a model.
//   - "No model" is only given when the search ended without failing a
//     never-ending branch of its own accord: then every branch it followed
//     ended by the specified rules and the answer is the specified search's.
//     When it did fail such a branch (its period is no model) and then finds
//     no model, the outcome is Undecided: the set may still be satisfiable
//     through that branch's other continuations, so nothing is claimed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// Sets of last nodes known to lead to no model, newest first.
using FailedSets = std::vector<PropSet>;

// The most work one search does before it gives up: for each branch
// examined its formulas (each branch costs at least that much to judge, and
// its sets that much memory) and kBranchWork for making its node, plus the
// loop test's work (loopTestWork: its index along the branch, the nodes tried
// as loop starts, the loops examined). About a tenth of a second of work,
// and the memory of the branches the search holds (some fifty megabytes on
// the hardest sets met): past it, the decider's model is the answer.
inline constexpr std::uint64_t kSearchWorkLimit = 10'000'000;
inline constexpr std::uint64_t kBranchWork = 8;

// What a search did.
struct SearchStats {
  std::size_t branchesExamined = 0;
  std::uint64_t formulasExamined = 0;  // the sizes of their last nodes' sets, summed
  std::uint64_t work = 0;
  std::size_t periodsFound = 0;     // branches recognised as never ending
  std::size_t periodsAccepted = 0;  // ... whose repeating period is a model
};

struct ModelSearch {
  // GaveUp: the work bound was reached. Undecided: no model found after
  // failing a never-ending branch whose period is no model.
  enum class Outcome { Model, NoModel, GaveUp, Undecided };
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

// The same search, run up to a bound of work and, when it gave up there,
// on from where it stopped up to a larger bound: a run to a bound examines
// exactly the branches, and counts exactly the work, of one search with that
// bound. A search that has ended answers every later run the same.
// (SearchOptions::workLimit is not used: each run names its bound.)
class ModelSearcher {
 public:
  ModelSearcher(const std::vector<Branch>& branches, FailedSets failed, const SearchOptions& options = {});
  ~ModelSearcher();
  ModelSearcher(const ModelSearcher&) = delete;
  ModelSearcher& operator=(const ModelSearcher&) = delete;

  ModelSearch run(std::uint64_t workLimit);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// (at most one model branch, the failed sets after the last branch
// examined). Throws SearchGaveUp when the work limit is reached or the
// search is undecided.
std::pair<std::vector<Branch>, FailedSets> unRepreduceRootTemp(const std::vector<Branch>& branches,
                                                                FailedSets failed);
std::vector<Branch> buildTableau(PropSet s);

struct SearchGaveUp {};

}  // namespace kelm
