// Detection of a branch that provably never ends.
//
// The content of a node is its four sets. Growing a branch (splitTemp)
// depends on the last node's content alone, and so does a node's
// consistency. The detector watches the path that a depth-first walk follows
// (the nodes it expands, root first) and fires at a node X3 when the path
// ends in three nodes X1 < X2 < X3 of one content such that
//   (a) the contents from X1 to X2 equal those from X2 to X3, position by
//       position: a period of length p = X2 - X1 = X3 - X2;
//   (b) the walk's memory of failed sets held the same sets all the time from
//       X2 to X3 (its version did not change);
//   (c) every sibling that the walk tried before a path node after X2 (up to
//       X3) and did not expand was either inconsistent or has its earliest
//       covering node at least p positions before itself (or none); a path
//       node with an expanded sibling is never accepted (its slack is 0).
// Then the walk repeats the last period forever, by induction over the nodes
// of the next period. Take a node Y there, its twin Y' = Y - p in the last
// period, and Y'' = Y' - p, which has the same content since Y' - p >= X1.
//   - The contents before Y are those before Y' (the nodes between them
//     repeat the period before Y'), so the earliest node covering Y is the one
//     covering Y'; since Y'' has Y's content and a content covers itself, it
//     lies at or before Y''. The loop of Y therefore holds the same contents,
//     selected sets and states as the loop of Y', and passes the same temporal
//     steps: the loop test answers as it did for Y' (false, as the walk went
//     on past Y').
//   - A sibling of Y tried before it has the content of Y's twin's sibling. If
//     that one was inconsistent, so is this one. Otherwise its earliest
//     covering node lay at least a period back, so by the same argument the
//     loop test answers alike, and the lookup in the unchanged failed sets
//     too: it fails again without being expanded.
//   - Y's consistency is its twin's, and so is its lookup: Y is expanded, and
//     the walk takes the child with the content of Y' + 1 next.
// So the walk never leaves the branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tableau/position_lists.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// The content of a node: its four sets.
struct Content {
  std::uint32_t props, cprops, selected, eventualies;  // set ids
  bool operator==(const Content&) const = default;
};
Content contentOf(const TableauNode& node);

// The branch from `start` on repeats its first `length` nodes forever.
struct Period {
  std::size_t start;   // branch position of X1
  std::size_t length;  // p
};

// How far back a sibling's loop test reaches: for a consistent sibling that
// was not expanded, its position less that of its earliest covering node
// (kNoSibling when it has none); 0 for a sibling that was expanded.
// Inconsistent siblings do not count.
inline constexpr std::size_t kNoSibling = static_cast<std::size_t>(-1);

// The slack of a consistent branch that the walk does not expand.
std::size_t siblingSlack(const Branch& branch);

// A slack in 32 bits: every period is shorter than 2^32 nodes, so a larger
// slack compares with each period length as kNoSibling does.
inline std::uint32_t keptSlack(std::size_t slack) {
  return static_cast<std::uint32_t>(slack < UINT32_MAX ? slack : UINT32_MAX);
}

class PeriodDetector {
 public:
  PeriodDetector();
  ~PeriodDetector();
  PeriodDetector(const PeriodDetector&) = delete;
  PeriodDetector& operator=(const PeriodDetector&) = delete;

  // The walk is about to expand `node`, one node deeper than the node pushed
  // before. `siblingSlack`: the least slack of the siblings tried before it
  // (see siblingSlack; kNoSibling when there were none). `version`: the
  // version of the failed sets (0 for walks without them), which grows
  // whenever they change and never goes back. Gives the period when the
  // branch provably never ends.
  std::optional<Period> push(const BranchLink& node, std::size_t siblingSlack, std::uint64_t version);
  // The walk leaves the node pushed last.
  void pop();

 private:
  // Kept small: the path holds one entry per node of the branch followed.
  // An entry's branch position is the first entry's plus its index, each
  // node being one deeper than the one before.
  // The rolling hash only picks the candidate periods that are compared in
  // full, so 32 bits of it do.
  struct Entry {
    Content content;
    std::uint32_t prefixHash;    // rolling hash of the contents up to here
    std::uint32_t siblingSlack;  // kNoSibling and slacks past any period length saturate
  };
  bool samePeriod(std::size_t x1, std::size_t x2, std::size_t x3) const;
  // The hash of path indices [from, to), given the hash base to the power to - from.
  std::uint32_t rangeHash(std::size_t from, std::size_t to, std::uint32_t power) const;

  std::vector<Entry> path_;
  std::size_t firstPosition_ = 0;  // the branch position of path_[0]
  // The versions of the entries never decrease along the path, so the
  // entries pushed with one version are the path from some index on, up to
  // the first entry of the next version: the first index of each version
  // met, the last one's last. An entry has the version of the last entry
  // exactly when it stands at or after the last start.
  struct VersionRun {
    std::uint64_t version;
    std::uint32_t start;
  };
  std::vector<VersionRun> versionRuns_;
  // The entries of one cprops on the path: how many, and the first.
  struct Held {
    std::uint32_t count = 0;
    std::uint32_t first = 0;
  };
  // By set id. Ids range over every set alive in the process, not only this
  // walk's: the table is taken from those of earlier detectors, all zero,
  // and given back with the entries of the path zeroed again, so that a
  // small walk pays for its own sets only. It grows by pages, made zero when
  // an id first needs them, so that growing it copies nothing.
  class CpropsTable {
   public:
    Held& operator[](std::uint32_t id) {
      while (id / kPageHelds >= pages_.size()) pages_.push_back(std::make_unique<Held[]>(kPageHelds));
      return pages_[id / kPageHelds][id % kPageHelds];
    }
    // The entry of an id whose page has been made.
    Held& made(std::uint32_t id) { return pages_[id / kPageHelds][id % kPageHelds]; }
    bool holds(std::uint32_t id) const { return id / kPageHelds < pages_.size(); }

    CpropsTable* nextSpare = nullptr;

   private:
    static constexpr std::uint32_t kPageHelds = 4096 / sizeof(Held);
    std::vector<std::unique_ptr<Held[]>> pages_;
  };
  static CpropsTable*& spareTables();
  CpropsTable* byCprops_;
  PositionLists occurrences_;  // content hash -> path indices, of the cprops held more than once
};

// The bookkeeping of a depth-first walk without failed sets (the walks over
// the whole tableau and the drawing): the slack of the siblings tried at each
// level, and the detector over the path of expanded branches.
class NeverEndingWatch {
 public:
  // The walk ends a branch here (it cycles or is inconsistent).
  void leaf(const Branch& branch);
  // The walk is about to expand `branch`. True when the branch provably never
  // ends: the walk then treats it as a leaf instead.
  bool expand(const Branch& branch);
  // The walk is done with the children of the branch it expanded last.
  void leaveChildren();

 private:
  PeriodDetector detector_;
  std::vector<std::size_t> levels_{kNoSibling};
};

}  // namespace kelm
