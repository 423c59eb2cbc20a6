#include "formula/prop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <random>
#include <string>
#include <vector>

#include "app/large_stack.hpp"
#include "../support/random_formulas.hpp"
#include "formula_test_support.hpp"
#include "formula/props.hpp"

namespace kelm {
namespace {

const Prop a = Var('a');
const Prop p = Var('p');
const Prop q = Var('q');

TEST(Prop, ConstructorsKeepTheirFields) {
  const Prop until = U(p, Not(q));
  EXPECT_EQ(until.kind(), Kind::U);
  EXPECT_TRUE(sameFormula(until.left(), p));
  EXPECT_TRUE(sameFormula(until.right(), Not(q)));
  EXPECT_EQ(until.right().operand().letter(), U'q');
  EXPECT_EQ(PTrue.kind(), Kind::PTrue);
  EXPECT_EQ(PFalse.kind(), Kind::PFalse);
  // Nothing is checked, simplified or reordered on the way in.
  EXPECT_EQ(Not(Not(p)).kind(), Kind::Not);
  EXPECT_TRUE(sameFormula(And(q, p).left(), q));
}

TEST(Prop, StructurallyIdenticalFormulasAreOneNode) {
  EXPECT_TRUE(sameFormula(Implies(And(p, q), Always(p)), Implies(And(p, q), Always(p))));
  EXPECT_EQ(Var(U'\u25C7').id(), Var(U'\u25C7').id());
  EXPECT_FALSE(And(p, q).same(And(q, p)));
  EXPECT_FALSE(Var('B').same(Var('b')));
}

TEST(Prop, NodesStayPutWhileTheTablesByIdGrow) {
  // The tables that find a node by its id move as they grow; the nodes, and
  // with them the pointers and facts kept about them, must not.
  const Prop f = U(p, Not(q));
  const PropNode* node = f.node();
  const Prop simplified = simplifyFormula(Not(Not(f)));
  Prop chain = Var(0x30000);
  for (int i = 0; i < 50000; ++i) chain = Next(chain);
  EXPECT_EQ(f.node(), node);
  EXPECT_TRUE(Prop(node).same(f));
  EXPECT_EQ(f.kind(), Kind::U);
  EXPECT_TRUE(sameFormula(f.right(), Not(q)));
  EXPECT_TRUE(sameFormula(simplifyFormula(Not(Not(f))), simplified));
  EXPECT_EQ(chain.operand().operand().kind(), Kind::Next);
  EXPECT_EQ(compare(chain.operand(), chain), std::strong_ordering::less);
}

struct CompareCase {
  const char* name;
  Prop left;
  Prop right;
  std::strong_ordering expected;
};

TEST(Prop, CompareEdgeCases) {
  const CompareCase cases[] = {
      {"true against true", PTrue, PTrue, std::strong_ordering::equal},
      {"false against false", PFalse, PFalse, std::strong_ordering::equal},
      {"true before false", PTrue, PFalse, std::strong_ordering::less},
      {"false before any variable", PFalse, Var('a'), std::strong_ordering::less},
      {"the variant decides before the letter", Var('z'), Not(PTrue), std::strong_ordering::less},
      {"letters by code point", Var('a'), Var('b'), std::strong_ordering::less},
      {"capital before small", Var('B'), Var('a'), std::strong_ordering::less},
      {"letters beyond ASCII", Var(U'\u00E9'), Var('z'), std::strong_ordering::greater},
      {"left operands decide first", And(q, PTrue), And(p, U(p, q)), std::strong_ordering::greater},
      {"right operands decide on equal left", And(p, Not(q)), And(p, q), std::strong_ordering::greater},
      {"double negation after negation", Not(Not(p)), Not(p), std::strong_ordering::greater},
      {"until after every other variant", U(PTrue, PTrue), Next(Always(Var('z'))), std::strong_ordering::greater},
      {"no rewriting: implication after every or", Implies(p, q), Or(Not(p), q), std::strong_ordering::greater},
      {"identical compound formulas", IFF(p, Eventually(q)), IFF(p, Eventually(q)), std::strong_ordering::equal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare(c.left, c.right), c.expected) << c.name;
    EXPECT_EQ(compare(c.right, c.left), 0 <=> compare(c.left, c.right)) << c.name << " (reversed)";
  }
}

TEST(Prop, AscendingExample) {
  const std::vector<Prop> ascending = {
      PTrue,      PFalse,           a,        p,      Not(p),        Not(q),        Not(Not(p)), And(p, q),
      And(p, Not(q)), And(q, p),    Or(Not(p), q), Implies(p, q), Always(p), Eventually(p), Next(p),     U(p, q),
  };
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i)
    EXPECT_TRUE(ascending[i] < ascending[i + 1]) << show(ascending[i]) << " before " << show(ascending[i + 1]);

