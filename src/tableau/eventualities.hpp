// Eventualities, the eventuality choice and the root of the tableau.
#pragma once

#include <utility>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// Strips one `Not`, or adds one.
Prop compl_(Prop f);
// The eventualities and the always-type formulas a formula gives rise to,
// with regard to polarity.
std::vector<Prop> ev(Prop f);
std::vector<Prop> alw(Prop f);
// All eventualities of the members of s.
PropSet event(const PropSet& s);
// (pending, selected): the least eventuality of `event` s that is itself a
// member of s is selected, the others are pending.
std::pair<PropSet, PropSet> select_init(PropSet s);
// The root node of s: nothing expanded, s to process, the choice above.
TableauNode rootNode(PropSet s);
// The tableau of one branch holding the root of s.
Tableau initTableau(PropSet s);
// Whether every member is elementary.
bool isElementary2(PropSet s);

}  // namespace kelm
