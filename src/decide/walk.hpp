// The distinct subformulas of a formula set, each after its operands, found
// without recursion (formulas may be nested hundreds of thousands deep).
#pragma once

#include <vector>

#include "formula/prop.hpp"

namespace kelm::decider {

// The operands of a formula, left to right.
std::vector<Prop> operandsOf(Prop f);

// Every distinct subformula (by interned node) of the formulas, each listed
// after its operands, in the order of a left-to-right depth-first walk.
std::vector<Prop> postOrder(const std::vector<Prop>& formulas);

}  // namespace kelm::decider
