// The text of a formula set, shared by every report.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "formula/prop_set.hpp"

namespace kelm {

// The members in ascending order, written by the formula printer and joined
// by ", "; the empty text for the empty set.
std::string showSetProp(PropSet s);

// Appends the text `showSetProp` gives for a set with these members, listed
// ascending.
void appendSetText(std::string& out, std::span<const Prop> members);
// The same, but stops once `out` is longer than `maxBytes`, with false: a
// set's text can be far longer than the set (each member is written whole).
bool appendSetTextWithin(std::string& out, std::span<const Prop> members, std::size_t maxBytes);

}  // namespace kelm
