// The text of a formula set, shared by every report.
#pragma once

#include <string>

#include "formula/prop_set.hpp"

namespace kelm {

// The members in ascending order, written by the formula printer and joined
// by ", "; the empty text for the empty set.
std::string showSetProp(PropSet s);

}  // namespace kelm
