// The expansion rules, with the rules of the pursued eventuality.
#pragma once

#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// One child of an expansion step.
struct ChildTuple {
  PropSet newFormulas;
  PropSet newSelected;
  PropSet newEventualies;
  Rule rule;
};

// The children of expanding f, in the order of the rule's alternatives.
std::vector<ChildTuple> solveSel(const PropSet& eventualies, const PropSet& selected, Prop f, const PropSet& cprops);
// The child maker used when nothing is selected: selects the first
// eventuality of newFormulas followed by the members of rest.
ChildTuple selChild(const std::vector<Prop>& newFormulas, const PropSet& rest, const PropSet& eventualies, Rule rule);
// The formulas of rest that count for the context formula.
PropSet context(const PropSet& rest);
// PFalse for no formula, else the right-nested Or of the complements.
Prop negContext(const PropSet& n);

}  // namespace kelm
