// Covering, the relation the loop test starts its loop by: an earlier node m
// covers a later node n when dropfulfill (closureU (formulas n, formulas m))
// is a subset of closureG (formulas m). It depends on the two formula sets
// alone.
#pragma once

#include <cstdint>
#include <vector>

#include "formula/prop_set.hpp"

namespace kelm {

// Facts about one formula set, kept per set: what a node with these formulas
// offers as an earlier node, and what it asks of an earlier node that covers
// it. Members are named by identity, in ascending order of identity.
struct CoveringFacts {
  // The members of closureG (s).
  std::vector<std::uint32_t> closure;
  // The members of s that stay in dropfulfill (closureU (s, b)) whatever b
  // is: every member except the next-until clauses (closureU may replace
  // them) and the Eventually and until members that s itself fulfils or whose
  // operand is a next-until clause. A covering node's closure holds them all.
  std::vector<std::uint32_t> required;
  // Whether an earlier node whose closure holds `required` covers a node with
  // these formulas: so when s has no member that depends on the earlier node.
  bool requiredDecides = false;
};

const CoveringFacts& coveringFacts(PropSet s);

// Whether a node with the formulas `earlier` covers one with `later`.
bool covers(PropSet earlier, PropSet later);

}  // namespace kelm
