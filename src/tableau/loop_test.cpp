#include "tableau/loop_test.hpp"

#include <algorithm>
#include <vector>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/path_index.hpp"
#include "tableau/truth.hpp"

namespace kelm {

namespace {

// The nodes before the last of the branch tested last. The searches, the
// walks and the drawing test the branches of a depth-first walk, so the index
// moves by a node or two per test.
PathIndex& pathIndex() {
  static PathIndex& index = *new PathIndex;
  return index;
}

// The earliest node before the last whose formulas cover the last node's,
// kept in the last link: the search asks again for siblings it does not
// expand.
const BranchLink* earliestCovering(const Branch& branch, const std::vector<Prop>* added = nullptr) {
  const BranchLink& last = branch.lastLink();
  if (!last.earliestCoveringKnown) {
    PathIndex& index = pathIndex();
    index.follow(branch, added);
    last.earliestCovering = index.earliestCovering(last);
    last.earliestCoveringKnown = true;
  }
  return last.earliestCovering;
}

// Whether a member of `cprops` is an eventuality equal to e.
bool unprocessedIn(PropSet cprops, Prop e) {
  return std::any_of(cprops.begin(), cprops.end(), [e](Prop a) { return isEv(a) && e == a; });
}

// The eventualities pending over the loop from `start` to the branch's last
// node: those pending at its first node that no node of it before the last
// pursued, less those that arise from the first node's formulas still to
// process and stand as such a formula in no node of the loop (by formula
// equality), in ascending order.
std::vector<Prop> pendingEventualities(PathIndex& index, const BranchLink& start, const BranchLink& last) {
  const PropSet arising = event(start.node.cprops);
  std::vector<Prop> pending;
  for (Prop e : start.node.eventualies) {
    if (index.selectedFrom(e, start.position)) continue;
    const bool leftBehind =
        member(e, arising) && !unprocessedIn(last.node.cprops, e) && !index.unprocessedFrom(e, start.position);
    if (!leftBehind) pending.push_back(e);
  }
  return pending;
}

// Whether the loop from `start` to the branch's last node fulfils each
// pending eventuality, each fulfilled at a state by a formula whose truth
// depends on that state alone: the first state from `start` on where it
// holds, found through the index. The work counted is that of reading the
// loop's states, then of reading them in order until each is fulfilled, as
// the evaluation in the loop's model counts it.
bool fulfilledAlongBranch(PathIndex& index, const std::vector<Prop>& pending, const BranchLink& start,
                          const BranchLink& last) {
  const std::uint64_t readingLoop = index.stateReadingWork(start.position) + 1 + last.formulas.size();
  index.addWork(readingLoop);
  for (Prop e : pending) {
    const Prop f = fulfilment(e);
    if (const std::optional<std::size_t> at = index.firstHolding(f, start.position)) {
      index.addWork(index.stateReadingWork(start.position) - index.stateReadingWork(*at + 1));
      continue;
    }
    index.addWork(readingLoop);
    if (!holdsAtState(last.formulas.members(), f)) return false;
  }
  return true;
}

// Whether the loop from `start`, the earliest node that covers the branch's
// last, passes a temporal step and fulfils its pending eventualities.
bool loopsFrom(const Branch& branch, const BranchLink* start) {
  const BranchLink& last = branch.lastLink();
  // The loop must pass through a node made by the temporal step.
  if (start == nullptr || last.lastStateStart <= start->position) return false;

  PathIndex& index = pathIndex();
  index.follow(branch);
  const std::vector<Prop> pending = pendingEventualities(index, *start, last);
  index.addWork(start->node.eventualies.size());
  if (pending.empty()) return true;

  const auto alone = [](Prop e) { return dependsOnStateAlone(fulfilment(e)); };
  if (std::all_of(pending.begin(), pending.end(), alone)) return fulfilledAlongBranch(index, pending, *start, last);

  std::vector<StateView> model;
  model.reserve(last.position - start->position + 1);
  for (std::size_t position = start->position; position < last.position; ++position)
    model.push_back(index.at(position).formulas.members());
  model.push_back(last.formulas.members());
  for (StateView state : model) index.addWork(1 + state.size());
  ModelTruth truth(std::move(model));
  const bool fulfilled = std::all_of(pending.begin(), pending.end(), [&](Prop e) { return truth.fulfills(e); });
  index.addWork(truth.work());
  return fulfilled;
}

}  // namespace

std::uint64_t loopTestWork() { return pathIndex().work(); }

std::optional<std::size_t> earliestCoveringPosition(const Branch& branch) {
  const BranchLink* start = earliestCovering(branch);
  if (start == nullptr) return std::nullopt;
  return start->position;
}

bool isCycling(const Branch& branch, const std::vector<Prop>* added) {
  return null(branch.lastLink().formulas) || loopsFrom(branch, earliestCovering(branch, added));
}

bool loops(const Branch& branch, const TableauNode& /*n: the branch's last node*/) {
  return loopsFrom(branch, earliestCovering(branch));
}

}  // namespace kelm
