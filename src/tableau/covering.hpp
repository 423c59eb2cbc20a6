// Covering, the relation the loop test starts its loop by: an earlier node m
// covers a later node n when dropfulfill (closureU (formulas n, formulas m))
// is a subset of closureG (formulas m). It depends on the two formula sets
// alone.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formula/prop_set.hpp"

namespace kelm {

// The closureG of one set at a time, moved from set to set: a move costs
// about the members that the two sets do not share, so the sets of a branch,
// each a few members off the one before, cost a few members each. Each
// formula is counted as often as the set holds it, as a member or as what
// one of its G-formulas unfolds to.
class ClosureMoves {
 public:
  // Moves to closureG (to) from the closure moved to last (at first, that
  // of the empty set): `opened` gets the identities of the members it
  // gains, `closed` those it loses, each once, in no particular order.
  void moveTo(const PropSet& to, std::vector<std::uint32_t>& opened, std::vector<std::uint32_t>& closed);
  // The same for a set `to` that holds every member of `from` and `added`
  // besides: when the closure moved to last is that of `from`, the move
  // reads `added` alone.
  void moveTo(const PropSet& to, const PropSet& from, std::span<const Prop> added, std::vector<std::uint32_t>& opened,
              std::vector<std::uint32_t>& closed);
  // Whether the closure moved to last holds the formula with identity `id`.
  bool holds(std::uint32_t id) const { return id < counts_.size() && counts_[id] != 0; }

 private:
  static constexpr std::uint32_t kUnknown = static_cast<std::uint32_t>(-1);
  struct Unfolding {
    std::uint32_t present = kUnknown;  // withoutG
    std::uint32_t next = kUnknown;     // withNext
  };
  const Unfolding& unfolding(Prop g);
  std::uint32_t& countOf(std::uint32_t id) {
    if (id >= counts_.size()) counts_.resize(id + 1 + counts_.size() / 2);
    return counts_[id];
  }
  template <class Visit>
  void forEachCounted(Prop p, Visit visit);
  void move(const PropSet& to, std::span<const Prop> lost, std::span<const Prop> gained, std::vector<std::uint32_t>& opened,
            std::vector<std::uint32_t>& closed);

  PropSet current_;
  std::vector<Unfolding> unfoldings_;  // by G-formula id, once found
  std::vector<std::uint32_t> counts_;  // by formula id: as a member and as an unfolded formula
  std::vector<Prop> lost_;    // members of the set moved from and not of the one moved to
  std::vector<Prop> gained_;  // members of the set moved to and not of the one moved from
};

// What a member of a later node asks of every earlier node that covers it,
// whatever the later node's other members are, but for the fulfilment of
// an eventuality.
enum class CoveringNeed : std::uint8_t {
  Held,                 // the earlier node's closure holds it
  HeldUnlessFulfilled,  // the same, unless the later node holds its fulfilment
  Undecided,            // nothing alone: closureU may replace it, so the two sets decide
};
CoveringNeed coveringNeedOf(Prop member);

// What a later node asks of every earlier node that covers it, for one set
// at a time, moved from set to set: the list is changed in place by the
// members that the two sets do not share, and by the eventualities whose
// fulfilment is one of those, so the sets of a branch, each a few members
// off the one before, cost a few members each.
class RequiredMoves {
 public:
  // A change to the list: the identity erased from, or inserted at, `index`
  // of the list as it is at that moment.
  struct Change {
    std::uint32_t index;
    std::uint32_t id;
    bool inserted;
  };

  // A set so small that reading it costs less than comparing it with the
  // one before is read.
  static constexpr std::size_t kSmall = 8;

  // Moves to the set `later` from the set moved to last (at first, the
  // empty set).
  void moveTo(const PropSet& later);
  // The same for a set `later` that holds every member of `from` and
  // `added` besides: when the set moved to last is `from`, the move reads
  // `added` alone.
  void moveTo(const PropSet& later, const PropSet& from, std::span<const Prop> added);
  // The identities of the members of the set, in its order, that stay in
  // dropfulfill (closureU (set, b)) whatever b is: every member except the
  // next-until clauses (closureU may replace them) and the Eventually and
  // until members that the set itself fulfils or whose operand is a
  // next-until clause. A covering node's closure holds them all.
  const std::vector<std::uint32_t>& required() const { return ids_; }
  // Whether an earlier node whose closure holds the required members covers
  // a node with the set: so when no member depends on the earlier node.
  bool requiredDecides() const { return undecided_ == 0; }
  // The set moved to last, and the one before it.
  const PropSet& current() const { return current_; }
  const PropSet& previous() const { return previous_; }
  // Whether the last move made the list anew rather than changed it.
  bool remade() const { return remade_; }
  // The changes that the last move made to the list, in order, unless it
  // made the list anew.
  const std::vector<Change>& changes() const { return changes_; }

 private:
  static bool isRequired(Prop p, CoveringNeed need, const PropSet& in);
  // `added`: the members gained, none lost, when known.
  void move(const PropSet& later, const std::span<const Prop>* added);
  std::size_t place(Prop p) const;  // where p is or would be in the list
  void insert(Prop p, std::size_t at);
  void erase(Prop p, std::size_t at);
  void remake(const PropSet& later);
  void list();
  void gain(Prop p, const PropSet& later);
  void lose(Prop p);

  PropSet current_;
  PropSet previous_;
  std::vector<Prop> members_;  // required, ascending, when listed_
  bool listed_ = true;
  std::vector<std::uint32_t> ids_;
  std::vector<Prop> eventualities_;  // the members that their fulfilment spares
  std::size_t undecided_ = 0;        // members that leave covering to the two sets
  std::vector<Prop> gained_;
  std::vector<Prop> lost_;
  bool remade_ = false;
  std::vector<Change> changes_;
};

// Whether a node with the formulas `earlier` covers one with `later`.
bool covers(PropSet earlier, PropSet later);

}  // namespace kelm
