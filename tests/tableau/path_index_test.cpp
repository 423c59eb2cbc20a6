#include "tableau/path_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fixtures.hpp"
#include "formula/predicates.hpp"
#include "plain_needs.hpp"
#include "tableau/closures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

std::optional<std::size_t> scannedEarliestCovering(const Branch& b) {
  const std::vector<const TableauNode*> nodes = b.nodes();
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
    if (covers(nodeFormulas(*nodes[i]), nodeFormulas(*nodes.back()))) return i;
  return std::nullopt;
}

std::optional<std::size_t> indexedEarliestCovering(PathIndex& index, const Branch& b) {
  index.follow(b);
  const BranchLink* start = index.earliestCovering(b.lastLink());
  if (start == nullptr) return std::nullopt;
  return start->position;
}

struct Lookup {
  std::optional<std::size_t> position;
  std::uint64_t work = 0;
};

// The closures of sets as masks, each formula a bit: the sets of a test draw
// on a few dozen formulas. The sets are held, so that their identities name
// no other sets.
class ClosureMasks {
 public:
  std::uint64_t of(PropSet formulas) {
    const auto [known, added] = bySet_.try_emplace(formulas.id(), formulas, 0);
    if (added)
      for (Prop f : closureG(formulas)) known->second.second |= bit(f.id());
    return known->second.second;
  }
  std::uint64_t bit(std::uint32_t id) {
    const auto [known, added] = bitOf_.try_emplace(id, bitOf_.size());
    EXPECT_LT(known->second, 64U);
    return std::uint64_t{1} << known->second;
  }

 private:
  std::unordered_map<std::uint32_t, std::pair<PropSet, std::uint64_t>> bySet_;
  std::unordered_map<std::uint32_t, std::size_t> bitOf_;
};

// The earliest covering node of a branch and the work its look-up counts, in
// plain terms: the closures of the sets first seen, in full, and the list of
// a required member as the first-seen nodes whose closures hold it. The
// look-up counts a unit per required member marked; then, while reading
// closures costs less than a round of seeks (32 members per list), the
// closures of the shortest list's nodes, a unit and a unit per 32 members
// each; then a unit per seek as the lists take turns, the shortest first,
// to seek the first node from the candidate on that they hold; and the
// members of the last node per covering tested, unless the required members
// decide it.
Lookup plainLookup(const Branch& b, ClosureMasks& masks) {
  const std::vector<const TableauNode*> nodes = b.nodes();
  const PropSet later = nodeFormulas(*nodes.back());
  std::vector<std::size_t> positions;  // of the first-seen nodes, by ordinal
  std::vector<std::uint64_t> closures;
  std::unordered_set<std::uint32_t> seenSets;
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const PropSet formulas = nodeFormulas(*nodes[i]);
    if (!seenSets.insert(formulas.id()).second) continue;
    positions.push_back(i);
    closures.push_back(masks.of(formulas));
  }
  const std::size_t seen = positions.size();
  const CoveringNeeds needs = coveringNeeds(later);
  Lookup out;
  const auto coversAt = [&](std::size_t ordinal) {
    if (!needs.requiredDecides) out.work += later.size();
    if (!needs.requiredDecides && !covers(nodeFormulas(*nodes[positions[ordinal]]), later)) return false;
    out.position = positions[ordinal];
    return true;
  };
  if (needs.required.empty()) {
    for (std::size_t ordinal = 0; ordinal < seen; ++ordinal) {
      ++out.work;
      if (coversAt(ordinal)) break;
    }
    return out;
  }
  std::vector<std::uint64_t> lists;  // by required member, its bit
  std::uint64_t all = 0;
  for (std::uint32_t id : needs.required) all |= lists.emplace_back(masks.bit(id));
  const std::size_t count = lists.size();
  const auto holdsAll = [&](std::size_t ordinal) { return (closures[ordinal] & all) == all; };
  // From `ordinal` on, the first node that holds `member`, or `seen`.
  const auto seek = [&](std::size_t ordinal, std::uint64_t member) {
    while (ordinal < seen && (closures[ordinal] & member) == 0) ++ordinal;
    return ordinal;
  };
  std::size_t shortest = 0;
  std::size_t shortestCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ++out.work;
    const auto held = static_cast<std::size_t>(std::count_if(
        closures.begin(), closures.end(), [&](std::uint64_t closure) { return (closure & lists[i]) != 0; }));
    if (held == 0) return out;
    if (i == 0 || held < shortestCount) {
      shortest = i;
      shortestCount = held;
    }
  }
  std::swap(lists.front(), lists[shortest]);
  std::size_t candidate = seek(0, lists.front());
  for (std::size_t read = 0; read < 32 * count;) {
    const auto size = static_cast<std::size_t>(std::popcount(closures[candidate]));
    read += size;
    out.work += 1 + size / 32;
    if (holdsAll(candidate) && coversAt(candidate)) return out;
    candidate = seek(candidate + 1, lists.front());
    if (candidate == seen) return out;
  }
  std::size_t agreeing = 1;
  std::size_t next = count > 1 ? 1 : 0;
  for (;;) {
    if (agreeing == count) {
      if (coversAt(candidate)) return out;
      ++candidate;
      agreeing = 0;
    }
    ++out.work;
    const std::size_t found = seek(candidate, lists[next]);
    if (found == seen) return out;
    agreeing = found == candidate ? agreeing + 1 : 1;
    candidate = found;
    next = (next + 1) % count;
  }
}