  std::vector<Prop> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::sort(shuffled.begin(), shuffled.end(), PropLess{});
  EXPECT_TRUE(sameMembers(shuffled, ascending));
}

TEST(Prop, OrderOperationsFollowCompare) {
  const Prop lesser = And(p, q);
  const Prop greater = And(q, p);
  EXPECT_TRUE(lesser < greater);
  EXPECT_TRUE(lesser <= greater);
  EXPECT_FALSE(lesser > greater);
  EXPECT_FALSE(lesser >= greater);
  EXPECT_TRUE(greater >= greater);
  EXPECT_TRUE(greater <= greater);
  EXPECT_FALSE(greater < greater);
  EXPECT_TRUE(sameFormula(max(lesser, greater), greater));
  EXPECT_TRUE(sameFormula(max(greater, lesser), greater));
  EXPECT_TRUE(sameFormula(min(lesser, greater), lesser));
  EXPECT_TRUE(sameFormula(min(greater, lesser), lesser));
  // Formula equality holds between the two, but the order keeps them apart.
  EXPECT_TRUE(lesser == greater);
  EXPECT_NE(compare(lesser, greater), std::strong_ordering::equal);
}

// The structural order written out as a recursive walk of both trees.
std::strong_ordering referenceCompare(Prop x, Prop y) {
  if (x.kind() != y.kind()) return x.kind() <=> y.kind();
  switch (x.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
      return std::strong_ordering::equal;
    case Kind::Var:
      return static_cast<std::uint32_t>(x.letter()) <=> static_cast<std::uint32_t>(y.letter());
    case Kind::Not:
    case Kind::Always:
    case Kind::Eventually:
    case Kind::Next:
      return referenceCompare(x.operand(), y.operand());
    case Kind::And:
    case Kind::Or:
    case Kind::Implies:
    case Kind::IFF:
    case Kind::U:
      if (const auto left = referenceCompare(x.left(), y.left()); left != 0) return left;
      return referenceCompare(x.right(), y.right());
  }
  return std::strong_ordering::equal;
}

TEST(Prop, CompareAgreesWithTheRecursiveDefinition) {
  // Few letters and shallow trees, so that many pairs share subtrees and the
  // single-path walk takes both of its turns.
  std::mt19937 rng(2024);
  const oracle::SetShape shape{.letters = 2, .maxDepth = 4};
  for (int i = 0; i < 20000; ++i) {
    const Prop x = oracle::randomFormula(rng, shape);
    const Prop y = oracle::randomFormula(rng, shape);
    ASSERT_EQ(compare(x, y), referenceCompare(x, y)) << show(x) << " against " << show(y);
    ASSERT_EQ(compare(x, y) == 0, x.same(y)) << show(x) << " against " << show(y);
  }
}

// Formulas made in orders that put each new node next to the previous one,
// at either end of the order or in one gap, or at random places, in
// thousands, so that ranks run out of room and are spread again many times.
// Sorted by `compare`, every pair of neighbours must be in the order of the
// recursive definition: the order must hold for all nodes made so far, the
// earliest included.
TEST(Prop, OrderHoldsWhileManyNodesArriveAtOnePlace) {
  constexpr char32_t kBase = 0x20000;  // letters no other test uses
  constexpr int kCount = 4000;
  std::vector<Prop> made;
  const auto letter = [&](int offset) { return Var(kBase + static_cast<char32_t>(offset)); };
  for (int i = 0; i < kCount; ++i) made.push_back(letter(2 * kCount + i));  // ascending: always the last
  for (int i = 0; i < kCount; ++i) made.push_back(letter(2 * kCount - 1 - i));  // descending: always before the last made
  const Prop bottom = letter(0);
  Prop chain = bottom;
  for (int i = 0; i < kCount; ++i) made.push_back(chain = Next(chain));  // each the greatest of its variant
  for (int i = 0; i < kCount; ++i) {
    // Alternately just above the lower and just below the upper of one gap.
    const int offset = i % 2 == 0 ? i / 2 : kCount - 1 - i / 2;
    made.push_back(U(bottom, letter(5 * kCount + offset)));
  }
  std::mt19937 rng(7);
  for (int i = 0; i < kCount; ++i) made.push_back(And(letter(static_cast<int>(rng() % (3 * kCount))), bottom));

  std::sort(made.begin(), made.end(), PropLess{});
  made.erase(std::unique(made.begin(), made.end(), [](Prop x, Prop y) { return x.same(y); }), made.end());
  for (std::size_t i = 1; i < made.size(); ++i) {
    ASSERT_EQ(referenceCompare(made[i - 1], made[i]), std::strong_ordering::less)
        << show(made[i - 1]) << " against " << show(made[i]);
  }
}

// One level of a deep formula. The levels cycle through a double negation,
// Always, And and Next, so that printing, simplification, the equivalence
// test and the structural order all have to walk the whole depth.
Prop wrap(int level, Prop inner) {
  switch (level % 5) {
    case 0:
    case 1:
      return Not(inner);
    case 2:
      return Always(inner);
    case 3:
      return And(inner, Var('r'));
    default:
      return Next(inner);
  }
}

Prop deepFormula(int levels, Prop bottom, bool withNegations = true) {
  Prop f = bottom;
  for (int level = 0; level < levels; ++level)
    if (withNegations || level % 5 > 1) f = wrap(level, f);
  return f;
}

// The length in bytes of `show` of `deepFormula` over a variable: every
// level adds its operator and, since its operand is compound, "( " and " )".
std::size_t deepTextLength(int levels) {
  std::size_t length = 1;
  for (int level = 0; level < levels; ++level) {
    const std::size_t parentheses = level == 0 ? 0 : 4;
    switch (level % 5) {
      case 0:
      case 1:
        length += not_chr.size() + parentheses;
        break;
      case 2:
        length += always_chr.size() + parentheses;
        break;
      case 3:
        length += and_chr.size() + 1 + parentheses;
        break;
      default:
        length += next_chr.size() + parentheses;
    }
  }
  return length;
}

TEST(Prop, FormulasHundredThousandLevelsDeep) {
  constexpr int kLevels = 100000;
  runWithLargeStack([] {
    const Prop deepP = deepFormula(kLevels, p);
    const Prop deepQ = deepFormula(kLevels, q);
    const Prop deepPQ = deepFormula(kLevels, And(p, q));
    const Prop deepQP = deepFormula(kLevels, And(q, p));

    const std::string text = show(deepP);
    EXPECT_EQ(text.size(), deepTextLength(kLevels));
    EXPECT_EQ(text.substr(0, 14), "○( ( ◻( ¬");
    EXPECT_EQ(text.substr(text.size() - 6), "∧r )");
    EXPECT_NE(text.find("( ◻( ¬( ¬p ) ) )∧r )"), std::string::npos);

    EXPECT_EQ(compare(deepP, deepQ), std::strong_ordering::less);
    EXPECT_EQ(compare(deepQP, deepPQ), std::strong_ordering::greater);

    EXPECT_TRUE(sameFormula(simplifyFormula(deepP), deepFormula(kLevels, p, false)));

    EXPECT_TRUE(deepPQ == deepQP);
    EXPECT_TRUE(equiv(deepPQ, deepQP));
    EXPECT_FALSE(deepP == deepQ);
    EXPECT_TRUE(deepP != deepQ);
    EXPECT_TRUE(fromList({deepPQ}) == fromList({deepQP}));

    EXPECT_EQ(hash(deepPQ), hash(deepQP));
    EXPECT_NE(hash(deepP), hash(deepQ));
    EXPECT_EQ(listVar(deepP).size(), 1U + kLevels / 5);
    return 0;
  });
}

}  // namespace
}  // namespace kelm
