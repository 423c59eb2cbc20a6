#include "tableau/path_index.hpp"

#include <algorithm>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"
#include "tableau/covering.hpp"

namespace kelm {

namespace {

constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

void removeLast(std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>& lists, std::uint64_t key) {
  auto it = lists.find(key);
  it->second.pop_back();
  if (it->second.empty()) lists.erase(it);
}

// The first index at or after `from` whose position is at least `target`:
// doubling steps, then a binary search, so a seek costs the logarithm of the
// distance it moves.
std::size_t seek(const std::vector<std::uint32_t>& list, std::size_t from, std::uint32_t target) {
  if (from >= list.size() || list[from] >= target) return from;
  std::size_t below = from;  // list[below] < target
  std::size_t step = 1;
  while (below + step < list.size() && list[below + step] < target) {
    below += step;
    step *= 2;
  }
  const auto end = list.begin() + static_cast<std::ptrdiff_t>(std::min(below + step, list.size()));
  return static_cast<std::size_t>(std::lower_bound(list.begin() + static_cast<std::ptrdiff_t>(below) + 1, end, target) -
                                  list.begin());
}

}  // namespace

void PathIndex::follow(const Branch& branch) {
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
}

void PathIndex::push(const BranchLink& link) {
  const auto position = static_cast<std::uint32_t>(path_.size());
  const bool firstSeen = firstAt_.try_emplace(link.formulas.id(), position).second;
  path_.push_back(Entry{&link, firstSeen});
  ++work_;
  if (firstSeen) {
    firstSeen_.push_back(position);
    const std::vector<std::uint32_t>& closure = coveringFacts(link.formulas).closure;
    for (std::uint32_t id : closure) inClosure_[id].push_back(position);
    work_ += closure.size();
  }
  for (Prop e : link.node.selected) selected_[e.id()].push_back(position);
  for (Prop a : link.node.cprops) {
    if (!isEv(a)) continue;
    unprocessed_[a.id()].push_back(position);
    unprocessedKeys_[formulaEqualityKey(a)].push_back(position);
    work_ += 2;
  }
}

void PathIndex::pop() {
  const Entry entry = path_.back();
  const BranchLink& link = *entry.link;
  if (entry.firstSeen) {
    firstAt_.erase(link.formulas.id());
    firstSeen_.pop_back();
    for (std::uint32_t id : coveringFacts(link.formulas).closure) removeLast(inClosure_, id);
  }
  for (Prop e : link.node.selected) removeLast(selected_, e.id());
  for (Prop a : link.node.cprops) {
    if (!isEv(a)) continue;
    removeLast(unprocessed_, a.id());
    removeLast(unprocessedKeys_, formulaEqualityKey(a));
  }
  path_.pop_back();
}

const BranchLink* PathIndex::earliestCovering(const BranchLink& last) {
  const CoveringFacts& facts = coveringFacts(last.formulas);
  if (facts.required.empty()) {
    for (std::uint32_t position : firstSeen_) {
      ++work_;
      if (facts.requiredDecides || covers(at(position).formulas, last.formulas)) return &at(position);
    }
    return nullptr;
  }
  std::vector<const Positions*> lists;
  lists.reserve(facts.required.size());
  for (std::uint32_t id : facts.required) {
    ++work_;
    const auto it = inClosure_.find(id);
    if (it == inClosure_.end()) return nullptr;
    lists.push_back(&it->second);
  }
  std::sort(lists.begin(), lists.end(), [](const Positions* a, const Positions* b) { return a->size() < b->size(); });
  const std::uint32_t position = firstCovering(lists, last);
  return position == kNone ? nullptr : &at(position);
}

// The least position in all the lists whose node covers `last`: the lists
// take turns to seek the candidate, and a candidate that all of them hold is
// tested.
std::uint32_t PathIndex::firstCovering(const std::vector<const Positions*>& lists, const BranchLink& last) {
  const CoveringFacts& facts = coveringFacts(last.formulas);
  std::vector<std::size_t> cursors(lists.size(), 0);
  std::uint32_t candidate = lists.front()->front();
  std::size_t agreeing = 1;  // lists known to hold the candidate, the last ones sought
  std::size_t next = 1 % lists.size();
  for (;;) {
    if (agreeing == lists.size()) {
      if (facts.requiredDecides || covers(at(candidate).formulas, last.formulas)) return candidate;
      work_ += last.formulas.size();
      ++candidate;
      agreeing = 0;
    }
    const Positions& list = *lists[next];
    const std::size_t found = seek(list, cursors[next], candidate);
    ++work_;
    if (found == list.size()) return kNone;
    cursors[next] = found;
    if (list[found] == candidate) {
      ++agreeing;
    } else {
      candidate = list[found];
      agreeing = 1;
    }
    next = (next + 1) % lists.size();
  }
}

bool PathIndex::selectedFrom(Prop e, std::size_t from) const {
  const auto it = selected_.find(e.id());
  return it != selected_.end() && it->second.back() >= from;
}

bool PathIndex::unprocessedFrom(Prop e, std::size_t from) {
  ++work_;
  if (const auto it = unprocessed_.find(e.id()); it != unprocessed_.end() && it->second.back() >= from) return true;
  const auto it = unprocessedKeys_.find(formulaEqualityKey(e));
  if (it == unprocessedKeys_.end() || it->second.back() < from) return false;
  // Another eventuality with e's key is still to process there: compare.
  for (auto position = it->second.rbegin(); position != it->second.rend() && *position >= from; ++position) {
    for (Prop a : at(*position).node.cprops) {
      ++work_;
      if (isEv(a) && e == a) return true;
    }
  }
  return false;
}

}  // namespace kelm
