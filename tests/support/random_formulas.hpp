// Random formula sets for the tests, reproducible from a seed, and the
// writer of formulas in the tool's input syntax.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "formula/prop.hpp"

namespace kelm::oracle {

// The shape of a random set: its formulas use the first `letters` letters
// of "pqrstuvwxyz", are at most `maxDepth` operators deep (a letter or a
// constant has depth 0), and there are `formulas` of them.
struct SetShape {
  std::size_t letters = 2;
  int maxDepth = 2;
  std::size_t formulas = 1;
};

// The letters a set of this shape may use.
std::vector<char32_t> lettersOf(const SetShape& shape);

// A random formula over the shape's letters of depth at most its maxDepth;
// every one of the twelve variants can occur. Draws only from `rng` (no
// library distribution), so a seed gives the same formulas everywhere.
Prop randomFormula(std::mt19937& rng, const SetShape& shape);
std::vector<Prop> randomFormulaSet(std::mt19937& rng, const SetShape& shape);
// A random set small enough for `findModel`: draws again while the closure
// is too large. Throws std::runtime_error when a thousand draws fail.
std::vector<Prop> randomDecidableSet(std::mt19937& rng, const SetShape& shape);

// The formula in the input syntax: atoms bare ("p", "TRUE", "FALSE"),
// every unary or infix operand that is not an atom in parentheses, e.g.
// "G (F p)", "(p & q) | (-r)", "-(-p)". Throws std::invalid_argument for a
// letter outside a to z, which the input cannot name.
std::string toInputSyntax(Prop formula);
// One formula per line, each line ended by a line feed.
std::string toInputText(const std::vector<Prop>& formulas);

}  // namespace kelm::oracle
