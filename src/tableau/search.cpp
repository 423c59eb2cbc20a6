#include "tableau/search.hpp"

#include <unordered_map>

#include "tableau/consistency.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/growth.hpp"
#include "tableau/loop_test.hpp"

namespace kelm {

namespace {

// The sets known to lead to no model. A set joins at the end of `sets`
// (the newest is last); a failed descent rolls the list back to where it
// began. Identical sets are found by a count per set; sets that are equal
// only by formula equality by a scan of the sets of the same size.
class FailedList {
 public:
  explicit FailedList(const FailedSets& newestFirst) {
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) add(*it);
  }

  void add(PropSet s) {
    sets_.push_back(s);
    ++count_[s.id()];
  }

  std::size_t mark() const { return sets_.size(); }

  void rollBack(std::size_t mark) {
    while (sets_.size() > mark) {
      auto it = count_.find(sets_.back().id());
      if (--it->second == 0) count_.erase(it);
      sets_.pop_back();
    }
  }

  bool holdsEqual(PropSet s) const {
    if (count_.contains(s.id())) return true;
    for (PropSet t : sets_)
      if (s == t) return true;
    return false;
  }

  FailedSets newestFirst() const { return {sets_.rbegin(), sets_.rend()}; }

 private:
  std::vector<PropSet> sets_;
  std::unordered_map<std::uint32_t, std::size_t> count_;
};

// The branches still to try under one branch whose descent is in progress.
struct Descent {
  std::vector<Branch> branches;
  std::size_t next = 0;
  std::size_t mark = 0;   // the failed list as the descent found it
  PropSet owner;          // the formulas of the branch descended from
  bool hasOwner = false;  // false for the branches given to the search
};

}  // namespace

std::pair<std::vector<Branch>, FailedSets> unRepreduceRootTemp(const std::vector<Branch>& branches,
                                                                FailedSets failed, SearchStats* stats) {
  FailedList known(failed);
  std::vector<Descent> stack;
  stack.push_back(Descent{branches, 0, 0, empty(), false});
  while (!stack.empty()) {
    Descent& top = stack.back();
    if (top.next == top.branches.size()) {
      // Every child failed: only the branch's own set survives the descent.
      if (top.hasOwner) {
        known.rollBack(top.mark);
        known.add(top.owner);
      }
      stack.pop_back();
      continue;
    }
    const Branch b = top.branches[top.next++];
    if (stats != nullptr) ++stats->branchesExamined;
    const PropSet s = b.lastLink().formulas;
    // A leaf cycles or is inconsistent; it is a model when it is consistent.
    if (!consistentSet(s)) {
      known.add(s);
      continue;
    }
    if (isCycling(b)) return {{b}, known.newestFirst()};
    if (known.holdsEqual(s)) continue;
    const std::size_t mark = known.mark();
    stack.push_back(Descent{splitTemp(b), 0, mark, s, true});
  }
  return {{}, known.newestFirst()};
}

std::vector<Branch> buildTableau(PropSet s) { return unRepreduceRootTemp(initTableau(s), {}).first; }

}  // namespace kelm
