#include "formula/hash.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "formula_test_support.hpp"

namespace kelm {
namespace {

const Prop p = Var('p');
const Prop q = Var('q');

TEST(Hash, Values) {
  const struct {
    Prop formula;
    std::int32_t hash;
  } cases[] = {
      {PTrue, 1},
      {PFalse, 2},
      {p, 112},
      {Var(U'\u25C7'), 0x25C7},
      {Not(p), 19},
      // The same one-operand variant twice gives back the operand's hash:
      // (33 t) xor (33 t) is 0.
      {Not(Not(p)), 112},
      {Always(p), 376},
      {Eventually(p), 345},
      {Next(p), 314},
      {Not(PTrue), 98},
      {Or(p, q), 6916},
      {Or(q, p), 6916},
      {Implies(p, q), 5895},
      {Implies(q, p), 5895},
      {IFF(p, q), 4870},
      {U(p, q), 9226},
      {U(q, p), 9226},
      // And has tag 4 and hashes like the other two-operand variants.
      {And(p, q), 7941},
      {And(q, p), 7941},
  };
  for (const auto& c : cases) EXPECT_EQ(hash(c.formula), c.hash) << show(c.formula);
}

TEST(Hash, WrapsAroundOnThirtyTwoBits) {
  // f1 = Or p a, and each further formula the Or of the previous one and a.
  const Prop a = Always(p);
  Prop f = Or(p, a);
  for (int n = 2; n <= 3; ++n) f = Or(f, a);
  const Prop fourth = Or(f, a);
  const Prop fifth = Or(fourth, a);
  EXPECT_EQ(hash(fourth), 244896944);
  EXPECT_EQ(hash(fifth), -508340275);
  EXPECT_EQ(hash(Or(a, fourth)), -508340275);
}

TEST(Hash, CombineAndSalt) {
  EXPECT_EQ(combine(3, 112), 19);
  EXPECT_EQ(combine(112, 3), 3699);  // not symmetric: the first is multiplied
  EXPECT_EQ(combine(-1, 0), -33);
  EXPECT_EQ(combine(0x7FFFFFFF, 0), 0x7FFFFFDF);  // 33 * (2^31 - 1) mod 2^32, as signed
  EXPECT_EQ(hashWithSalt(3, p), hash(Not(p)));
  EXPECT_EQ(hashWithSalt(5381, Or(p, q)), combine(5381, 6916));
}

TEST(Hash, BinaryHashPutsTheLesserOperandFirst) {
  EXPECT_EQ(binary_hash(5, p, q), 6916);
  EXPECT_EQ(binary_hash(5, q, p), 6916);
  EXPECT_EQ(binary_hash(4, Not(q), p), combine(combine(4, hash(p)), hash(Not(q))));
  EXPECT_EQ(binary_hash(9, p, p), combine(combine(9, 112), 112));
}

}  // namespace
}  // namespace kelm
