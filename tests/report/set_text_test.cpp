/*
 * Checks that showSetProp writes a set's members in ascending order, joined by ", ", and writes an
 * empty set as nothing.
 */
#include "report/set_text.hpp"

#include <gtest/gtest.h>

#include "formula/props.hpp"

namespace kelm {
namespace {

TEST(ShowSetProp, MembersInAscendingOrderJoinedByCommaBlank) {
  const Prop p = Var('p');
  const Prop q = Var('q');
  EXPECT_EQ(showSetProp(empty()), "");
  EXPECT_EQ(showSetProp(singleton(p)), "p");
  EXPECT_EQ(showSetProp(fromList({q, p})), "p, q");
  EXPECT_EQ(showSetProp(fromList({Always(p), p})), "p, " + std::string(always_chr) + "p");
  // Input order does not matter: True comes before the letters, which come before ¬p and p∨q.
  EXPECT_EQ(showSetProp(fromList({Not(p), q, PTrue, Or(p, q)})),
            "True, q, " + std::string(not_chr) + "p, p" + std::string(or_chr) + "q");
}

}  // namespace
}  // namespace kelm