// Follows b, telling the growth of its last node when `added` is given, and
// looks that node up: the node found and the work counted agree with the
// plain terms.
::testing::AssertionResult looksUpAsPlain(PathIndex& index, const Branch& b, const Lookup& expected,
                                          const std::vector<Prop>* added = nullptr) {
  index.follow(b, added);
  const std::uint64_t before = index.work();
  const BranchLink* start = index.earliestCovering(b.lastLink());
  const std::optional<std::size_t> found = start == nullptr ? std::nullopt : std::optional<std::size_t>(start->position);
  if (found != expected.position) return ::testing::AssertionFailure() << "another node at length " << b.size();
  if (index.work() - before != expected.work)
    return ::testing::AssertionFailure() << "work " << index.work() - before << " for " << expected.work
                                         << " at length " << b.size();
  return ::testing::AssertionSuccess();
}

// `length` sets of formulas from `pool`, each a few formulas off the one
// before and now and then one met before.
std::vector<PropSet> slowlyChangingSets(std::mt19937& rng, const std::vector<Prop>& pool, int length) {
  std::vector<PropSet> sets;
  std::vector<bool> holds(pool.size());
  for (std::size_t i = 0; i < holds.size(); ++i) holds[i] = rng() % 4 != 0;
  for (int n = 0; n < length; ++n) {
    if (!sets.empty() && rng() % 8 == 0) {
      sets.push_back(sets[rng() % sets.size()]);
      continue;
    }
    for (unsigned toggles = 1 + rng() % 3; toggles > 0; --toggles) holds[rng() % holds.size()].flip();
    std::vector<Prop> members;
    for (std::size_t i = 0; i < holds.size(); ++i)
      if (holds[i]) members.push_back(pool[i]);
    sets.push_back(fromList(members));
  }
  return sets;
}

// Every branch of nodes with the given sets, in a shuffled order.
std::vector<Branch> shuffledBranches(std::mt19937& rng, const std::vector<PropSet>& sets) {
  std::vector<Branch> branches{Branch(node(sets.front(), empty()))};
  for (std::size_t i = 1; i < sets.size(); ++i) branches.push_back(branches.back().extended(node(sets[i], empty())));
  std::shuffle(branches.begin(), branches.end(), rng);
  return branches;
}

