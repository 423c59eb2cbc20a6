// The nodes of the branch that the loop test examined last, indexed so that
// the loop test of a branch's last node costs about the size of its sets, not
// the length of the branch.
//
// The index holds the nodes of one branch before its last node, root first.
// `follow` moves it to another branch: it drops the nodes that the two
// branches do not share and adds the new branch's own, so a depth-first walk,
// whose consecutive branches share all but their last few nodes, pays about
// one node added and one dropped per branch. A branch in any other order is
// still answered rightly, at the cost of the nodes it does not share. The
// index keeps its current branch alive, and its memory follows that branch's
// length.
//
// Kept per position: for each formula, where it is in the closure of a node
// whose formulas appear there for the first time (covering depends on the
// formulas alone, so only the first node of each distinct set can be the
// earliest covering one), where it is selected, and where it is an
// eventuality still to process (also by formula equality key).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "formula/prop.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

class PathIndex {
 public:
  // Makes the index hold the nodes of `branch` before its last node.
  void follow(const Branch& branch);

  // The earliest node before the last of the branch followed that covers the
  // last node, or null; `last` is that branch's last node.
  const BranchLink* earliestCovering(const BranchLink& last);

  // The node at `position` of the branch followed (before its last node).
  const BranchLink& at(std::size_t position) const { return *path_[position].link; }
  // Whether e is a member of the selected set of a node from `from` on.
  bool selectedFrom(Prop e, std::size_t from) const;
  // Whether a member of the `cprops` of a node from `from` on is an
  // eventuality equal to e by formula equality.
  bool unprocessedFrom(Prop e, std::size_t from);

  // The work done so far: one unit per position list entry added, per seek in
  // the lists and per node or formula examined.
  std::uint64_t work() const { return work_; }
  void addWork(std::uint64_t units) { work_ += units; }

 private:
  struct Entry {
    const BranchLink* link;
    bool firstSeen;
  };
  using Positions = std::vector<std::uint32_t>;
  using ListMap = std::unordered_map<std::uint64_t, Positions>;

  void push(const BranchLink& link);
  void pop();
  std::uint32_t firstCovering(const std::vector<const Positions*>& lists, const BranchLink& last);

  std::vector<Entry> path_;
  std::shared_ptr<const BranchLink> top_;  // keeps the branch held alive
  std::vector<const BranchLink*> missing_;
  std::unordered_map<std::uint32_t, std::uint32_t> firstAt_;  // set id -> position
  Positions firstSeen_;                                        // positions of first occurrences
  ListMap inClosure_;                                          // formula id -> positions
  ListMap selected_;                                           // formula id -> positions
  ListMap unprocessed_;                                        // formula id -> positions
  ListMap unprocessedKeys_;                                    // equality key -> positions
  std::uint64_t work_ = 0;
};

}  // namespace kelm
