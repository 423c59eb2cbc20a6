#include "tableau/covering.hpp"

#include <algorithm>
#include <utility>

#include "tableau/closures.hpp"
#include "tableau/truth.hpp"

namespace kelm {

template <class Visit>
void ClosureMoves::forEachCounted(Prop p, Visit visit) {
  visit(p.id());
  if (!isG(p)) return;
  // Found once per G-formula, out of line; read here after that.
  const bool known = p.id() < unfoldings_.size() && unfoldings_[p.id()].present != kUnknown;
  const Unfolding unfolded = known ? unfoldings_[p.id()] : unfolding(p);
  visit(unfolded.present);
  visit(unfolded.next);
}

void ClosureMoves::moveTo(const PropSet& to, std::vector<std::uint32_t>& opened, std::vector<std::uint32_t>& closed) {
  // Two small sets cost less counted in full than compared: the members of
  // the set moved to are counted up before those of the one moved from are
  // counted down, so a formula of both closures goes up and back and
  // changes nothing.
  constexpr std::size_t kSmallPair = 12;
  if (current_.size() + to.size() <= kSmallPair) {
    const PropSet from = current_;  // held: the move replaces current_
    move(to, from.members(), to.members(), opened, closed);
    return;
  }
  setChanges(current_, to, lost_, gained_);
  move(to, lost_, gained_, opened, closed);
}

void ClosureMoves::moveTo(const PropSet& to, const PropSet& from, std::span<const Prop> added,
                          std::vector<std::uint32_t>& opened, std::vector<std::uint32_t>& closed) {
  if (!current_.same(from)) {
    moveTo(to, opened, closed);
    return;
  }
  move(to, {}, added, opened, closed);
}

void ClosureMoves::move(const PropSet& to, std::span<const Prop> lost, std::span<const Prop> gained,
                        std::vector<std::uint32_t>& opened, std::vector<std::uint32_t>& closed) {
  opened.clear();
  closed.clear();
  // A formula lost here was counted in the closure moved from, so one
  // gained here was not lost: each change is final. The gains are counted
  // first, the losses after them.
  for (Prop p : gained)
    forEachCounted(p, [&](std::uint32_t id) {
      if (countOf(id)++ == 0) opened.push_back(id);
    });
  current_ = to;
  for (Prop p : lost)
    forEachCounted(p, [&](std::uint32_t id) {
      if (--counts_[id] == 0) closed.push_back(id);
    });
}

const ClosureMoves::Unfolding& ClosureMoves::unfolding(Prop g) {
  const std::uint32_t id = g.id();
  if (id >= unfoldings_.size()) unfoldings_.resize(id + 1 + unfoldings_.size() / 2);
  Unfolding& unfolded = unfoldings_[id];
  if (unfolded.present == kUnknown) unfolded = Unfolding{withoutG(g).id(), withNext(g).id()};
  return unfolded;
}

CoveringNeed coveringNeedOf(Prop member) {
  const Kind kind = member.kind();
  if (kind == Kind::Next) return isNextUntilClause(member) ? CoveringNeed::Undecided : CoveringNeed::Held;
  if (kind == Kind::Eventually || kind == Kind::U)
    return isNextUntilClause(fulfilment(member)) ? CoveringNeed::Undecided : CoveringNeed::HeldUnlessFulfilled;
  return CoveringNeed::Held;
}

bool RequiredMoves::isRequired(Prop p, CoveringNeed need, const PropSet& in) {
  switch (need) {
    case CoveringNeed::Held:
      return true;
    case CoveringNeed::HeldUnlessFulfilled:
      return !member(fulfilment(p), in);
    case CoveringNeed::Undecided:
      break;
  }
  return false;
}

std::size_t RequiredMoves::place(Prop p) const {
  return static_cast<std::size_t>(std::lower_bound(members_.begin(), members_.end(), p, PropLess{}) - members_.begin());
}

void RequiredMoves::insert(Prop p, std::size_t at) {
  members_.insert(members_.begin() + static_cast<std::ptrdiff_t>(at), p);
  ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(at), p.id());
  changes_.push_back(Change{static_cast<std::uint32_t>(at), p.id(), true});
}

