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
// Kept as lists of positions, ascending: for each formula, the nodes whose
// formulas appear in the branch for the first time and hold it in their
// closureG (covering depends on the formulas alone, so only the first node
// of each distinct set can be the earliest covering one), as runs of such
// nodes in a row: a node's closure differs from the one before it by a few
// members, and only those cost; the nodes that select it; the nodes that hold
// it as an eventuality still to process (also by formula equality key); and
// for each set, the nodes whose formulas it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "formula/prop.hpp"
#include "tableau/covering.hpp"
#include "tableau/position_lists.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

class PathIndex {
 public:
  // Makes the index hold the nodes of `branch` before its last node.
  // `added`, when known, is what the formulas of the branch's last node add
  // to its parent's, all of which they hold, in ascending order, and its
  // cprops are among its parent's cprops and `added`, as an expansion step
  // makes them: the look-up of that node, and its addition when a later
  // branch passes through it, then read those members where they would
  // compare the two sets or read its cprops.
  void follow(const Branch& branch, const std::vector<Prop>* added = nullptr);

  // The earliest node before the last of the branch followed that covers the
  // last node, or null; `last` is that branch's last node.
  const BranchLink* earliestCovering(const BranchLink& last);

  // The node at `position` of the branch followed (before its last node).
  const BranchLink& at(std::size_t position) const { return *path_[position].link; }
  // Whether e is a member of the selected set of a node from `from` on.
  bool selectedFrom(Prop e, std::size_t from);
  // Whether a member of the `cprops` of a node from `from` on is an
  // eventuality equal to e by formula equality.
  bool unprocessedFrom(Prop e, std::size_t from);

  // For the truth of a loop over the branch followed: the work of reading
  // its states from `from` on (a unit and a unit per formula each), and the
  // first state from `from` on at which f, whose truth depends on the state
  // alone, holds. Each state is evaluated once for f while it stays on the
  // branch, where a loop's truth would read its states again at every node.
  std::uint64_t stateReadingWork(std::size_t from) const { return stateReading_.back() - stateReading_[from]; }
  std::optional<std::size_t> firstHolding(Prop f, std::size_t from);

  // The work done so far: one unit per node added or dropped, per member of
  // its closure when first seen and per eventuality still to process (as
  // many as a list of positions per member would take), per look-up and seek
  // in the lists, per few dozen members of a closure tested (whether or not
  // it is read in full), and per node or formula examined.
  std::uint64_t work() const { return work_; }
  void addWork(std::uint64_t units) { work_ += units; }

 private:
  using Positions = PositionLists::Positions;

  // A node whose set appears in the branch for the first time there.
  struct FirstSeen {
    std::uint32_t position;
    std::uint32_t changesBegin;  // in changes_: the closure members it adds, then those it drops
    std::uint32_t droppedBegin;
    std::uint32_t closureSize;
    std::uint32_t snapshot;  // in snapshots_: the latest at or before it
  };
  // The closure of a first-seen node kept in full, in closureIds_ from
  // `begin` to the next snapshot's: the closures after it are its members
  // and the changes since, until these outnumber the closure's members.
  struct Snapshot {
    std::uint32_t ordinal;
    std::uint32_t begin;
    std::uint32_t changesEnd;  // changes_ after its node's
  };

  struct Entry {
    const BranchLink* link;
    bool firstSeen;
    bool holdsUnprocessed;  // whether its cprops hold an eventuality
    std::uint64_t serial;   // unique to this stay of the node on the branch
  };

  // Where a formula holds on the branch: the positions evaluated (with the
  // serials they had then) and, among them, those where it holds. A position
  // whose serial is still its own has not left the branch, and nor has any
  // before it.
  struct Holding {
    Prop formula;
    std::vector<std::uint64_t> serials;
    std::vector<std::uint32_t> positions;
  };
  Holding& holdingOf(Prop f);
  static void keepUpTo(Holding& holding, std::size_t valid);
  std::size_t stillOnBranch(const Holding& holding) const;

  void push(const BranchLink& link);
  void pop();
  bool mayHoldUnprocessed(const BranchLink& link) const;
  void addFirstSeen(std::uint32_t position, const BranchLink& link);
  void addSnapshot(std::uint32_t ordinal);
  void dropFirstSeen();
  std::uint32_t earliestCoveringPosition(const BranchLink& last);
  std::uint32_t nextMark();
  void addMember(std::uint32_t id) {
    if (id >= members_.size()) members_.resize(id + 1 + members_.size() / 2);
  }
  struct Required {
    std::size_t firstUnheld;  // the first required member that no closure holds, or kNoIndex
    std::size_t shortest;     // the first of those that the fewest closures hold
  };
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  Required moveRequired(const BranchLink& last);
  std::size_t closureSize(std::uint32_t ordinal) const { return firstSeen_[ordinal].closureSize; }
  // Where the closure changes of the first-seen nodes after `ordinal` begin.
  std::size_t changesAfter(std::uint32_t ordinal) const {
    return ordinal + 1 < firstSeen_.size() ? firstSeen_[ordinal + 1].changesBegin : changes_.size();
  }
  // Whether the closure of the first-seen node `ordinal`, of `size` members,
  // holds every required member.
  bool closureHoldsRequired(std::uint32_t ordinal, std::size_t size);
  std::size_t requiredHeld(std::uint32_t ordinal);
  void stepHeldTo(std::uint32_t ordinal);
  void holdRequired(std::uint32_t id);
  void dropRequired(std::uint32_t id);
  bool coversLast(std::uint32_t position, const BranchLink& last);
  std::uint32_t firstCovering(const BranchLink& last, std::size_t shortest, std::size_t firstRun, std::uint32_t from);

