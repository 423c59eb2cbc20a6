// Covering, the relation the loop test starts its loop by: an earlier node m
// covers a later node n when dropfulfill (closureU (formulas n, formulas m))
// is a subset of closureG (formulas m). It depends on the two formula sets
// alone.
#pragma once

#include <cstdint>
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
  void moveTo(PropSet to, std::vector<std::uint32_t>& opened, std::vector<std::uint32_t>& closed);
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

  PropSet current_;
  std::vector<Unfolding> unfoldings_;  // by G-formula id, once found
  std::vector<std::uint32_t> counts_;  // by formula id: as a member and as an unfolded formula
  std::vector<Prop> lost_;  // members of the set moved from and not of the one moved to
};

// What a later node asks of every earlier node that covers it.
struct CoveringNeeds {
  // The identities of the members of `later` that stay in
  // dropfulfill (closureU (later, b)) whatever b is: every member except the
  // next-until clauses (closureU may replace them) and the Eventually and
  // until members that `later` itself fulfils or whose operand is a
  // next-until clause. A covering node's closure holds them all.
  std::vector<std::uint32_t> required;
  // Whether an earlier node whose closure holds `required` covers `later`:
  // so when no member of `later` depends on the earlier node.
  bool requiredDecides = true;
};

// Fills `needs` for a later node with the formulas `later`.
void coveringNeeds(PropSet later, CoveringNeeds& needs);

// Whether a node with the formulas `earlier` covers one with `later`.
bool covers(PropSet earlier, PropSet later);

}  // namespace kelm
