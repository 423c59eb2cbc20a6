// Covering, the relation the loop test starts its loop by: an earlier node m
// covers a later node n when dropfulfill (closureU (formulas n, formulas m))
// is a subset of closureG (formulas m). It depends on the two formula sets
// alone.
#pragma once

#include <cstdint>
#include <vector>

#include "formula/prop_set.hpp"

namespace kelm {

// Appends the identities of the members of closureG (s) to `ids`, without
// making the set; in no particular order, each once.
void appendClosureIds(PropSet s, std::vector<std::uint32_t>& ids);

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
