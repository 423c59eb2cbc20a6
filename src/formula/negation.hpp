// Negation pushed inward: through the connectives and Always, Eventually and
// Next, stopping at variables, at `Not` and at until formulas.
#pragma once

#include "formula/prop.hpp"

namespace kelm {

Prop pnot(Prop f);
// `pnot` of the operand of a `Not`; every other formula unchanged.
Prop sinknot(Prop f);

}  // namespace kelm