  static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

  std::vector<Entry> path_;
  std::uint64_t serials_ = 0;
  std::vector<std::uint64_t> stateReading_{0};  // before each position: the work of reading the states before it
  std::vector<Holding> holdings_;
  LinkRef top_;  // keeps the branch held alive
  std::vector<const BranchLink*> missing_;
  ClosureMoves closures_;  // at the closure of the last first-seen node
  std::vector<std::uint32_t> opened_;
  std::vector<std::uint32_t> closed_;
  std::vector<std::uint32_t> closureIds_;  // of the snapshots
  std::vector<Snapshot> snapshots_;
  std::vector<FirstSeen> firstSeen_;    // by ordinal
  // Of the first-seen nodes' closures, each against the one before: the
  // identity of a member gained, or of one dropped with kDropped added (no
  // process holds 2^31 formulas).
  std::vector<std::uint32_t> changes_;
  static constexpr std::uint32_t kDropped = std::uint32_t{1} << 31;
  // By formula id, for every formula that has joined a closure: the number
  // of first-seen nodes whose closures hold it, kept with the marks that a
  // look-up sets in the same pass that reads it.
  struct Member {
    std::uint32_t closed = 0;                  // the ordinals of its closed runs in inClosure_
    std::uint32_t openBegin = RunLists::kOpen;  // where its open run begins, if any
    std::uint32_t required = 0;                // stamp_ for a member of required_
    // heldMark_ for a required member that the closure at heldOrdinal_ holds.
    std::uint32_t mark = 0;
    std::uint32_t count(std::uint32_t seen) const {
      return closed + (openBegin == RunLists::kOpen ? 0 : seen - openBegin);
    }
  };
  std::vector<Member> members_;
  std::uint32_t mark_ = 0;
  // By formula id: takenMark_ when taken into the snapshot being made.
  std::vector<std::uint32_t> taken_;
  std::uint32_t takenMark_ = 0;
  DenseLists sets_;                // set id -> positions
  RunLists inClosure_;             // formula id -> ordinals of the first-seen nodes
  PositionLists selected_;         // formula id -> positions
  PositionLists unprocessed_;      // formula id -> positions
  PositionLists unprocessedKeys_;  // formula equality key -> positions
  // The required members of the set looked up last and how many first-seen
  // closures hold each, in the same order, kept from look-up to look-up.
  RequiredMoves required_;
  CountList counts_;
  bool kept_ = true;  // whether counts_ and the stamps are those of required_
  std::uint32_t stamp_ = 1;  // never 0, the stamp of no member
  void nextStamp();
  std::vector<std::uint32_t> cursors_;  // by list of the first covering's: the run its last seek found
  // The required members that the closure of a first-seen node holds, found
  // last (their number, and each marked with heldMark_): the next candidate
  // is often the next node, and the first candidate of the next look-up,
  // whose required members differ by a few, often the same node. Kept while
  // the node stays and the required members are changed in place.
  std::uint32_t heldMark_ = 0;
  std::uint32_t heldOrdinal_ = 0;
  std::size_t held_ = 0;
  bool heldKnown_ = false;
  // The look-up made last, of the set required_ is at (which holds it, so
  // that its identity cannot pass to another set meanwhile). A node often
  // has its parent's formulas, and the parent was looked up just before:
  // while no first-seen node has come or gone since, the answer and the
  // work it counts are the same.
  struct LookUp {
    std::uint64_t firstSeenChanges = static_cast<std::uint64_t>(-1);
    std::uint32_t seen = 0;  // first-seen nodes then
    std::uint32_t position = kNone;
    std::uint64_t work = 0;
  };
  LookUp lastLookUp_;
  // The growth told last, and the branch it was told with, held so that
  // the address of its last node names no other node while it is kept.
  std::optional<Branch> toldBranch_;
  std::vector<Prop> toldAdded_;
  bool isTold(const BranchLink& link) const { return toldBranch_ && &toldBranch_->lastLink() == &link; }
  std::uint64_t firstSeenChanges_ = 0;  // first-seen nodes added or dropped so far
  std::uint64_t work_ = 0;
};

}  // namespace kelm