void RequiredMoves::erase(Prop p, std::size_t at) {
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(at));
  ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(at));
  changes_.push_back(Change{static_cast<std::uint32_t>(at), p.id(), false});
}

// The members and eventualities listed are left to the next move that
// changes the list in place, which is most often never for small sets.
void RequiredMoves::remake(const PropSet& later) {
  remade_ = true;
  listed_ = false;
  ids_.clear();
  undecided_ = 0;
  for (Prop p : later) {
    const CoveringNeed need = coveringNeedOf(p);
    if (need == CoveringNeed::Undecided) ++undecided_;
    if (isRequired(p, need, later)) ids_.push_back(p.id());
  }
}

void RequiredMoves::list() {
  listed_ = true;
  members_.clear();
  eventualities_.clear();
  std::size_t next = 0;
  for (Prop p : previous_) {
    if (coveringNeedOf(p) == CoveringNeed::HeldUnlessFulfilled) eventualities_.push_back(p);
    if (next < ids_.size() && p.id() == ids_[next]) {
      members_.push_back(p);
      ++next;
    }
  }
}

void RequiredMoves::gain(Prop p, const PropSet& later) {
  const CoveringNeed need = coveringNeedOf(p);
  if (need == CoveringNeed::Undecided) ++undecided_;
  if (need == CoveringNeed::HeldUnlessFulfilled) eventualities_.push_back(p);
  if (isRequired(p, need, later)) insert(p, place(p));
}

void RequiredMoves::lose(Prop p) {
  const CoveringNeed need = coveringNeedOf(p);
  if (need == CoveringNeed::Undecided) --undecided_;
  if (need == CoveringNeed::HeldUnlessFulfilled)
    eventualities_.erase(std::find_if(eventualities_.begin(), eventualities_.end(), [p](Prop e) { return e.same(p); }));
  const std::size_t at = place(p);
  if (at < members_.size() && members_[at].same(p)) erase(p, at);
}

void RequiredMoves::moveTo(const PropSet& later) { move(later, nullptr); }

void RequiredMoves::moveTo(const PropSet& later, const PropSet& from, std::span<const Prop> added) {
  move(later, current_.same(from) ? &added : nullptr);
}

void RequiredMoves::move(const PropSet& later, const std::span<const Prop>* added) {
  remade_ = false;
  changes_.clear();
  previous_ = std::exchange(current_, later);
  if (later.size() <= kSmall) {
    remake(later);
    return;
  }
  std::span<const Prop> lost;
  std::span<const Prop> gained;
  if (added != nullptr) {
    gained = *added;
  } else {
    setChanges(previous_, later, lost_, gained_);
    lost = lost_;
    gained = gained_;
  }
  // Past a few changes, each of which moves the list, it is made anew.
  constexpr std::size_t kFewChanges = 16;
  if (lost.size() + gained.size() > kFewChanges) {
    remake(later);
    return;
  }
  if (!listed_) list();
  for (Prop p : lost) lose(p);
  // An eventuality that both sets hold is spared as before unless its
  // fulfilment is a member that one of them holds and the other does not.
  const std::size_t shared = eventualities_.size();
  for (Prop p : gained) gain(p, later);
  const auto isChanged = [&](Prop f) {
    const auto isF = [f](Prop c) { return c.same(f); };
    return std::any_of(gained.begin(), gained.end(), isF) || std::any_of(lost.begin(), lost.end(), isF);
  };
  for (std::size_t i = 0; i < shared; ++i) {
    const Prop e = eventualities_[i];
    if (!isChanged(fulfilment(e))) continue;
    const std::size_t at = place(e);
    const bool listed = at < members_.size() && members_[at].same(e);
    if (listed == isRequired(e, CoveringNeed::HeldUnlessFulfilled, later)) continue;
    if (listed) {
      erase(e, at);
    } else {
      insert(e, at);
    }
  }
}

bool covers(PropSet earlier, PropSet later) {
  return isSubsetOf(dropfulfill(closureU(later, earlier)), closureG(earlier));
}

}  // namespace kelm
