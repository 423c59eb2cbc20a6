// Whole-tableau walks. Each yields its branches one at a time, depth first,
// so that the first leaf is reached without expanding its siblings. A branch
// that provably never ends (periods.hpp) ends the walk's descent there:
// `allBranches` yields it as a leaf, `reduceRootTemp` (which yields only
// cycling branches) drops it.
#pragma once

#include <optional>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/periods.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// A lazy sequence of branches.
class BranchWalk {
 public:
  enum class Mode { AllBranches, ReduceRootTemp };
  BranchWalk(std::vector<Branch> branches, Mode mode);
  // The next branch of the walk, or none at its end.
  std::optional<Branch> next();

 private:
  struct Frame {
    std::vector<Branch> branches;
    std::size_t next = 0;
  };
  std::vector<Frame> stack_;
  Mode mode_;
  NeverEndingWatch watch_;
};

// Every leaf branch under the given branches.
BranchWalk allBranches(std::vector<Branch> branches);
BranchWalk wholeTableau(PropSet s);
// The cycling branches, through children whose last node is consistent.
BranchWalk reduceRootTemp(std::vector<Branch> branches);
// Runs a walk to its end.
std::vector<Branch> collect(BranchWalk walk);

}  // namespace kelm
