// What a later node asks of every earlier node that covers it, in plain
// terms, for the tests that check the index's moved lists against them.
#pragma once

#include <cstdint>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/closures.hpp"

namespace kelm::fixtures {

struct CoveringNeeds {
  // The identities of the members of `later` that stay in
  // dropfulfill (closureU (later, b)) whatever b is: every member except the
  // next-until clauses and the Eventually and until members that `later`
  // itself fulfils or whose operand is a next-until clause.
  std::vector<std::uint32_t> required;
  // Whether no member of `later` depends on the earlier node.
  bool requiredDecides = true;
};

inline CoveringNeeds coveringNeeds(PropSet later) {
  CoveringNeeds needs;
  for (Prop p : later) {
    const Kind kind = p.kind();
    if (kind == Kind::Next && isNextUntilClause(p)) {
      needs.requiredDecides = false;
      continue;
    }
    if (kind == Kind::Eventually || kind == Kind::U) {
      const Prop fulfilment = kind == Kind::Eventually ? p.operand() : p.right();
      if (isNextUntilClause(fulfilment)) {
        needs.requiredDecides = false;
        continue;
      }
      if (member(fulfilment, later)) continue;
    }
    needs.required.push_back(p.id());
  }
  return needs;
}

}  // namespace kelm::fixtures
