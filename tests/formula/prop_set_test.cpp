/*
 * Checks the formula sets, which are ordered, duplicate-free values kept in a shared table. A set
 * made again with the same members is the same value, checked with same. The operations are
 * checked at their edges, then compared on random sets with std::set under the same order,
 * PropLess. A set lives while it has a handle. releaseUnheldSets drops the sets that have none,
 * liveSetCount counts the ones left, and the last cases check that lookups, ids and a per-set
 * cache stay right after many releases. Two equalities are kept apart: same for identical members,
 * and == for members that match place by place.
 */
#include "formula/prop_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/random_formulas.hpp"
#include "formula_test_support.hpp"

namespace kelm {
namespace {

const Prop p = Var('p');
const Prop q = Var('q');
const Prop r = Var('r');
const Prop v = Var('v');

TEST(PropSet, MembersAscendingEachOnce) {
  // fromList sorts and drops duplicates: q, given twice, is kept once, and the expected order here
  // is PTrue, p, q, Not(p).
  EXPECT_TRUE(sameMembers(toList(fromList({q, Not(p), p, PTrue, q})), {PTrue, p, q, Not(p)}));
  EXPECT_TRUE(toList(empty()).empty());
  EXPECT_TRUE(null(empty()));
  EXPECT_TRUE(null(fromList({})));
  EXPECT_FALSE(null(singleton(p)));
  EXPECT_TRUE(sameMembers(toList(singleton(p)), {p}));
}

TEST(PropSet, MembersAreIdentifiedStructurally) {
  // Members are told apart by shape, so the commuted And(q, p) is a second member and is not found
  // in a set holding And(p, q).
  EXPECT_EQ(fromList({And(p, q), And(q, p)}).size(), 2U);
  EXPECT_FALSE(member(And(q, p), singleton(And(p, q))));
  EXPECT_FALSE(member(Not(Not(p)), singleton(p)));
  EXPECT_TRUE(member(And(p, q), fromList({p, And(p, q), Always(q)})));
  EXPECT_EQ(fromList({U(p, q), U(p, q)}).size(), 1U);
}

TEST(PropSet, OperationsAtTheirEdges) {
  const PropSet pq = fromList({p, q});
  const PropSet qr = fromList({q, r});
  // Inserting a member already held changes nothing, and deleting one that is not held leaves the
  // set as it was.
  EXPECT_TRUE(sameMembers(toList(insert(p, pq)), {p, q}));
  EXPECT_TRUE(sameMembers(toList(insert(Not(p), pq)), {p, q, Not(p)}));
  EXPECT_TRUE(sameMembers(toList(insert(PTrue, pq)), {PTrue, p, q}));
  EXPECT_TRUE(sameMembers(toList(delete_(r, pq)), {p, q}));
  EXPECT_TRUE(sameMembers(toList(delete_(p, pq)), {q}));
  EXPECT_TRUE(null(delete_(p, singleton(p))));
  EXPECT_TRUE(sameMembers(toList(union_(pq, qr)), {p, q, r}));
  EXPECT_TRUE(sameMembers(toList(union_(empty(), qr)), {q, r}));
  EXPECT_TRUE(sameMembers(toList(difference(pq, qr)), {p}));
  EXPECT_TRUE(null(difference(pq, pq)));
  EXPECT_TRUE(sameMembers(toList(difference(pq, empty())), {p, q}));
  EXPECT_TRUE(sameMembers(toList(intersection(pq, qr)), {q}));
  EXPECT_TRUE(null(intersection(pq, empty())));
  EXPECT_TRUE(isSubsetOf(empty(), qr));
  EXPECT_TRUE(isSubsetOf(pq, pq));
  EXPECT_TRUE(isSubsetOf(singleton(q), pq));
  EXPECT_FALSE(isSubsetOf(pq, qr));
  EXPECT_FALSE(isSubsetOf(pq, singleton(p)));
  // The arguments are values: nothing above changed them.
  EXPECT_TRUE(sameMembers(toList(pq), {p, q}));
  EXPECT_TRUE(sameMembers(toList(qr), {q, r}));
}

TEST(PropSet, MapMergesIdenticalImages) {
  // Strips one Always, alone or under a Next, so both members map to p and the image set holds p
  // once.
  const auto dropAlways = [](Prop f) {
    if (f.kind() == Kind::Always) return f.operand();
    if (f.kind() == Kind::Next && f.operand().kind() == Kind::Always) return f.operand().operand();
    return f;
  };
  EXPECT_TRUE(sameMembers(toList(map(dropAlways, fromList({Always(p), Next(Always(p))}))), {p}));
  // The images are placed by the order, not by the order of their sources.
  EXPECT_TRUE(sameMembers(toList(map([](Prop f) { return Not(f); }, fromList({PTrue, p}))), {Not(PTrue), Not(p)}));
  // Every variable maps to PFalse and other members stay as they are.
  EXPECT_TRUE(sameMembers(toList(map([](Prop f) { return f.kind() == Kind::Var ? PFalse : f; }, fromList({p, Not(q)}))),
                          {PFalse, Not(q)}));
  EXPECT_TRUE(null(map(dropAlways, empty())));
}

TEST(PropSet, FoldIsARightFoldInAscendingOrder) {
  const PropSet s = fromList({Next(p), q, PFalse});
  // As a right fold the result is f(first, f(second, f(third, init))), so putting each member in
  // front rebuilds the ascending list.
  const auto consed = fold([](Prop f, std::vector<Prop> list) {
    list.insert(list.begin(), f);
    return list;
  }, std::vector<Prop>{}, s);
  EXPECT_TRUE(sameMembers(consed, toList(s)));
  // With the ascending members PFalse, q and Next(p), the fold gives "False," + ("q," + ("○p," +
  // ".")), which is the expected text.
  const std::string text = fold([](Prop f, std::string sofar) { return show(f) + "," + sofar; }, std::string("."), s);
  EXPECT_EQ(text, "False,q,○p,.");
  // On the empty set fold returns its initial value unchanged.
  EXPECT_EQ(fold([](Prop, int n) { return n + 1; }, 7, empty()), 7);
}

TEST(PropSet, FilterAndPartition) {
  const PropSet s = fromList({p, Not(p), And(p, q)});
  // partition gives the members that satisfy the predicate first and the rest second.
  const auto [variables, others] = partition(isVar, s);
  EXPECT_TRUE(sameMembers(toList(variables), {p}));
  EXPECT_TRUE(sameMembers(toList(others), {Not(p), And(p, q)}));
  EXPECT_TRUE(sameMembers(toList(filter(isNeg, s)), {Not(p)}));
  EXPECT_TRUE(null(filter([](Prop) { return false; }, s)));
  const auto [all, none] = partition([](Prop) { return true; }, s);
  EXPECT_TRUE(sameMembers(toList(all), toList(s)));
  EXPECT_TRUE(null(none));
}

struct SetEqualityCase {
  const char* name;
  std::vector<Prop> left;
  std::vector<Prop> right;
  bool equal;
};

TEST(PropSet, EqualityPairsMembersByPosition) {
  // == pairs the members of the two sets in ascending order. Each pair is compared by a relation
  // under which And(p, q) matches And(q, p), p matches Not(Not(p)), and an Implies matches its Or
  // form. A pairing by place can fail where matching by content would not: in {p, q} against
  // {Not(Not(p)), q}, q sorts before Not(Not(p)), so p meets q.
  const SetEqualityCase cases[] = {
      {"commuted members", {And(p, q)}, {And(q, p)}, true},
      {"double negation", {p}, {Not(Not(p))}, true},
      {"two members against one", {And(p, q), And(q, p)}, {And(p, q)}, false},
      {"p meets q in ascending order", {p, q}, {Not(Not(p)), q}, false},
      {"And meets the double negation", {And(p, q), Or(r, v)}, {Not(Not(Or(r, v))), And(p, q)}, false},
      {"empty against empty", {}, {}, true},
      {"empty against one", {}, {p}, false},
      {"equal at every place", {p, Implies(p, q)}, {p, Or(Not(p), q)}, true},
      {"the same members", {p, Always(q)}, {Always(q), p}, true},
      {"unequal member", {p, q}, {p, r}, false},
  };
  for (const auto& c : cases) {
    const PropSet a = fromList(c.left);
    const PropSet b = fromList(c.right);
    EXPECT_EQ(a == b, c.equal) << c.name;
    // Each case is checked in both directions, and != must always be the opposite of ==.
    EXPECT_EQ(b == a, c.equal) << c.name << " (reversed)";
    EXPECT_EQ(a != b, !c.equal) << c.name;
  }
}

TEST(PropSet, SetsOfTheSameMembersAreOneValue) {
  // Sets built by different operations are the same value once their members agree; commuted And
  // members are different members.
  EXPECT_TRUE(fromList({q, p}).same(union_(singleton(p), singleton(q))));
  EXPECT_TRUE(empty().same(difference(singleton(p), singleton(p))));
  EXPECT_TRUE(empty().same(PropSet()));
  EXPECT_FALSE(singleton(And(p, q)).same(singleton(And(q, p))));
}

// The operations against the platform's ordered set with the same order.
TEST(PropSet, AgreesWithAnOrderedSetOnRandomSets) {
  using Reference = std::set<Prop, PropLess>;
  // Lists a reference set's members in its ascending order, for comparison with toList.
  const auto members = [](const Reference& s) { return std::vector<Prop>(s.begin(), s.end()); };
  // A fixed seed, so every run checks the same 300 rounds.
  std::mt19937 rng(1106);
  const oracle::SetShape shape{.letters = 3, .maxDepth = 2};
  const auto randomList = [&] {
    std::vector<Prop> list;
    // Each list has 0 to 39 random formulas and may repeat them, so the empty set is among the
    // cases.
    for (auto size = rng() % 40; size > 0; --size) list.push_back(oracle::randomFormula(rng, shape));
    return list;
  };
  for (int round = 0; round < 300; ++round) {
    const std::vector<Prop> left = randomList();
    const std::vector<Prop> right = randomList();
    const Reference ra(left.begin(), left.end());
    const Reference rb(right.begin(), right.end());
    const PropSet a = fromList(left);
    const PropSet b = fromList(right);
    const Prop x = oracle::randomFormula(rng, shape);

    // fromList must keep exactly the members std::set keeps.
    ASSERT_TRUE(sameMembers(toList(a), members(ra)));
    Reference expected;
    std::set_union(ra.begin(), ra.end(), rb.begin(), rb.end(), std::inserter(expected, expected.end()), PropLess{});
    ASSERT_TRUE(sameMembers(toList(union_(a, b)), members(expected)));
    expected.clear();
    std::set_difference(ra.begin(), ra.end(), rb.begin(), rb.end(), std::inserter(expected, expected.end()), PropLess{});
    ASSERT_TRUE(sameMembers(toList(difference(a, b)), members(expected)));
    expected.clear();
    std::set_intersection(ra.begin(), ra.end(), rb.begin(), rb.end(), std::inserter(expected, expected.end()),
                          PropLess{});
    ASSERT_TRUE(sameMembers(toList(intersection(a, b)), members(expected)));
    // std::includes(rb, ra) asks whether every member of a is in b, which is what isSubsetOf(a, b)
    // must answer.
    const bool subset = std::includes(rb.begin(), rb.end(), ra.begin(), ra.end(), PropLess{});
    ASSERT_EQ(isSubsetOf(a, b), subset);
    ASSERT_TRUE(isSubsetOf(intersection(a, b), b));
    // member must agree with a count of one in the reference.
    ASSERT_EQ(member(x, a), ra.count(x) == 1);
    Reference inserted = ra;
    inserted.insert(x);
    ASSERT_TRUE(sameMembers(toList(insert(x, a)), members(inserted)));
    Reference deleted = ra;
    deleted.erase(x);
    ASSERT_TRUE(sameMembers(toList(delete_(x, a)), members(deleted)));
    ASSERT_TRUE(sameMembers(toList(delete_(x, a)), toList(difference(a, singleton(x)))));
    // The members a set adds to another it holds: a child's few, a union's
    // many, and none when it does not hold the other.
    std::vector<Prop> added;
    // membersBeyond returns whether a is a subset of b, and in that case puts the members of b
    // that are not in a into added. The test reuses added, so each call must replace its contents.
    ASSERT_EQ(membersBeyond(a, b, added), subset);
    if (subset) {
      ASSERT_TRUE(sameMembers(added, toList(difference(b, a))));
    }
    // insert(x, a) always holds a, and added is empty when x was already a member and holds just x
    // otherwise.
    ASSERT_TRUE(membersBeyond(a, insert(x, a), added));
    ASSERT_TRUE(sameMembers(added, ra.count(x) == 1 ? std::vector<Prop>{} : std::vector<Prop>{x}));
    ASSERT_TRUE(membersBeyond(a, union_(a, b), added));
    ASSERT_TRUE(sameMembers(added, toList(difference(b, a))));
    // Deleting x leaves a superset of a only when x was not a member.
    ASSERT_EQ(membersBeyond(a, delete_(x, a), added), ra.count(x) == 0);
    // What a move from a to b loses and gains.
    std::vector<Prop> lost;
    std::vector<Prop> gained;
    // setChanges fills lost with a minus b and gained with b minus a.
    setChanges(a, b, lost, gained);
    ASSERT_TRUE(sameMembers(lost, toList(difference(a, b))));
    ASSERT_TRUE(sameMembers(gained, toList(difference(b, a))));
    // near differs from a by at most one swap: the least member is replaced by x, or near is x
    // alone when a is empty.
    const PropSet near = null(a) ? singleton(x) : insert(x, delete_(*a.begin(), a));
    setChanges(a, near, lost, gained);
    ASSERT_TRUE(sameMembers(lost, toList(difference(a, near))));
    ASSERT_TRUE(sameMembers(gained, toList(difference(near, a))));
    // Made again in another way, a set of any size is found as the same one.
    ASSERT_TRUE(insert(x, a).same(fromList(members(inserted))));
    ASSERT_TRUE(delete_(x, a).same(difference(a, singleton(x))));
  }
}

// A set lives while a handle does; the sets without one are released (at
// once here, where the factory would keep the latest few for a while).
TEST(PropSet, ASetReleasedAndMadeAgainIsTheSameValue) {
  // Starts with no unheld sets in the table, so the count below measures only this test's set.
  releaseUnheldSets();
  const std::size_t liveBefore = liveSetCount();
  const std::vector<Prop> list{U(p, q), Not(r), Next(v)};
  std::vector<Prop> before;
  {
    const PropSet made = fromList(list);
    before = toList(made);
    // The block's handle holds one new live set, and before keeps its members for after the block.
    EXPECT_EQ(liveSetCount(), liveBefore + 1);
  }
  releaseUnheldSets();
  // Once the handle is gone, the release takes the set away again.
  EXPECT_EQ(liveSetCount(), liveBefore);
  const PropSet again = fromList(list);
  EXPECT_TRUE(sameMembers(toList(again), before));
  EXPECT_TRUE(again.same(insert(Next(v), fromList({Not(r), U(p, q)}))));
  EXPECT_TRUE(again == fromList({Next(v), Not(r), U(p, q)}));
  EXPECT_TRUE(member(Not(r), again));
  EXPECT_TRUE(sameMembers(toList(delete_(Not(r), again)), toList(fromList({U(p, q), Next(v)}))));
  // Copies and moves keep the set alive until the last handle goes.
  PropSet copy = again;
  PropSet moved = std::move(copy);
  copy = moved;
  // copy gets a handle back from moved before moved is set empty, so the set is held by one handle
  // or the other throughout.
  moved = empty();
  releaseUnheldSets();
  EXPECT_TRUE(sameMembers(toList(copy), before));
  EXPECT_TRUE(null(moved));
}

// Many sets made and dropped in random order: the table's probe runs must
// survive every removal, so each live set is found again, and no released
// set is.
TEST(PropSet, LiveSetsAreFoundAfterManyReleases) {
  // A fixed seed, so the same sequence of makes and drops runs each time.
  std::mt19937 rng(907);
  const oracle::SetShape shape{.letters = 4, .maxDepth = 2};
  std::vector<std::pair<PropSet, std::vector<Prop>>> live;
  for (int round = 0; round < 4000; ++round) {
    // About a third of the rounds drop a random live set, and about one in eight of those drops
    // also releases the unheld sets. Releases therefore happen among live sets of mixed ages.
    if (!live.empty() && rng() % 3 == 0) {
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(rng() % live.size()));
      if (rng() % 8 == 0) releaseUnheldSets();
      continue;
    }
    std::vector<Prop> list;
    // Up to five random formulas per set, so empty sets and repeated member lists can occur.
    for (auto size = rng() % 6; size > 0; --size) list.push_back(oracle::randomFormula(rng, shape));
    PropSet s = fromList(list);
    const std::vector<Prop> members = toList(s);
    live.emplace_back(std::move(s), members);
  }
  releaseUnheldSets();
  std::set<std::uint32_t> ids;
  for (const auto& [s, members] : live) {
    ASSERT_TRUE(sameMembers(toList(s), members));
    // internSorted, given the sorted members, must find the live set that is already there.
    ASSERT_TRUE(internSorted(members).same(s));
    ids.insert(s.id());
  }
  // Distinct live sets have distinct ids.
  std::set<std::vector<Prop>, std::function<bool(const std::vector<Prop>&, const std::vector<Prop>&)>> distinct(
      [](const std::vector<Prop>& a, const std::vector<Prop>& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), PropLess{});
      });
  // Member lists compared element by element under PropLess give the distinct sets.
  for (const auto& [s, members] : live) distinct.insert(members);
  // Equal sets share one id and distinct ones must not, so the two counts agree.
  EXPECT_EQ(ids.size(), distinct.size());
}