// The letters from `first` to `last`, then the formulas `more`.
std::vector<Prop> letters(char32_t first, char32_t last, std::initializer_list<Prop> more = {}) {
  std::vector<Prop> out;
  for (char32_t c = first; c <= last; ++c) out.push_back(Var(c));
  out.insert(out.end(), more);
  return out;
}

// Branches of letters only, each set a few letters off the one before and
// now and then one met before: the index keeps some closures in full and
// the others as changes, and finds which of them hold what the last node
// requires by stepping from one candidate to the next, a letter gained or
// lost at each step. Asked in a shuffled order, it drops and adds nodes
// across the closures it keeps in full.
TEST(PathIndex, EarliestCoveringAgreesWithAScanOnSetsThatChangeALittle) {
  std::mt19937 rng(20241216);
  int covered = 0;
  for (int trial = 0; trial < 12; ++trial) {
    PathIndex index;
    for (const Branch& b : shuffledBranches(rng, slowlyChangingSets(rng, letters('a', 'p'), 120))) {
      const std::optional<std::size_t> expected = scannedEarliestCovering(b);
      EXPECT_EQ(indexedEarliestCovering(index, b), expected) << "trial " << trial << " at length " << b.size();
      if (expected) ++covered;
    }
  }
  EXPECT_GT(covered, 100);
}

// The work a look-up counts bounds the search, so it is part of what the
// search answers: on branches long enough that the lists of the required
// members take turns, with G-formulas (whose closures unfold them), an
// eventuality and a next-until clause (which leaves covering to the sets
// themselves), each look-up finds and counts what the plain terms do.
TEST(PathIndex, LookUpsCountTheirWorkAsThePlainTermsDo) {
  std::mt19937 rng(20261216);
  const std::vector<Prop> pool =
      letters('a', 'n', {Always(Var('x')), Always(Var('b')), Eventually(Var('c')), Next(U(Var('y'), Var('z')))});
  int covered = 0;
  for (int trial = 0; trial < 3; ++trial) {
    PathIndex index;
    ClosureMasks masks;
    for (const Branch& b : shuffledBranches(rng, slowlyChangingSets(rng, pool, 300))) {
      const Lookup expected = plainLookup(b, masks);
      ASSERT_TRUE(looksUpAsPlain(index, b, expected)) << "trial " << trial;
      if (expected.position) ++covered;
    }
  }
  EXPECT_GT(covered, 100);
}

// Letters that come and go each at its own pace, now and then out of turn,
// so that their lists hold many short runs: the lists take turns early, and
// each is sought, from its start or from where it stopped, to a candidate
// near or far, among the first nodes or the latest.
TEST(PathIndex, ListsOfManyRunsFindAndCountAsThePlainTermsDo) {
  std::mt19937 rng(20261219);
  const std::vector<Prop> pool = letters('a', 'x');
  for (int trial = 0; trial < 3; ++trial) {
    std::vector<PropSet> sets;
    for (std::size_t n = 0; n < 400; ++n) {
      std::vector<Prop> members;
      for (std::size_t i = 0; i < pool.size(); ++i)
        if (((n / (i % 7 + 1)) % 2 == 0) != (rng() % 8 == 0)) members.push_back(pool[i]);
      sets.push_back(fromList(members));
    }
    PathIndex index;
    ClosureMasks masks;
    for (const Branch& b : shuffledBranches(rng, sets))
      ASSERT_TRUE(looksUpAsPlain(index, b, plainLookup(b, masks))) << "trial " << trial;
  }
}

