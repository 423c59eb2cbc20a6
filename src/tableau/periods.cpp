#include "tableau/periods.hpp"

#include <algorithm>

#include "tableau/consistency.hpp"
#include "tableau/loop_test.hpp"

namespace kelm {

namespace {

std::uint64_t hashOf(const Content& c) {
  std::uint64_t h = c.props;
  for (std::uint32_t id : {c.cprops, c.selected, c.eventualies}) h = h * 0x9E3779B97F4A7C15ULL + id;
  return h ^ (h >> 29U);
}

constexpr std::uint32_t kHashBase = 0x01000193U;

// kHashBase to the power n (modulo 2^32), asked only for candidate periods.
std::uint32_t hashBasePower(std::size_t n) {
  std::uint32_t power = 1;
  for (std::uint32_t factor = kHashBase; n != 0; n >>= 1U, factor *= factor)
    if ((n & 1U) != 0) power *= factor;
  return power;
}

// How many earlier occurrences of a content are tried as the start of the
// last period; a content repeated more often within one period is left to
// the other contents of that period.
constexpr std::size_t kCandidates = 64;

}  // namespace

// The first of the tables of the detectors gone, linked through the tables.
PeriodDetector::CpropsTable*& PeriodDetector::spareTables() {
  static CpropsTable* first = nullptr;
  return first;
}

PeriodDetector::PeriodDetector() : byCprops_(spareTables()) {
  if (byCprops_ == nullptr) {
    byCprops_ = new CpropsTable();
  } else {
    spareTables() = byCprops_->nextSpare;
  }
}

PeriodDetector::~PeriodDetector() {
  // Only the path's cprops have a count (or none, when the push of the last
  // entry failed before its count was made).
  for (const Entry& entry : path_)
    if (byCprops_->holds(entry.content.cprops)) byCprops_->made(entry.content.cprops) = Held{};
  byCprops_->nextSpare = spareTables();
  spareTables() = byCprops_;
}

Content contentOf(const TableauNode& node) {
  return Content{node.props.id(), node.cprops.id(), node.selected.id(), node.eventualies.id()};
}

std::uint32_t PeriodDetector::rangeHash(std::size_t from, std::size_t to, std::uint32_t power) const {
  const std::uint32_t before = from == 0 ? 0 : path_[from - 1].prefixHash;
  return path_[to - 1].prefixHash - before * power;
}

bool PeriodDetector::samePeriod(std::size_t x1, std::size_t x2, std::size_t x3) const {
  const std::size_t length = x2 - x1;
  const std::uint32_t power = hashBasePower(length);
  if (rangeHash(x1, x2, power) != rangeHash(x2, x3, power)) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (path_[x1 + i].content != path_[x2 + i].content || path_[x2 + i + 1].siblingSlack < length) return false;
  return true;
}

std::optional<Period> PeriodDetector::push(const BranchLink& node, std::size_t siblingSlack,
                                           std::uint64_t version) {
  const Content content = contentOf(node.node);
  const std::uint64_t contentHash = hashOf(content);
  const std::size_t x3 = path_.size();
  if (x3 == 0) firstPosition_ = node.position;
  const std::uint32_t previousHash = path_.empty() ? 0 : path_.back().prefixHash;
  if (versionRuns_.empty() || versionRuns_.back().version != version)
    versionRuns_.push_back(VersionRun{version, static_cast<std::uint32_t>(x3)});
  path_.push_back(Entry{content, previousHash * kHashBase + static_cast<std::uint32_t>(contentHash), keptSlack(siblingSlack)});

  // A content new to the path is found by its cprops, in a table indexed by
  // the set's id, the common case. The contents of the cprops met again are
  // also listed by hash, the first one of each cprops when it is met again.
  Held& held = (*byCprops_)[content.cprops];
  if (held.count++ == 0) {
    held.first = static_cast<std::uint32_t>(x3);
    return std::nullopt;
  }
  if (held.count == 2) occurrences_.push(hashOf(path_[held.first].content), held.first);
  occurrences_.push(contentHash, static_cast<std::uint32_t>(x3));
  // The entries of one content stand in ascending order in its list, x3
  // last; the entries of other contents of the same hash may not, so only
  // this content's entries decide where to stop: both tests below fail for
  // every entry before one that fails them.
  const PositionLists::Positions seen = occurrences_.find(contentHash);
  std::size_t tried = 0;
  for (auto it = seen.rbegin() + 1; it != seen.rend() && tried < kCandidates; ++it) {
    const std::size_t x2 = *it;
    if (!(path_[x2].content == content)) continue;  // another content of the same hash
    // The failed sets only change, never return: an earlier X2 cannot help.
    if (x2 < versionRuns_.back().start) break;
    const std::size_t length = x3 - x2;
    if (x2 < length) break;
    ++tried;
    const std::size_t x1 = x2 - length;
    if (path_[x1].content == content && samePeriod(x1, x2, x3)) return Period{firstPosition_ + x1, length};
  }
  return std::nullopt;
}

void PeriodDetector::pop() {
  const Content content = path_.back().content;
  Held& held = byCprops_->made(content.cprops);
  if (held.count >= 2) {
    occurrences_.pop(hashOf(content));
    if (held.count == 2) occurrences_.pop(hashOf(path_[held.first].content));
  }
  --held.count;
  if (versionRuns_.back().start == path_.size() - 1) versionRuns_.pop_back();
  path_.pop_back();
}

std::size_t siblingSlack(const Branch& branch) {
  const std::optional<std::size_t> covering = earliestCoveringPosition(branch);
  return covering ? branch.lastLink().position - *covering : kNoSibling;
}

void NeverEndingWatch::leaf(const Branch& branch) {
  if (consistentLastNode(branch)) levels_.back() = std::min(levels_.back(), siblingSlack(branch));
}

bool NeverEndingWatch::expand(const Branch& branch) {
  const std::size_t slack = levels_.back();
  levels_.back() = 0;  // later siblings follow an expanded one
  if (detector_.push(branch.lastLink(), slack, 0)) {
    detector_.pop();
    return true;
  }
  levels_.push_back(kNoSibling);
  return false;
}

void NeverEndingWatch::leaveChildren() {
  levels_.pop_back();
  detector_.pop();
}

}  // namespace kelm
