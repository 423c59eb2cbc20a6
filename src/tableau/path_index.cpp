#include "tableau/path_index.hpp"

#include <algorithm>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"
#include "tableau/truth.hpp"

namespace kelm {

namespace {

// Closure members read in order that cost about one seek in a list.
constexpr std::size_t kReadsPerSeek = 32;
// Lists in a row that hold a candidate before the others are read from its
// closure.
constexpr std::size_t kSoughtBeforeReading = 3;

using Run = RunLists::Run;

// Where a run ends when `seen` first-seen nodes are indexed.
std::uint32_t endOf(const Run& run, std::uint32_t seen) { return std::min(run.end, seen); }

// The first run at or after `from` that ends after `target`, so the first
// ordinal that the runs hold from `target` on is in it: doubling steps from
// the nearer end, by ordinals, then a binary search, so a seek costs the
// logarithm of the distance to that end. A list sought for the first time
// in a look-up is sought from its start, while the candidates are most
// often among the latest nodes.
std::size_t seek(std::span<const Run> runs, std::size_t from, std::uint32_t target, std::uint32_t seen) {
  const auto before = [&](std::size_t i) { return endOf(runs[i], seen) <= target; };
  if (from >= runs.size() || !before(from)) return from;
  std::size_t below;  // before(below)
  std::size_t above;  // !before(above), or the end
  if (target - runs[from].begin <= runs.back().begin - std::min(target, runs.back().begin)) {
    below = from;
    std::size_t step = 1;
    while (below + step < runs.size() && before(below + step)) {
      below += step;
      step *= 2;
    }
    above = std::min(below + step, runs.size());
  } else {
    above = runs.size();
    std::size_t step = 1;
    while (above - from > step && !before(above - step)) {
      above -= step;
      step *= 2;
    }
    below = above - from > step ? above - step : from;
  }
  std::size_t low = below + 1;
  std::size_t high = above;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (before(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

void PathIndex::follow(const Branch& branch, const std::vector<Prop>* added) {
  const BranchLink& last = branch.lastLink();
  missing_.clear();
  const BranchLink* shared = last.parent.get();
  // The index's nodes are alive (top_) and so are the branch's: equal
  // addresses are the same node, and then all nodes before it are shared too.
  while (shared != nullptr && !(shared->position < path_.size() && path_[shared->position].link == shared)) {
    missing_.push_back(shared);
    shared = shared->parent.get();
  }
  const std::size_t keep = shared == nullptr ? 0 : shared->position + 1;
  while (path_.size() > keep) pop();
  for (auto it = missing_.rbegin(); it != missing_.rend(); ++it) push(**it);
  top_ = last.parent;
  // A growth told is kept for the push of its node, which a later branch
  // through it makes; one told for another branch is let go, so that the
  // index holds no branch but the one it follows.
  if (added != nullptr && last.parent) {
    toldBranch_ = branch;
    toldAdded_.assign(added->begin(), added->end());
  } else if (toldBranch_ && &toldBranch_->lastLink() != &last) {
    toldBranch_.reset();
  }
}

void PathIndex::push(const BranchLink& link) {
  const auto position = static_cast<std::uint32_t>(path_.size());
  const bool firstSeen = sets_.push(link.formulas.id(), position);
  bool holdsUnprocessed = false;
  // A few cprops are read at less cost than the test that would skip them.
  constexpr std::size_t kFewCprops = 8;
  if (link.node.cprops.size() <= kFewCprops || mayHoldUnprocessed(link)) {
    for (Prop a : link.node.cprops) {
      if (!isEv(a)) continue;
      holdsUnprocessed = true;
      unprocessed_.push(a.id(), position);
      unprocessedKeys_.push(formulaEqualityKey(a), position);
      work_ += 2;
    }
  }
  path_.push_back(Entry{&link, firstSeen, holdsUnprocessed, ++serials_});
  stateReading_.push_back(stateReading_.back() + 1 + link.formulas.size());
  ++work_;
  if (firstSeen) {
    addFirstSeen(position, link);
    work_ += firstSeen_.back().closureSize;
  }
  for (Prop e : link.node.selected) selected_.push(e.id(), position);
}

// A child's cprops are among its parent's and the members its formulas add
// to its parent's: when neither holds an eventuality, nor do they, and the
// child's cprops need not be read.
bool PathIndex::mayHoldUnprocessed(const BranchLink& link) const {
  if (!isTold(link) || path_.empty() || path_.back().link != link.parent.get() || path_.back().holdsUnprocessed)
    return true;
  return std::any_of(toldAdded_.begin(), toldAdded_.end(), [](Prop a) { return isEv(a); });
}

void PathIndex::pop() {
  const Entry entry = path_.back();
  const BranchLink& link = *entry.link;
  sets_.pop(link.formulas.id());
  if (entry.firstSeen) {
    work_ += firstSeen_.back().closureSize;
    dropFirstSeen();
  }
  for (Prop e : link.node.selected) selected_.pop(e.id());
  if (entry.holdsUnprocessed) {
    for (Prop a : link.node.cprops) {
      if (!isEv(a)) continue;
      unprocessed_.pop(a.id());
      unprocessedKeys_.pop(formulaEqualityKey(a));
      work_ += 2;
    }
  }
  path_.pop_back();
  stateReading_.pop_back();
  ++work_;
}

PathIndex::Holding& PathIndex::holdingOf(Prop f) {
  for (Holding& holding : holdings_)
    if (holding.formula.same(f)) return holding;
  return holdings_.emplace_back(Holding{f, {}, {}});
}

void PathIndex::keepUpTo(Holding& holding, std::size_t valid) {
  holding.serials.resize(std::min(holding.serials.size(), valid));
  while (!holding.positions.empty() && holding.positions.back() >= valid) holding.positions.pop_back();
}

// The number of the holding's evaluated positions that are still on the
// branch: serials grow along the branch, so the first stale one is found by
// a binary search.
std::size_t PathIndex::stillOnBranch(const Holding& holding) const {
  std::size_t low = 0;
  std::size_t high = std::min(holding.serials.size(), path_.size());
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (holding.serials[middle] == path_[middle].serial)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

std::optional<std::size_t> PathIndex::firstHolding(Prop f, std::size_t from) {
  Holding& holding = holdingOf(f);
  keepUpTo(holding, stillOnBranch(holding));
  for (std::size_t position = holding.serials.size(); position < path_.size(); ++position) {
    holding.serials.push_back(path_[position].serial);
    if (holdsAtState(at(position).formulas.members(), f)) holding.positions.push_back(static_cast<std::uint32_t>(position));
  }
  const auto found = std::lower_bound(holding.positions.begin(), holding.positions.end(), from);
  if (found == holding.positions.end()) return std::nullopt;
  return *found;
}

// A first-seen node's closure against that of the first-seen node before
// it: the members it gains open a run at its ordinal, those it loses close
// theirs; both are kept for the pop, and for finding the closure from the
// latest snapshot.
void PathIndex::addFirstSeen(std::uint32_t position, const BranchLink& link) {
  const auto ordinal = static_cast<std::uint32_t>(firstSeen_.size());
  ++firstSeenChanges_;
  if (isTold(link)) {
    closures_.moveTo(link.formulas, link.parent->formulas, toldAdded_, opened_, closed_);
  } else {
    closures_.moveTo(link.formulas, opened_, closed_);
  }
  const std::uint32_t previousSize = firstSeen_.empty() ? 0 : firstSeen_.back().closureSize;
  FirstSeen entry{position, static_cast<std::uint32_t>(changes_.size()), 0,
                  static_cast<std::uint32_t>(previousSize + opened_.size() - closed_.size()), 0};
  for (std::uint32_t id : opened_) {
    addMember(id);
    members_[id].openBegin = ordinal;
    changes_.push_back(id);
    inClosure_.open(id, ordinal);
  }
  entry.droppedBegin = static_cast<std::uint32_t>(changes_.size());
  for (std::uint32_t id : closed_) {
    Member& member = members_[id];
    member.closed += ordinal - member.openBegin;
    member.openBegin = RunLists::kOpen;
    changes_.push_back(id | kDropped);
    inClosure_.close(id, ordinal);
  }
  if (snapshots_.empty() || changes_.size() - snapshots_.back().changesEnd > entry.closureSize) addSnapshot(ordinal);
  entry.snapshot = static_cast<std::uint32_t>(snapshots_.size() - 1);
  firstSeen_.push_back(entry);
}

// The closure of the first-seen node `ordinal`, the one moved to last, in
// full: the members of the latest snapshot and those gained since that it
// still holds, each once.
void PathIndex::addSnapshot(std::uint32_t ordinal) {
  const std::size_t begin = closureIds_.size();
  const std::size_t previousBegin = snapshots_.empty() ? begin : snapshots_.back().begin;
  const std::size_t changesBegin = snapshots_.empty() ? 0 : snapshots_.back().changesEnd;
  if (++takenMark_ == 0) {
    std::fill(taken_.begin(), taken_.end(), 0);
    takenMark_ = 1;
  }
  const std::uint32_t taken = takenMark_;
  taken_.resize(members_.size());  // every member of a closure is one
  const auto take = [&](std::uint32_t id) {
    if (!closures_.holds(id) || taken_[id] == taken) return;
    taken_[id] = taken;
    closureIds_.push_back(id);
  };
  // By index: the reading appends to the same vector.
  for (std::size_t i = previousBegin; i < begin; ++i) take(closureIds_[i]);
  for (std::size_t i = changesBegin; i < changes_.size(); ++i) take(changes_[i] & ~kDropped);
  snapshots_.push_back(Snapshot{ordinal, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(changes_.size())});
}

void PathIndex::dropFirstSeen() {
  const FirstSeen entry = firstSeen_.back();
  ++firstSeenChanges_;
  if (heldOrdinal_ + 1 >= firstSeen_.size()) heldKnown_ = false;
  if (snapshots_.back().ordinal == firstSeen_.size() - 1) {
    closureIds_.resize(snapshots_.back().begin);
    snapshots_.pop_back();
  }
  for (std::size_t i = entry.droppedBegin; i < changes_.size(); ++i) {
    const std::uint32_t id = changes_[i] & ~kDropped;
    const RunLists::Run run = inClosure_.reopen(id);
    members_[id].closed -= run.end - run.begin;
    members_[id].openBegin = run.begin;
  }
  for (std::size_t i = entry.changesBegin; i < entry.droppedBegin; ++i) {
    inClosure_.unopen(changes_[i]);
    members_[changes_[i]].openBegin = RunLists::kOpen;
  }
  changes_.resize(entry.changesBegin);
  firstSeen_.pop_back();
  closures_.moveTo(firstSeen_.empty() ? PropSet() : at(firstSeen_.back().position).formulas, opened_, closed_);
}

std::uint32_t PathIndex::nextMark() {
  if (++mark_ == 0) {
    for (Member& member : members_) member.mark = 0;
    mark_ = 1;
    heldKnown_ = false;
  }
  return mark_;
}

const BranchLink* PathIndex::earliestCovering(const BranchLink& last) {
  if (!required_.current().same(last.formulas) || lastLookUp_.firstSeenChanges != firstSeenChanges_) {
    const std::uint64_t before = work_;
    const std::uint32_t position = earliestCoveringPosition(last);
    lastLookUp_ = LookUp{firstSeenChanges_, static_cast<std::uint32_t>(firstSeen_.size()), position, work_ - before};
  } else {
    work_ += lastLookUp_.work;
  }
  return lastLookUp_.position == kNone ? nullptr : &at(lastLookUp_.position);
}

std::uint32_t PathIndex::earliestCoveringPosition(const BranchLink& last) {
  const Required found = moveRequired(last);
  const std::vector<std::uint32_t>& required = required_.required();
  if (required.empty()) {
    for (const FirstSeen& node : firstSeen_) {
      ++work_;
      if (coversLast(node.position, last)) return node.position;
    }
    return kNone;
  }
  // A unit per required member read, up to the first that no closure holds.
  if (found.firstUnheld != kNoIndex) {
    work_ += found.firstUnheld + 1;
    return kNone;
  }
  work_ += required.size();
  const std::size_t shortest = found.shortest;
  const auto seen = static_cast<std::uint32_t>(firstSeen_.size());
  // The candidates of the shortest list are tested against their closures,
  // one after another, as long as reading those closures would cost less
  // than a round of seeks in the other lists (a seek reads memory far
  // apart); then the lists take turns.
  const std::span<const Run> candidates = inClosure_.runs(required[shortest]);
  const std::size_t budget = kReadsPerSeek * required.size();
  // A unit per candidate and per few dozen members of its closure, whether
  // or not it is read in full; counted here, in one sum, and added to the
  // work before anything else counts.
  std::size_t read = 0;
  std::uint64_t work = 0;
  for (std::size_t run = 0; run < candidates.size(); ++run) {
    const std::uint32_t end = endOf(candidates[run], seen);
    for (std::uint32_t ordinal = candidates[run].begin; ordinal < end; ++ordinal) {
      if (read >= budget) {
        work_ += work;
        return firstCovering(last, shortest, run, ordinal);
      }
      const std::size_t size = closureSize(ordinal);
      read += size;
      work += 1 + size / kReadsPerSeek;
      if (!closureHoldsRequired(ordinal, size)) continue;
      work_ += work;
      work = 0;
      if (coversLast(firstSeen_[ordinal].position, last)) return firstSeen_[ordinal].position;
    }
  }
  work_ += work;
  return kNone;
}

// Moves the required members to those of `formulas`, marking them, with the
// number of first-seen closures that hold each, and finds the first that
// none holds and the first of those that the fewest hold: the same member
// when some list is empty. A count kept stays right while no first-seen node
// has come or gone. When the only one to come has the set looked up last,
// its closure holds every member required then, so each is held by one
// closure more; after any other change, every count is read again.
PathIndex::Required PathIndex::moveRequired(const BranchLink& last) {
  const PropSet& formulas = last.formulas;
  const LookUp& before = lastLookUp_;
  const auto seen = static_cast<std::uint32_t>(firstSeen_.size());
  if (isTold(last)) {
    required_.moveTo(formulas, last.parent->formulas, toldAdded_);
  } else {
    required_.moveTo(formulas);
  }
  const std::vector<std::uint32_t>& required = required_.required();
  if (required_.remade() && formulas.size() <= RequiredMoves::kSmall) {
    // Read once, up to the first member that no closure holds, where the
    // look-up ends; the next list changed in place is marked and counted anew.
    kept_ = false;
    nextStamp();
    std::size_t shortest = 0;
    std::uint32_t fewest = static_cast<std::uint32_t>(-1);  // more than any count
    for (std::size_t i = 0; i < required.size(); ++i) {
      const std::uint32_t id = required[i];
      addMember(id);
      const std::uint32_t count = members_[id].count(seen);
      if (count == 0) return Required{i, i};
      members_[id].required = stamp_;
      if (count < fewest) {
        shortest = i;
        fewest = count;
      }
    }
    return Required{kNoIndex, shortest};
  }
  if (required_.remade() || !kept_) {
    kept_ = true;
    nextStamp();
    counts_.assign(required.size(), [&](std::size_t i) {
      const std::uint32_t id = required[i];
      addMember(id);
      members_[id].required = stamp_;
      return members_[id].count(seen);
    });
  } else {
    bool recount = false;
    if (firstSeenChanges_ != before.firstSeenChanges) {
      recount = !(firstSeenChanges_ == before.firstSeenChanges + 1 && seen == before.seen + 1 &&
                  at(firstSeen_.back().position).formulas.same(required_.previous()));
      if (!recount) counts_.addOne();
    }
    for (const RequiredMoves::Change& change : required_.changes()) {
      if (change.inserted) {
        addMember(change.id);
        members_[change.id].required = stamp_;
        holdRequired(change.id);
        counts_.insert(change.index, members_[change.id].count(seen));
      } else {
        members_[change.id].required = 0;
        dropRequired(change.id);
        counts_.erase(change.index);
      }
    }
    if (recount) counts_.assign(required.size(), [&](std::size_t i) { return members_[required[i]].count(seen); });
  }
  if (required.empty()) return Required{kNoIndex, 0};
  const std::size_t shortest = counts_.firstOfFewest();
  return Required{counts_.at(shortest) == 0 ? shortest : kNoIndex, shortest};
}

// A new stamp unmarks the members required before, and so the count of
// those held.
void PathIndex::nextStamp() {
  heldKnown_ = false;
  if (++stamp_ == 0) {
    for (Member& member : members_) member.required = 0;
    stamp_ = 1;
  }
}

// A member that becomes required is held when the closure at heldOrdinal_
// holds it: when a run of its list holds that ordinal.
void PathIndex::holdRequired(std::uint32_t id) {
  if (!heldKnown_) return;
  const auto seen = static_cast<std::uint32_t>(firstSeen_.size());
  const std::span<const Run> runs = inClosure_.runs(id);
  const std::size_t found = seek(runs, 0, heldOrdinal_, seen);
  const bool holds = found < runs.size() && runs[found].begin <= heldOrdinal_;
  members_[id].mark = holds ? heldMark_ : 0;
  if (holds) ++held_;
}

void PathIndex::dropRequired(std::uint32_t id) {
  if (!heldKnown_ || members_[id].mark != heldMark_) return;
  members_[id].mark = 0;
  --held_;
}

// Closure members and required members are each distinct, so the closure
// holds them all when it holds as many of them as there are.
// Nor does it when the required members held by the closure found last,
// and all the changes between that closure and the candidate's, are too
// few: a candidate that lacks many is passed over without reading them.
bool PathIndex::closureHoldsRequired(std::uint32_t ordinal, std::size_t size) {
  const std::size_t required = required_.required().size();
  if (size < required) return false;
  if (heldKnown_) {
    const std::size_t between = ordinal < heldOrdinal_ ? changesAfter(heldOrdinal_) - changesAfter(ordinal)
                                                       : changesAfter(ordinal) - changesAfter(heldOrdinal_);
    if (held_ + between < required) return false;
  }
  return requiredHeld(ordinal) == required;
}

// The number of required members that the closure of the first-seen node
// `ordinal` holds: from the latest snapshot, or from the node found last
// when that reads fewer members, through the changes between, forward or
// back.
std::size_t PathIndex::requiredHeld(std::uint32_t ordinal) {
  const std::uint32_t index = firstSeen_[ordinal].snapshot;
  const Snapshot& snapshot = snapshots_[index];
  const std::size_t end = index + 1 < snapshots_.size() ? snapshots_[index + 1].begin : closureIds_.size();
  const std::size_t fromSnapshot = end - snapshot.begin + (changesAfter(ordinal) - changesAfter(snapshot.ordinal));
  if (heldKnown_ && ordinal < heldOrdinal_ && changesAfter(heldOrdinal_) - changesAfter(ordinal) <= fromSnapshot) {
    stepHeldTo(ordinal);
    return held_;
  }
  const bool stepOn =
      heldKnown_ && heldOrdinal_ <= ordinal && changesAfter(ordinal) - changesAfter(heldOrdinal_) <= fromSnapshot;
  if (!stepOn) {
    heldMark_ = nextMark();
    held_ = 0;
    for (std::size_t i = snapshot.begin; i < end; ++i) {
      Member& member = members_[closureIds_[i]];
      if (member.required != stamp_) continue;
      member.mark = heldMark_;
      ++held_;
    }
    heldOrdinal_ = snapshot.ordinal;
    heldKnown_ = true;
  }
  if (heldOrdinal_ < ordinal) stepHeldTo(ordinal);
  return held_;
}

// Moves the required members held on to the closure of the first-seen node
// `ordinal`: through the changes of the nodes between it and heldOrdinal_,
// which follow one another in changes_, most of them a member or two; from
// a node before it they are applied in order, to one before it undone, the
// latest first.
void PathIndex::stepHeldTo(std::uint32_t ordinal) {
  const std::uint32_t stamp = stamp_;
  const std::uint32_t mark = heldMark_;
  const std::uint32_t* const changes = changes_.data();
  Member* const members = members_.data();
  std::size_t held = held_;
  const auto step = [&](std::uint32_t change, bool undone) {
    Member& member = members[change & ~kDropped];
    if (member.required != stamp) return;
    if (((change & kDropped) == 0) != undone) {
      member.mark = mark;
      ++held;
    } else {
      member.mark = 0;
      --held;
    }
  };
  if (heldOrdinal_ <= ordinal) {
    const std::size_t end = changesAfter(ordinal);
    for (std::size_t i = changesAfter(heldOrdinal_); i < end; ++i) step(changes[i], false);
  } else {
    const std::size_t begin = changesAfter(ordinal);
    for (std::size_t i = changesAfter(heldOrdinal_); i > begin; --i) step(changes[i - 1], true);
  }
  held_ = held;
  heldOrdinal_ = ordinal;
}

bool PathIndex::coversLast(std::uint32_t position, const BranchLink& last) {
  if (required_.requiredDecides()) return true;
  work_ += last.formulas.size();
  return covers(at(position).formulas, last.formulas);
}

// The position of the first node, from the shortest list's candidate
// `from` (in its run `firstRun`) on, whose closure holds all the required
// members and that covers `last`: the lists of the required members, the
// shortest first, take turns to seek the candidate, and a candidate that all
// of them hold is tested. Candidates are ordinals of first-seen nodes.
//
// Once a few lists in a row hold the candidate, most of the others usually
// do too: the rest of the turn is read from the candidate's closure instead,
// each list that holds it counted as the seek that would have found it, and
// only the first list that does not is sought.
std::uint32_t PathIndex::firstCovering(const BranchLink& last, std::size_t shortest, std::size_t firstRun,
                                       std::uint32_t from) {
  const auto seen = static_cast<std::uint32_t>(firstSeen_.size());
  // List k is that of required member k, but for the shortest and the first,
  // which trade places.
  const std::vector<std::uint32_t>& required = required_.required();
  const auto idOf = [&](std::size_t list) {
    return required[list == 0 ? shortest : list == shortest ? 0 : list];
  };
  const std::size_t count = required.size();
  cursors_.assign(count, 0);
  cursors_.front() = static_cast<std::uint32_t>(firstRun);
  std::uint32_t candidate = from;
  std::size_t agreeing = 1;  // lists known to hold the candidate, the last ones sought
  std::size_t next = count > 1 ? 1 : 0;
  for (;;) {
    if (agreeing == count) {
      const std::uint32_t position = firstSeen_[candidate].position;
      if (coversLast(position, last)) return position;
      ++candidate;
      agreeing = 0;
    }
    if (agreeing >= kSoughtBeforeReading) {
      if (requiredHeld(candidate) == count) {
        work_ += count - agreeing;
        next = (next + count - agreeing) % count;
        agreeing = count;
        continue;
      }
      // Some list does not hold it, and none of the agreeing ones is it.
      while (members_[idOf(next)].mark == heldMark_) {
        ++work_;
        ++agreeing;
        if (++next == count) next = 0;
      }
    }
    const std::span<const Run> runs = inClosure_.runs(idOf(next));
    const std::size_t found = seek(runs, cursors_[next], candidate, seen);
    ++work_;
    if (found == runs.size()) return kNone;
    cursors_[next] = static_cast<std::uint32_t>(found);
    if (runs[found].begin <= candidate) {
      ++agreeing;
    } else {
      candidate = runs[found].begin;
      agreeing = 1;
    }
    if (++next == count) next = 0;
  }
}

bool PathIndex::selectedFrom(Prop e, std::size_t from) {
  ++work_;
  const Positions list = selected_.find(e.id());
  return !list.empty() && list.back() >= from;
}

bool PathIndex::unprocessedFrom(Prop e, std::size_t from) {
  ++work_;
  if (const Positions list = unprocessed_.find(e.id()); !list.empty() && list.back() >= from) return true;
  const Positions sameKey = unprocessedKeys_.find(formulaEqualityKey(e));
  if (sameKey.empty() || sameKey.back() < from) return false;
  // Another eventuality with e's key is still to process there: compare.
  for (auto position = sameKey.rbegin(); position != sameKey.rend() && *position >= from; ++position) {
    for (Prop a : at(*position).node.cprops) {
      ++work_;
      if (isEv(a) && e == a) return true;
    }
  }
  return false;
}

}  // namespace kelm
