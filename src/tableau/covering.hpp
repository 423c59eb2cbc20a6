// Covering, the relation the loop test starts its loop by: an earlier node m
// covers a later node n when dropfulfill (closureU (formulas n, formulas m))
// is a subset of closureG (formulas m). It depends on the two formula sets
// alone.
#pragma once

#include <cstdint>
#include <vector>

#include "formula/prop_set.hpp"

namespace kelm {

// The identities of the members of closureG (s), for the sets of a branch
// read one after another: what each G-formula unfolds to is found once.
class ClosureIds {
 public:
  // Appends the identities of the members of closureG (s) to `ids`, without
  // making the set: the members of s in order, then the unfolded formulas
  // that are not members, ascending, each once.
  void append(PropSet s, std::vector<std::uint32_t>& ids);

 private:
  static constexpr std::uint32_t kUnknown = static_cast<std::uint32_t>(-1);
  struct Unfolding {
    std::uint32_t present = kUnknown;  // withoutG
    std::uint32_t next = kUnknown;     // withNext
  };
  const Unfolding& unfolding(Prop g);
  bool inSet(std::uint32_t id) const { return id < inSet_.size() && inSet_[id] == stamp_; }

  std::vector<Unfolding> unfoldings_;  // by G-formula id, once found
  std::vector<std::uint32_t> inSet_;   // by formula id: stamp_ for the members of the set read
  std::uint32_t stamp_ = 0;
  std::vector<Prop> gs_;  // the G-formulas of the set read: found in the pass that reads the members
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