// A depth-first walk looks a node up right after its parent or a sibling,
// whose set is most often the node's or a member or two off it: the look-up
// carries what it found over, whether the first-seen nodes before it are the
// same, or one more (the parent, new), or one more with another set (a node
// looked up after its grandparent), or the walk came back to another branch.
// Each answer and its work are those of the plain terms.
TEST(PathIndex, ASetLookedUpAgainFindsAndCountsAsThePlainTermsDo) {
  std::mt19937 rng(20261217);
  const std::vector<Prop> pool = letters(
      'a', 'p', {Always(Var('x')), Eventually(Var('c')), Eventually(Var('q')), Var('q'), Next(U(Var('y'), Var('z')))});
  // A member or two of the pool in or out.
  const auto nextTo = [&](PropSet formulas) {
    std::vector<Prop> members = toList(formulas);
    for (unsigned toggles = 1 + rng() % 2; toggles > 0; --toggles) {
      const Prop p = pool[rng() % pool.size()];
      const auto held = std::find_if(members.begin(), members.end(), [p](Prop m) { return m.same(p); });
      if (held == members.end()) {
        members.push_back(p);
      } else {
        members.erase(held);
      }
    }
    return fromList(members);
  };
  for (int trial = 0; trial < 3; ++trial) {
    PathIndex index;
    ClosureMasks masks;
    // Small sets, far from the walk's.
    std::vector<PropSet> elsewhere;
    for (int i = 0; i < 30; ++i) {
      std::vector<Prop> members;
      for (unsigned n = 2 + rng() % 5; n > 0; --n) members.push_back(pool[rng() % pool.size()]);
      elsewhere.push_back(fromList(members));
    }
    std::vector<Branch> walked{Branch(node(slowlyChangingSets(rng, pool, 1).front(), empty()))};
    const auto lookUp = [&](const Branch& b) {
      ASSERT_TRUE(looksUpAsPlain(index, b, plainLookup(b, masks))) << "trial " << trial;
    };
    for (int step = 0; step < 250; ++step) {
      // Now and then back to an earlier branch of the walk.
      const Branch parent = rng() % 8 == 0 ? walked[rng() % walked.size()] : walked.back();
      const PropSet parentFormulas = nodeFormulas(parent.last());
      const PropSet formulas = rng() % 3 == 0 ? parentFormulas : nextTo(parentFormulas);
      const Branch child = parent.extended(node(formulas, empty()));
      const PropSet far = elsewhere[rng() % elsewhere.size()];
      // Siblings a member or two off, far off, then with the same formulas.
      lookUp(parent.extended(node(nextTo(formulas), empty())));
      if (rng() % 4 == 0) lookUp(parent.extended(node(far, empty())));
      lookUp(child);
      lookUp(parent.extended(node(formulas, empty())));
      // Children after their parent, and one after its grandparent.
      lookUp(child.extended(node(rng() % 2 == 0 ? formulas : nextTo(formulas), empty())));
      lookUp(child.extended(node(far, empty())).extended(node(formulas, empty())));
      walked.push_back(child);
    }
  }
}

