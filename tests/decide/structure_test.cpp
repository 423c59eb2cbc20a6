#include "decide/structure.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "decide/constants.hpp"
#include "decide/elementary.hpp"
#include "../support/random_formulas.hpp"

namespace kelm::decider {
namespace {

// The predecessors of a set of states, through the step relation's parts
// joined in their order with each next copy quantified after its last
// reader, are those of its states one by one, which read the carried
// formulas' truth off each state and use no part: a next copy let go too
// early would let in states that have no step into the set.
TEST(Structure, PredecessorsOfASetAreThoseOfItsStates) {
  std::mt19937 rng(20261217);
  for (int i = 0; i < 60; ++i) {
    const std::vector<Prop> set = withoutConstants(oracle::randomFormulaSet(rng, {3, 4, 4}));
    const Elementaries e = elementariesOf(set);
    SCOPED_TRACE(oracle::toInputText(set));
    const BddSession session(static_cast<int>(2 * e.variables.size()), 1'000'000);
    const Structure structure(e, set, 1'000'000);
    Bdd left = structure.initial() | structure.post(structure.initial());
    Bdd states = Bdd::constant(false);
    Bdd predecessors = Bdd::constant(false);
    for (int picked = 0; picked < 8 && !left.isFalse(); ++picked) {
      const Bdd state = left.pickOne(structure.currentCube());
      left = left.minus(state);
      states = states | state;
      predecessors = predecessors | structure.preOfState(state);
    }
    EXPECT_TRUE(structure.pre(states).same(predecessors));
  }
}

}  // namespace
}  // namespace kelm::decider
