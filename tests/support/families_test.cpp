#include "../support/families.hpp"

#include <gtest/gtest.h>

#include "../support/ltl_oracle.hpp"

namespace kelm {
namespace {

// The known answers of the small members of every family, by the reference.
TEST(Families, SmallMembersHaveTheirKnownAnswers) {
  for (const families::Family& family : families::all()) {
    for (int n = 1; n <= 4; ++n) {
      const std::vector<Prop> set = family.make(n);
      if (oracle::closureSize(set) > oracle::kMaxClosureSize) continue;
      EXPECT_EQ(oracle::findModel(set).has_value(), family.satisfiable(n)) << family.name << " " << n;
    }
  }
}

}  // namespace
}  // namespace kelm