// The search tells the growth of a node that holds all its parent's formulas
// and a few more, as it looks the node up; the node's child adds it to the
// index later. The index reads the growth instead of comparing the sets only
// when it moves from the parent's set: not after a walk back to another
// branch, nor when the parent's set was met before on the branch, nor for a
// growth told with another node. Sets of a dozen members and more, whose
// required members are changed in place rather than read anew. Each answer
// and its work are those of the plain terms, as a growth wrongly read would
// not be.
TEST(PathIndex, AToldGrowthIsReadOnlyFromTheParentsSet) {
  std::mt19937 rng(20261218);
  const std::vector<Prop> pool = letters(
      'a', 'p', {Always(Var('x')), Eventually(Var('c')), Eventually(Var('q')), Var('q'), Next(U(Var('y'), Var('z')))});
  // About `size` members of the pool.
  const auto someOf = [&](std::size_t size) {
    std::vector<Prop> members;
    for (Prop p : pool)
      if (rng() % pool.size() < size) members.push_back(p);
    return fromList(members);
  };
  // Up to three members of the pool more, or none.
  const auto grown = [&](PropSet formulas) {
    std::vector<Prop> members = toList(formulas);
    for (unsigned more = rng() % 4; more > 0; --more) members.push_back(pool[rng() % pool.size()]);
    return fromList(members);
  };
  int told = 0;
  for (int trial = 0; trial < 3; ++trial) {
    PathIndex index;
    ClosureMasks masks;
    std::vector<Branch> walked{Branch(node(someOf(10), empty()))};
    std::vector<Prop> added;
    // b, with its growth told when it has one.
    const auto lookUp = [&](const Branch& b) {
      const PropSet parentFormulas = nodeFormulas(b.lastLink().parent->node);
      const bool grows = membersBeyond(parentFormulas, nodeFormulas(b.last()), added);
      if (grows) ++told;
      ASSERT_TRUE(looksUpAsPlain(index, b, plainLookup(b, masks), grows ? &added : nullptr)) << "trial " << trial;
    };
    for (int step = 0; step < 250; ++step) {
      // Now and then back to an earlier branch of the walk.
      const Branch parent = rng() % 8 == 0 ? walked[rng() % walked.size()] : walked.back();
      const PropSet parentFormulas = nodeFormulas(parent.last());
      // Mostly a growth; now and then a new state, or a set met before.
      const unsigned kind = rng() % 8;
      const PropSet formulas = kind == 0   ? someOf(10)
                               : kind == 1 ? nodeFormulas(walked[rng() % walked.size()].last())
                                           : grown(parentFormulas);
      const Branch child = parent.extended(node(formulas, empty()));
      // A sibling told with its growth, then the child.
      lookUp(parent.extended(node(grown(parentFormulas), empty())));
      lookUp(child);
      // A child after its parent, and one after its grandparent.
      lookUp(child.extended(node(grown(formulas), empty())));
      lookUp(child.extended(node(grown(formulas), empty())).extended(node(grown(formulas), empty())));
      walked.push_back(child);
    }
  }
  EXPECT_GT(told, 1000);
}

