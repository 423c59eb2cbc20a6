#include "tableau/periods.hpp"

#include <algorithm>

#include "tableau/consistency.hpp"
#include "tableau/loop_test.hpp"

namespace kelm {

namespace {
struct ContentKey {
  std::uint32_t props, cprops, selected, eventualies;
  bool operator==(const ContentKey&) const = default;
};
struct ContentKeyHash {
  std::size_t operator()(const ContentKey& k) const {
    std::uint64_t h = k.props;
    h = h * 0x9E3779B97F4A7C15ULL + k.cprops;
    h = h * 0x9E3779B97F4A7C15ULL + k.selected;
    h = h * 0x9E3779B97F4A7C15ULL + k.eventualies;
    return h ^ (h >> 29U);
  }
};

constexpr std::uint64_t kHashBase = 0x100000001B3ULL;

// How many earlier occurrences of a content are tried as the start of the
// last period; a content repeated more often within one period is left to
// the other contents of that period.
constexpr std::size_t kCandidates = 64;
}  // namespace

std::uint32_t contentId(const TableauNode& node) {
  static std::unordered_map<ContentKey, std::uint32_t, ContentKeyHash> ids;
  const ContentKey key{node.props.id(), node.cprops.id(), node.selected.id(), node.eventualies.id()};
  return ids.try_emplace(key, static_cast<std::uint32_t>(ids.size())).first->second;
}

std::uint64_t PeriodDetector::rangeHash(std::size_t from, std::size_t to) const {
  const std::uint64_t before = from == 0 ? 0 : path_[from - 1].prefixHash;
  return path_[to - 1].prefixHash - before * powers_[to - from];
}

bool PeriodDetector::samePeriod(std::size_t x1, std::size_t x2, std::size_t x3) const {
  if (rangeHash(x1, x2) != rangeHash(x2, x3)) return false;
  const std::size_t length = x2 - x1;
  for (std::size_t i = 0; i < length; ++i)
    if (path_[x1 + i].content != path_[x2 + i].content || path_[x2 + i + 1].siblingSlack < length) return false;
  return true;
}

std::optional<Period> PeriodDetector::push(const BranchLink& node, std::size_t siblingSlack,
                                           std::uint64_t version) {
  const std::uint32_t content = contentId(node.node);
  const std::size_t x3 = path_.size();
  const std::uint64_t previousHash = path_.empty() ? 0 : path_.back().prefixHash;
  path_.push_back(Entry{content, node.position, previousHash * kHashBase + content + 1, siblingSlack, version});
  if (powers_.size() <= path_.size()) powers_.push_back(powers_.back() * kHashBase);

  std::vector<std::size_t>& seen = occurrences_[content];
  std::optional<Period> found;
  std::size_t tried = 0;
  for (auto it = seen.rbegin(); it != seen.rend() && tried < kCandidates && !found; ++it, ++tried) {
    const std::size_t x2 = *it;
    // The failed sets only change, never return: an earlier X2 cannot help.
    if (path_[x2].version != version) break;
    const std::size_t length = x3 - x2;
    if (x2 < length) break;
    const std::size_t x1 = x2 - length;
    if (path_[x1].content == content && samePeriod(x1, x2, x3)) found = Period{path_[x1].position, length};
  }
  seen.push_back(x3);
  return found;
}

void PeriodDetector::pop() {
  auto it = occurrences_.find(path_.back().content);
  it->second.pop_back();
  if (it->second.empty()) occurrences_.erase(it);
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
