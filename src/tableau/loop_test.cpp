#include "tableau/loop_test.hpp"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"
#include "tableau/closures.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/truth.hpp"

namespace kelm {

namespace {

// Facts about a set that every covering test against it needs, kept per set:
// the identities of the members of its closureG, and of its members that no
// closure can remove (closureU replaces only next-until clauses, dropfulfill
// drops only Eventually and until members), each in ascending order of
// identity. A covered set's required members must all be in the covering
// set's closure; comparing identities settles most pairs without building
// a set or comparing formulas structurally.
// One bit per member identity of each list lets most pairs be told apart
// without reading the lists.
struct CoverFacts {
  std::vector<std::uint32_t> closure;
  std::vector<std::uint32_t> required;
  std::uint64_t closureBits = 0;
  std::uint64_t requiredBits = 0;
};

std::uint64_t bitsOf(const std::vector<std::uint32_t>& ids) {
  std::uint64_t bits = 0;
  for (std::uint32_t id : ids) bits |= std::uint64_t{1} << ((id * 0x9E3779B97F4A7C15ULL) >> 58U);
  return bits;
}

std::vector<std::uint32_t> sortedIds(std::vector<std::uint32_t> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

const CoverFacts& coverFacts(PropSet s) {
  // By set id. A deque, so that growing it leaves the facts already handed
  // out in place: `covers` holds the facts of two sets at once.
  static std::deque<std::optional<CoverFacts>> known;
  if (s.id() >= known.size()) known.resize(s.id() + 1 + known.size() / 2);
  std::optional<CoverFacts>& facts = known[s.id()];
  if (!facts) {
    std::vector<std::uint32_t> closure;
    for (Prop p : closureG(s)) closure.push_back(p.id());
    std::vector<std::uint32_t> required;
    for (Prop p : s)
      if (!isNextUntilClause(p) && p.kind() != Kind::Eventually && p.kind() != Kind::U) required.push_back(p.id());
    facts = CoverFacts{sortedIds(std::move(closure)), sortedIds(std::move(required))};
    facts->closureBits = bitsOf(facts->closure);
    facts->requiredBits = bitsOf(facts->required);
  }
  return *facts;
}

// Whether the node with formulas `earlier` covers the node with formulas
// `later`. It depends on the two sets alone, so it is kept per pair.
bool covers(PropSet earlier, PropSet later, const CoverFacts& laterFacts) {
  const CoverFacts& earlierFacts = coverFacts(earlier);
  if ((laterFacts.requiredBits & ~earlierFacts.closureBits) != 0) return false;
  const std::vector<std::uint32_t>& required = laterFacts.required;
  const std::vector<std::uint32_t>& closure = earlierFacts.closure;
  if (!std::includes(closure.begin(), closure.end(), required.begin(), required.end())) return false;
  static std::unordered_map<std::uint64_t, bool> known;
  const std::uint64_t key = (static_cast<std::uint64_t>(later.id()) << 32U) | earlier.id();
  if (auto it = known.find(key); it != known.end()) return it->second;
  const bool result = isSubsetOf(dropfulfill(closureU(later, earlier)), closureG(earlier));
  known.emplace(key, result);
  return result;
}

// The earliest node before the last whose formulas cover the last node's.
// Covering depends on the formulas alone, so only the first node of each
// distinct formula set needs a test.
std::uint64_t candidatesTried = 0;

const BranchLink* earliestCovering(const BranchLink& last) {
  if (last.earliestCoveringKnown) return last.earliestCovering;
  const BranchLink* earliest = nullptr;
  const CoverFacts& lastFacts = coverFacts(last.formulas);
  for (const BranchLink* m = last.previousFirstSeen; m != nullptr; m = m->previousFirstSeen) {
    ++candidatesTried;
    if (covers(m->formulas, last.formulas, lastFacts)) earliest = m;
  }
  last.earliestCovering = earliest;
  last.earliestCoveringKnown = true;
  return earliest;
}

// The eventualities pending over the loop that no node of it has pursued
// and that are not known to be left behind.
PropSet pendingEventualities(const std::vector<const BranchLink*>& loop) {
  const TableauNode& first = loop.front()->node;
  PropSet pursued;
  for (std::size_t i = 0; i + 1 < loop.size(); ++i) pursued = union_(pursued, loop[i]->node.selected);
  const PropSet pending = difference(first.eventualies, pursued);
  if (null(pending)) return pending;
  std::vector<Prop> unprocessed;
  for (const BranchLink* link : loop)
    for (Prop p : link->node.cprops)
      if (isEv(p)) unprocessed.push_back(p);
  const PropSet leftBehind = filter(
      [&](Prop x) { return std::none_of(unprocessed.begin(), unprocessed.end(), [x](Prop a) { return x == a; }); },
      event(first.cprops));
  return difference(pending, leftBehind);
}

}  // namespace

std::uint64_t coveringCandidatesTried() { return candidatesTried; }

std::optional<std::size_t> earliestCoveringPosition(const Branch& branch) {
  const BranchLink* start = earliestCovering(branch.lastLink());
  if (start == nullptr) return std::nullopt;
  return start->position;
}

bool isCycling(const Branch& branch) {
  return null(branch.lastLink().formulas) || loops(branch, branch.last());
}

bool loops(const Branch& branch, const TableauNode& /*n: the branch's last node*/) {
  const BranchLink& last = branch.lastLink();
  const BranchLink* start = earliestCovering(last);
  // The loop must pass through a node made by the temporal step.
  if (start == nullptr || last.lastStateStart <= start->position) return false;

  std::vector<const BranchLink*> loop(last.position - start->position + 1);
  for (const BranchLink* link = &last; link != start->parent.get(); link = link->parent.get())
    loop[link->position - start->position] = link;

  const PropSet pending = pendingEventualities(loop);
  if (null(pending)) return true;
  CandidateModel model;
  model.reserve(loop.size());
  for (const BranchLink* link : loop) model.push_back(toList(link->formulas));
  return std::all_of(pending.begin(), pending.end(), [&](Prop e) { return fulfills(model, e); });
}

}  // namespace kelm
