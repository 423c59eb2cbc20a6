/*
 * Walks a tableau depth first with an explicit stack of frames, each a list of sibling branches
 * and the index of the next one. Each call to next pops exhausted frames, telling the watch when
 * it leaves a set of children, and examines one branch. Cycling branches end the descent and are
 * yielded as leaves in both modes. Other branches are split into children pushed as a new frame;
 * ReduceRootTemp first drops unsatisfiable children and never yields a branch that watch_.expand
 * accepts.
 */
#include "tableau/walks.hpp"

#include "tableau/consistency.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/growth.hpp"
#include "tableau/loop_test.hpp"

namespace kelm {

BranchWalk::BranchWalk(std::vector<Branch> branches, Mode mode) : mode_(mode) {
  stack_.push_back(Frame{std::move(branches), 0});
}

std::optional<Branch> BranchWalk::next() {
  while (!stack_.empty()) {
    Frame& top = stack_.back();
    if (top.next == top.branches.size()) {
      stack_.pop_back();
      // The bottom frame holds the given branches, which no expanded branch produced, so no leave
      // is reported for it.
      if (!stack_.empty()) watch_.leaveChildren();
      continue;
    }
    // Copied, not referenced: the push_back below may reallocate stack_ and invalidate top.
    const Branch b = top.branches[top.next++];
    if (mode_ == Mode::AllBranches) {
      if (isCycling(b) || !consistentLastNode(b)) {
        watch_.leaf(b);
        return b;
      }
      if (watch_.expand(b)) return b;
      stack_.push_back(Frame{splitTemp(b), 0});
    } else {
      if (isCycling(b)) {
        watch_.leaf(b);
        return b;
      }
      if (watch_.expand(b)) continue;
      stack_.push_back(Frame{removeUnsatBranches(splitTemp(b)), 0});
    }
  }
  return std::nullopt;
}

BranchWalk allBranches(std::vector<Branch> branches) { return {std::move(branches), BranchWalk::Mode::AllBranches}; }

BranchWalk wholeTableau(PropSet s) { return allBranches(initTableau(s)); }

BranchWalk reduceRootTemp(std::vector<Branch> branches) {
  return {std::move(branches), BranchWalk::Mode::ReduceRootTemp};
}

std::vector<Branch> collect(BranchWalk walk) {
  std::vector<Branch> out;
  while (auto b = walk.next()) out.push_back(*b);
  return out;
}

}  // namespace kelm
