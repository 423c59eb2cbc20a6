// The ladder of structured formula sets that the field measures deciders
// on, one conjunct per formula, with their known answers. Letter i is the
// i-th letter of the alphabet, so a family takes at most 26 letters.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "formula/prop.hpp"

namespace kelm::families {

// The letter b_i of a family: 'a' + i.
Prop letter(int i);

// G (F b_i) for i < n: satisfiable.
std::vector<Prop> alwaysEventually(int n);
// The same with F (G (-b_0)): unsatisfiable.
std::vector<Prop> alwaysEventuallyNever(int n);
// An n-bit binary counter from all zeros, b_0 the lowest bit, that must
// reach all ones: satisfiable, the shortest model has 2^n states.
std::vector<Prop> counterReaching(int bits);
// The same counter with G (-(all ones)): unsatisfiable.
std::vector<Prop> counterAvoiding(int bits);
// b_0 U (b_1 U (… U b_{n-1})) with G (-b_{n-1}): unsatisfiable.
std::vector<Prop> nestedUntilAvoided(int n);
// G (b_i -> F b_{i+1}) for i < n-1, b_0, G (-b_{n-1}): unsatisfiable.
std::vector<Prop> responseChain(int n);
// a, G (a <-> X (-a)), and n nested X around a: a toggles, so the set is
// satisfiable exactly when n is even.
std::vector<Prop> nestedNextToggle(int n);

struct Family {
  std::string name;
  std::vector<Prop> (*make)(int);
  bool satisfiable(int n) const;
};

// The family's name, for test messages.
inline void PrintTo(const Family& family, std::ostream* out) { *out << family.name; }

// Every family above, by name.
const std::vector<Family>& all();

// Two formulas nested `depth` deep: p under `depth` negations, and p in a
// left-nested conjunction with the letters a to h in turn. The conjunction
// with the negations is satisfiable exactly when `depth` is even, and with
// their negation exactly when it is odd.
struct DeepPair {
  Prop negations;
  Prop conjunction;
};
DeepPair deeplyNested(int depth);

}  // namespace kelm::families
