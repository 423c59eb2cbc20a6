#include "formula/props.hpp"

#include <gtest/gtest.h>

namespace kelm {
namespace {

TEST(Prop, Smoke) {
  const Prop p = Var('p');
  EXPECT_TRUE(p.same(Var('p')));
  EXPECT_EQ(show(And(p, Not(Var('q')))), "p\xE2\x88\xA7( \xC2\xACq )");
}

}  // namespace
}  // namespace kelm
