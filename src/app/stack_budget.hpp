// How deeply nested a formula the program can follow on a stack of a given
// size.
//
// Every recursive path that a formula of the input reaches (reading,
// printing, simplification and equality, negation, the tableau's eventuality
// sets and rules, the lasso evaluator, the drawing) descends about once per
// level of parentheses. bench_stack measures the most that any of them
// spends on one level; a level is granted several times that, and a fixed
// part of the stack is kept for the frames below and beside the recursion.
#pragma once

#include <cstddef>

namespace kelm {

// The stack granted to one level of parentheses, and the part of the stack
// kept aside, for this build: frames are several times larger without
// optimisation and under the address sanitizer.
std::size_t stackBytesPerLevel();
std::size_t stackBytesKeptAside();

// The most levels of parentheses to accept on a stack of `stackBytes`:
// what fits after the part kept aside, and never more than the reader's
// `kMaxNesting`.
std::size_t nestingWithin(std::size_t stackBytes);

}  // namespace kelm