// A fact kept by set id is forgotten with its set: the id, given to a later
// set, starts unknown; a set that still has a handle keeps its fact.
TEST(PropSet, ACacheBySetForgetsAReleasedSet) {
  // Keeps an int per set, with 0 for any set that has no entry.
  auto& facts = *new PerSetCache<int>(0);
  const PropSet kept = fromList({p, Next(q)});
  facts[kept] = 7;
  std::uint32_t releasedId = 0;
  {
    const PropSet dropped = fromList({U(q, r), Always(v)});
    // Keeps only the id, since the set itself goes with the end of the block.
    releasedId = dropped.id();
    facts[dropped] = 5;
  }
  releaseUnheldSets();
  // Every released id is given out before a new one: held, the later sets
  // reach the released id.
  std::vector<PropSet> later;
  // Makes singletons of fresh letters, each a new set, until one receives the released id,
  // stopping after 200000 sets.
  for (char32_t letter = 0x10000; later.size() < 200000 && (later.empty() || later.back().id() != releasedId); ++letter)
    later.push_back(singleton(Var(letter)));
  ASSERT_EQ(later.back().id(), releasedId);
  // The set now holding the old id starts at the default, not at the 5 stored for the released
  // set.
  EXPECT_EQ(facts[later.back()], 0);
  EXPECT_EQ(facts[kept], 7);
}

}  // namespace
}  // namespace kelm
