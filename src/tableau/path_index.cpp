#include "tableau/path_index.hpp"

#include <algorithm>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"

namespace kelm {

namespace {

constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
// Closure members read in order that cost about one seek in a list.
constexpr std::size_t kReadsPerSeek = 32;

// The first index at or after `from` whose position is at least `target`:
// doubling steps, then a binary search, so a seek costs the logarithm of the
// distance it moves.
std::size_t seek(std::span<const std::uint32_t> list, std::size_t from, std::uint32_t target) {
  if (from >= list.size() || list[from] >= target) return from;
  std::size_t below = from;  // list[below] < target
  std::size_t step = 1;
  while (below + step < list.size() && list[below + step] < target) {
    below += step;
    step *= 2;
  }
  const auto end = list.begin() + static_cast<std::ptrdiff_t>(std::min(below + step, list.size()));
  return static_cast<std::size_t>(
      std::lower_bound(list.begin() + static_cast<std::ptrdiff_t>(below) + 1, end, target) - list.begin());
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
  const bool firstSeen = sets_.push(link.formulas.id(), position);
  path_.push_back(Entry{&link, static_cast<std::uint32_t>(closureIds_.size()), firstSeen});
  ++work_;
  if (firstSeen) {
    firstSeen_.push_back(position);
    const std::size_t begin = closureIds_.size();
    closures_.append(link.formulas, closureIds_);
    Signature signature;
    for (std::size_t i = begin; i < closureIds_.size(); ++i) {
      inClosure_.push(closureIds_[i], position);
      signature.add(closureIds_[i]);
    }
    signatures_.resize(position);
    signatures_.push_back(signature);
    work_ += closureIds_.size() - begin;
  }
  for (Prop e : link.node.selected) selected_.push(e.id(), position);
  for (Prop a : link.node.cprops) {
    if (!isEv(a)) continue;
    unprocessed_.push(a.id(), position);
    unprocessedKeys_.push(formulaEqualityKey(a), position);
    work_ += 2;
  }
}

void PathIndex::pop() {
  const Entry entry = path_.back();
  const BranchLink& link = *entry.link;
  sets_.pop(link.formulas.id());
  if (entry.firstSeen) {
    firstSeen_.pop_back();
    for (std::size_t i = entry.closureBegin; i < closureIds_.size(); ++i) inClosure_.pop(closureIds_[i]);
    work_ += closureIds_.size() - entry.closureBegin;
    closureIds_.resize(entry.closureBegin);
  }
  for (Prop e : link.node.selected) selected_.pop(e.id());
  for (Prop a : link.node.cprops) {
    if (!isEv(a)) continue;
    unprocessed_.pop(a.id());
    unprocessedKeys_.pop(formulaEqualityKey(a));
    work_ += 2;
  }
  path_.pop_back();
  ++work_;
}

const BranchLink* PathIndex::earliestCovering(const BranchLink& last) {
  coveringNeeds(last.formulas, needs_);
  if (needs_.required.empty()) {
    for (std::uint32_t position : firstSeen_) {
      ++work_;
      if (coversLast(position, last)) return &at(position);
    }
    return nullptr;
  }
  lists_.clear();
  std::size_t shortest = 0;
  for (std::uint32_t id : needs_.required) {
    ++work_;
    const Positions list = inClosure_.find(id);
    if (list.empty()) return nullptr;
    if (!lists_.empty() && list.size() < lists_[shortest].size()) shortest = lists_.size();
    lists_.push_back(list);
  }
  std::swap(lists_.front(), lists_[shortest]);
  // The candidates of the shortest list are tested against their closures,
  // read in order, as long as that costs less than a round of seeks in the
  // other lists would (a seek reads memory far apart); then the lists take
  // turns.
  markRequired();
  const Positions candidates = lists_.front();
  const std::size_t budget = kReadsPerSeek * lists_.size();
  std::size_t direct = 0;
  for (std::size_t read = 0; direct < candidates.size() && read < budget; ++direct) {
    read += closureSize(candidates[direct]);
    if (closureHoldsRequired(candidates[direct]) && coversLast(candidates[direct], last)) return &at(candidates[direct]);
  }
  if (direct == candidates.size()) return nullptr;
  const std::uint32_t position = firstCovering(last, direct);
  return position == kNone ? nullptr : &at(position);
}

void PathIndex::markRequired() {
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
  requiredSignature_ = Signature{};
  for (std::uint32_t id : needs_.required) {
    requiredSignature_.add(id);
    if (id >= stamps_.size()) stamps_.resize(id + 1 + stamps_.size() / 2, 0);
    stamps_[id] = stamp_;
  }
}

void PathIndex::Signature::add(std::uint32_t id) {
  const auto bit = static_cast<unsigned>((id * 0x9E3779B97F4A7C15ULL) >> 56);
  words[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

bool PathIndex::Signature::holds(const Signature& other) const {
  std::uint64_t missing = 0;
  for (std::size_t i = 0; i < words.size(); ++i) missing |= other.words[i] & ~words[i];
  return missing == 0;
}

bool PathIndex::isRequired(std::uint32_t id) const { return id < stamps_.size() && stamps_[id] == stamp_; }

std::size_t PathIndex::closureEnd(std::uint32_t position) const {
  return position + 1 < path_.size() ? path_[position + 1].closureBegin : closureIds_.size();
}

std::size_t PathIndex::closureSize(std::uint32_t position) const {
  return closureEnd(position) - path_[position].closureBegin;
}

// Closure members and required members are each distinct, so the closure
// holds them all when exactly its size less their number are not required:
// the reading stops at the first member past that.
bool PathIndex::closureHoldsRequired(std::uint32_t position) {
  const std::size_t begin = path_[position].closureBegin;
  const std::size_t end = closureEnd(position);
  work_ += 1 + (end - begin) / kReadsPerSeek;
  if (end - begin < needs_.required.size() || !signatures_[position].holds(requiredSignature_)) return false;
  std::size_t spare = end - begin - needs_.required.size();
  for (std::size_t i = begin; i < end; ++i)
    if (!isRequired(closureIds_[i]) && spare-- == 0) return false;
  return true;
}

bool PathIndex::coversLast(std::uint32_t position, const BranchLink& last) {
  if (needs_.requiredDecides) return true;
  work_ += last.formulas.size();
  return covers(at(position).formulas, last.formulas);
}

// The least position held by all of lists_, from the shortest list's
// candidate `from` on, whose node covers `last`: the lists take turns to
// seek the candidate, and a candidate that all of them hold is tested.
std::uint32_t PathIndex::firstCovering(const BranchLink& last, std::size_t from) {
  cursors_.assign(lists_.size(), 0);
  cursors_.front() = from;
  std::uint32_t candidate = lists_.front()[from];
  std::size_t agreeing = 1;  // lists known to hold the candidate, the last ones sought
  std::size_t next = lists_.size() > 1 ? 1 : 0;
  for (;;) {
    if (agreeing == lists_.size()) {
      if (coversLast(candidate, last)) return candidate;
      ++candidate;
      agreeing = 0;
    }
    const Positions list = lists_[next];
    const std::size_t found = seek(list, cursors_[next], candidate);
    ++work_;
    if (found == list.size()) return kNone;
    cursors_[next] = found;
    if (list[found] == candidate) {
      ++agreeing;
    } else {
      candidate = list[found];
      agreeing = 1;
    }
    if (++next == lists_.size()) next = 0;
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
