// The vocabulary shared by the engine's tests: the letters the cases are
// written in, builders for sets, nodes and branches, and readable texts of
// sets, children and branches for failure messages.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "formula/props.hpp"
#include "tableau/engine.hpp"

namespace kelm::fixtures {

inline const Prop p = Var('p');
inline const Prop q = Var('q');
inline const Prop r = Var('r');
inline const Prop s = Var('s');
inline const Prop t = Var('t');

inline PropSet set(std::initializer_list<Prop> members) { return fromList(std::vector<Prop>(members)); }

// "[a,b]": the members in ascending order.
inline std::string text(PropSet formulas) { return showList(toList(formulas), ""); }
inline std::string text(const std::vector<Prop>& list) { return showList(list, ""); }

// A node with the rule left empty, for the tests in which it plays no part.
inline TableauNode node(PropSet props, PropSet cprops, PropSet selected = empty(), PropSet eventualies = empty()) {
  return TableauNode{props, cprops, selected, eventualies, Rule{}};
}

// The branch of the given nodes, root first.
inline Branch branchOf(std::initializer_list<TableauNode> nodes) {
  Branch b(*nodes.begin());
  for (auto it = nodes.begin() + 1; it != nodes.end(); ++it) b = b.extended(*it);
  return b;
}

// The formulas of each node of a branch, root first.
inline std::vector<std::string> formulaTexts(const Branch& b) {
  std::vector<std::string> out;
  for (const TableauNode* n : b.nodes()) out.push_back(text(nodeFormulas(*n)));
  return out;
}

inline std::string text(const ChildTuple& c) {
  return "(" + text(c.newFormulas) + ", " + text(c.newSelected) + ", " + text(c.newEventualies) + ", \"" +
         c.rule.text() + "\")";
}

inline std::string text(std::span<const ChildTuple> children) {
  std::string out;
  for (const ChildTuple& c : children) out += text(c) + "\n";
  return out;
}

}  // namespace kelm::fixtures