// An expansion step moves a formula from a node's cprops to its props and
// adds the new formulas not expanded already to its cprops, so a child's
// cprops are among its parent's and the members its growth adds. The index
// skips reading the cprops of a child told its growth when neither its
// parent's cprops nor its growth hold an eventuality. Long cprops, most
// without eventualities, that now and then gain one, by the growth or by a
// formula of the parent's cprops, and now and then a new state, whose
// growth is not told: the eventualities still to process from each
// position, and their work, are those of an index told nothing, and the
// answers those of a scan of the branch.
TEST(PathIndex, AToldGrowthKeepsTheEventualitiesStillToProcess) {
  std::mt19937 rng(20261217);
  const std::vector<Prop> events{Eventually(Var('c')), U(Var('y'), Var('z')), Eventually(Var('q'))};
  const std::vector<Prop> plain = letters('a', 'x');
  // Mostly letters: an eventuality now and then.
  const auto draw = [&] { return rng() % 16 == 0 ? events[rng() % events.size()] : plain[rng() % plain.size()]; };
  const auto drawn = [&](int count) {
    std::vector<Prop> out;
    for (int i = 0; i < count; ++i) out.push_back(draw());
    return out;
  };
  // A child, and whether its growth is told: mostly a member of the cprops
  // expanded into the props and up to three new members added to the
  // cprops; now and then the first node of a new state.
  std::vector<Prop> added;
  const auto childOf = [&](const Branch& parent) {
    const TableauNode& last = parent.last();
    std::vector<Prop> cprops = toList(last.cprops);
    if (cprops.empty() || rng() % 8 == 0) return std::make_pair(parent.extended(node(empty(), fromList(drawn(16)))), false);
    std::vector<Prop> props = toList(last.props);
    const std::size_t at = rng() % cprops.size();
    props.push_back(cprops[at]);
    cprops.erase(cprops.begin() + static_cast<std::ptrdiff_t>(at));
    const PropSet propsSet = fromList(props);
    for (Prop p : drawn(static_cast<int>(rng() % 4)))
      if (!member(p, propsSet)) cprops.push_back(p);
    const Branch child = parent.extended(node(propsSet, fromList(cprops)));
    EXPECT_TRUE(membersBeyond(nodeFormulas(last), nodeFormulas(child.last()), added));
    return std::make_pair(child, true);
  };
  // Whether a node's cprops from `from` on hold an eventuality equal to e.
  const auto scanned = [](const Branch& b, Prop e, std::size_t from) {
    const std::vector<const TableauNode*> nodes = b.nodes();
    for (std::size_t i = from; i + 1 < nodes.size(); ++i)
      for (Prop a : nodes[i]->cprops)
        if (isEv(a) && a == e) return true;
    return false;
  };
  int skippable = 0;
  for (int trial = 0; trial < 3; ++trial) {
    PathIndex told;
    PathIndex untold;
    std::vector<Branch> walked{Branch(node(empty(), fromList(drawn(16))))};
    const auto follow = [&](const std::pair<Branch, bool>& child) {
      told.follow(child.first, child.second ? &added : nullptr);
      untold.follow(child.first);
    };
    for (int step = 0; step < 300; ++step) {
      // Now and then back to an earlier branch of the walk.
      const Branch parent = rng() % 8 == 0 ? walked[rng() % walked.size()] : walked.back();
      const auto child = childOf(parent);
      follow(child);
      // Asked of the index after its next move, which adds the child.
      const auto grandchild = childOf(child.first);
      follow(grandchild);
      const PropSet& cprops = child.first.last().cprops;
      if (child.second && cprops.size() > 8 && std::none_of(cprops.begin(), cprops.end(), [](Prop a) { return isEv(a); }))
        ++skippable;
      const Branch& b = grandchild.first;
      for (Prop e : events) {
        const std::size_t from = rng() % b.size();
        const bool answer = told.unprocessedFrom(e, from);
        ASSERT_EQ(answer, untold.unprocessedFrom(e, from)) << "trial " << trial << " step " << step;
        ASSERT_EQ(answer, scanned(b, e, from)) << "trial " << trial << " step " << step;
      }
      ASSERT_EQ(told.work(), untold.work()) << "trial " << trial << " step " << step;
      walked.push_back(rng() % 2 == 0 ? child.first : b);
    }
  }
  EXPECT_GT(skippable, 100);
}

// The list whose candidates a look-up reads first is that of the first of
// the required members that the fewest closures hold. Here a and b are each
// held by three nodes, and only the fourth holds both (every node holds the
// letters from e on): from a's list, the look-up reads two candidates, from
// b's, three. A look-up of b and then one of a and b beside it, which keeps
// what the first found and adds a before b, must read a's.
TEST(PathIndex, AMemberAddedBeforeTheFirstOfTheFewestAndAsFewTakesItsPlace) {
  const Prop a = Var('a');
  const Prop b = Var('b');
  const std::vector<Prop> everywhere = letters('e', 'n');
  const auto with = [&](std::vector<Prop> members) {
    members.insert(members.end(), everywhere.begin(), everywhere.end());
    return fromList(members);
  };
  const Branch before = branchOf({node(with({a}), empty()), node(with({b}), empty()), node(with({b, Var('c')}), empty()),
                                  node(with({a, b}), empty()), node(with({a, Var('d')}), empty())});
  PathIndex index;
  ClosureMasks masks;
  for (const PropSet& last : {with({b}), with({a, b})}) {
    const Branch branch = before.extended(node(last, empty()));
    const Lookup expected = plainLookup(branch, masks);
    ASSERT_TRUE(expected.position) << text(last);
    EXPECT_TRUE(looksUpAsPlain(index, branch, expected)) << text(last);
  }
}

}  // namespace
}  // namespace kelm
