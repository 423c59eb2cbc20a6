// Formulas with their constant parts folded away, for the decider only.
//
// Random and generated sets are full of parts like `X TRUE`, `p U FALSE` or
// `q <-> q`; each temporal one would cost the decider a variable (and each
// until or eventuality a fairness condition) for nothing. Folding uses only
// equivalences of the semantics over infinite words (X FALSE is FALSE,
// TRUE U b is F b, F F a is F a, ...), so the folded set has exactly the
// models of the set; the decider still checks its model against the
// formulas as given.
#pragma once

#include <vector>

#include "formula/prop.hpp"

namespace kelm::decider {

std::vector<Prop> withoutConstants(const std::vector<Prop>& formulas);

}  // namespace kelm::decider
