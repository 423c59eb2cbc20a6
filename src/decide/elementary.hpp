// The elementary formulas of a set: what a state of the decider fixes.
//
// A state fixes every letter of the set and, for every formula g that some
// operator carries over to the next position, whether g holds there: the
// operand of each X, and each U, F and G itself (their one-step unfoldings
// a U b = b | (a & X (a U b)), F a = a | X F a, G a = a & X G a). The truth of
// every other subformula at a state follows from these by the boolean
// connectives. Each of these is one decider variable.
//
// The order of the variables decides the size of the diagrams. This is the
// order they start in, which the diagram library improves on as they grow
// (bdd.hpp). Letters come in the order of their first appearance in a
// depth-first walk of the formulas; each carried formula's variable comes
// right after the first letter met in a walk of that formula, so that it sits
// beside the letters it is computed from (a counter's next bit beside the
// bit: with the next bits after all the bits instead, the diagram of one
// counting step is exponential in the bits; a nest of untils each beside its
// own letter: with all of them after the last letter, the fair states'
// diagrams explode). A carried formula is keyed by its interned node: two
// occurrences of one structure are one variable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "formula/prop.hpp"

namespace kelm::decider {

struct Elementary {
  bool isLetter;
  char32_t letter;  // a letter's variable
  Prop carried;     // otherwise: the formula whose truth at the next position it holds
};

struct Elementaries {
  std::vector<Elementary> variables;  // by variable number
  // Every distinct subformula, each after its operands.
  std::vector<Prop> subformulas;
  // The U, F and G subformulas, in `subformulas` order: one fairness
  // condition each.
  std::vector<Prop> eventualities;
  std::unordered_map<char32_t, std::size_t> letterVariable;
  std::unordered_map<std::uint32_t, std::size_t> carriedVariable;  // by node id
};

Elementaries elementariesOf(const std::vector<Prop>& formulas);

}  // namespace kelm::decider
