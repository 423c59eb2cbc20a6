// Benchmarks of the formula core: interning, formula equality with its
// cache, formulas nested 100,000 levels deep, and formula sets of hundreds
// of members. Each figure is the median of several runs.
//
// Every result that a node caches (simplification, negation, equivalence)
// would make a repeated run measure only the cache, so the runs that time a
// first computation build fresh formulas over a letter of their own.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/large_stack.hpp"
#include "formula/props.hpp"

namespace kelm {
namespace {

constexpr int kRuns = 7;

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median seconds of `work(run)` over the runs.
double medianSeconds(const std::function<void(int)>& work) {
  std::vector<double> samples;
  for (int run = 0; run < kRuns; ++run) samples.push_back(secondsOf([&] { work(run); }));
  return median(samples);
}

// A letter that no other run of any benchmark uses.
char32_t freshLetter() {
  static char32_t next = 0x4E00;  // CJK ideographs: far from the test letters
  return next++;
}

// Keeps the optimiser from dropping a result.
volatile std::size_t sink = 0;

void report(const char* what, double seconds, double operations, const char* unit) {
  std::printf("%-52s %10.3f ms  %12.1f ns/%s\n", what, seconds * 1e3, seconds * 1e9 / operations, unit);
}

// A random formula over a few letters; shallow formulas share many nodes.
Prop randomFormula(std::mt19937& engine, int depth, const std::vector<Prop>& leaves) {
  std::uniform_int_distribution<int> kind(0, 9);
  if (depth == 0) return leaves[engine() % leaves.size()];
  switch (kind(engine)) {
    case 0:
      return Not(randomFormula(engine, depth - 1, leaves));
    case 1:
      return Always(randomFormula(engine, depth - 1, leaves));
    case 2:
      return Eventually(randomFormula(engine, depth - 1, leaves));
    case 3:
      return Next(randomFormula(engine, depth - 1, leaves));
    default: {
      const Prop left = randomFormula(engine, depth - 1, leaves);
      const Prop right = randomFormula(engine, depth - 1, leaves);
      switch (kind(engine) % 5) {
        case 0:
          return And(left, right);
        case 1:
          return Or(left, right);
        case 2:
          return Implies(left, right);
        case 3:
          return IFF(left, right);
        default:
          return U(left, right);
      }
    }
  }
}

void benchInterning() {
  constexpr int kNodes = 200000;
  // New nodes: a chain of alternating variants over a fresh letter.
  const auto chain = [](Prop bottom) {
    Prop f = bottom;
    for (int i = 0; i < kNodes; ++i) f = i % 2 == 0 ? Not(f) : And(f, bottom);
    return f;
  };
  const double fresh = medianSeconds([&](int) { sink = sink + chain(Var(freshLetter())).id(); });
  report("intern: new nodes", fresh, kNodes, "node");
  const Prop bottom = Var(freshLetter());
  chain(bottom);
  const double existing = medianSeconds([&](int) { sink = sink + chain(bottom).id(); });
  report("intern: existing nodes (lookup only)", existing, kNodes, "node");
}

// A formula that the equivalence test finds equal to f but that is not the
// same tree: operands of And and Or swapped, implications expanded.
Prop equalVariant(Prop f) {
  switch (f.kind()) {
    case Kind::And:
      return And(equalVariant(f.right()), equalVariant(f.left()));
    case Kind::Or:
      return Or(equalVariant(f.right()), equalVariant(f.left()));
    case Kind::Implies:
      return Or(Not(equalVariant(f.left())), equalVariant(f.right()));
    case Kind::Always:
      return Always(equalVariant(f.operand()));
    case Kind::Next:
      return Next(equalVariant(f.operand()));
    default:
      return f;
  }
}

// Pairs of random formulas over fresh letters; every other pair is equal.
std::vector<std::pair<Prop, Prop>> equalityPairs(std::mt19937& engine, int count) {
  const std::vector<Prop> leaves = {Var(freshLetter()), Var(freshLetter()), Var(freshLetter())};
  std::vector<std::pair<Prop, Prop>> pairs;
  for (int i = 0; i < count; ++i) {
    const Prop a = randomFormula(engine, 8, leaves);
    pairs.emplace_back(a, i % 2 == 0 ? equalVariant(a) : randomFormula(engine, 8, leaves));
  }
  return pairs;
}

void benchEquality() {
  constexpr int kPairs = 2000;
  constexpr int kRounds = 50;
  std::mt19937 engine(17);
  std::vector<std::vector<std::pair<Prop, Prop>>> batches;
  for (int run = 0; run < kRuns; ++run) batches.push_back(equalityPairs(engine, kPairs));
  std::size_t equalCount = 0;
  const double first = medianSeconds([&](int run) {
    for (const auto& [a, b] : batches[static_cast<std::size_t>(run)]) equalCount += a == b ? 1 : 0;
  });
  report("equality: first comparison of a pair", first, kPairs, "pair");
  const auto& pairs = batches.front();
  const double repeated = medianSeconds([&](int) {
    for (int round = 0; round < kRounds; ++round)
      for (const auto& [a, b] : pairs) sink = sink + (a == b ? 1 : 0);
  });
  report("equality: repeated pairs (cached)", repeated, double{kPairs} * kRounds, "pair");
  std::printf("  (%zu of %d pairs equal)\n", equalCount, kPairs * kRuns);
}

// 100,000 levels cycling through a double negation, Always, And and Next.
Prop deepFormula(Prop bottom) {
  Prop f = bottom;
  const Prop side = Var('r');
  for (int level = 0; level < 100000; ++level) {
    switch (level % 5) {
      case 0:
      case 1:
        f = Not(f);
        break;
      case 2:
        f = Always(f);
        break;
      case 3:
        f = And(f, side);
        break;
      default:
        f = Next(f);
    }
  }
  return f;
}

void benchDeep() {
  const double build = medianSeconds([](int) { sink = sink + deepFormula(Var(freshLetter())).id(); });
  report("deep (100,000 levels): build", build, 1, "formula");

  const Prop shown = deepFormula(Var(freshLetter()));
  const double text = medianSeconds([&](int) { sink = sink + show(shown).size(); });
  report("deep: show", text, 1, "formula");

  std::vector<Prop> fresh;
  for (int run = 0; run < kRuns; ++run) fresh.push_back(deepFormula(Var(freshLetter())));
  const double simplify = medianSeconds([&](int run) { sink = sink + simplifyFormula(fresh[static_cast<std::size_t>(run)]).id(); });
  report("deep: simplifyFormula (first time)", simplify, 1, "formula");

  // Pairs that differ only at the bottom: And a b against And b a is equal
  // and walks the whole depth; a against b is unequal.
  std::vector<std::pair<Prop, Prop>> equalPairs;
  std::vector<std::pair<Prop, Prop>> unequalPairs;
  for (int run = 0; run < kRuns; ++run) {
    const Prop a = Var(freshLetter());
    const Prop b = Var(freshLetter());
    equalPairs.emplace_back(deepFormula(And(a, b)), deepFormula(And(b, a)));
    unequalPairs.emplace_back(deepFormula(a), deepFormula(b));
  }
  const double equal = medianSeconds([&](int run) {
    sink = sink + (equalPairs[static_cast<std::size_t>(run)].first == equalPairs[static_cast<std::size_t>(run)].second ? 1 : 0);
  });
  report("deep: equality, equal pair (first time)", equal, 1, "pair");
  const double unequal = medianSeconds([&](int run) {
    sink = sink + (unequalPairs[static_cast<std::size_t>(run)].first == unequalPairs[static_cast<std::size_t>(run)].second ? 1 : 0);
  });
  report("deep: equality, unequal pair (first time)", unequal, 1, "pair");
  const double compared = medianSeconds([&](int run) {
    sink = sink + (compare(unequalPairs[static_cast<std::size_t>(run)].first, unequalPairs[static_cast<std::size_t>(run)].second) < 0 ? 1 : 0);
  });
  report("deep: compare, pair differing at the bottom", compared, 1, "pair");
}

void benchSets() {
  constexpr int kMembers = 400;
  constexpr int kRounds = 2000;
  std::mt19937 engine(23);
  std::vector<Prop> leaves;
  for (const char32_t c : std::u32string_view(U"pqrst")) leaves.push_back(Var(c));
  std::vector<Prop> pool;
  for (int i = 0; i < 2 * kMembers; ++i) pool.push_back(randomFormula(engine, 4, leaves));
  // Two sets that share about half their members, and a subset of the first.
  const PropSet a = fromList({pool.begin(), pool.begin() + kMembers});
  const PropSet b = fromList({pool.begin() + kMembers / 2, pool.begin() + kMembers * 3 / 2});
  const PropSet part = filter([](Prop p) { return p.id() % 3 != 0; }, a);
  std::printf("  (sets of %zu, %zu and %zu members)\n", a.size(), b.size(), part.size());

  report("sets: union_", medianSeconds([&](int) {
           for (int i = 0; i < kRounds; ++i) sink = sink + union_(a, b).size();
         }),
         kRounds, "call");
  report("sets: difference", medianSeconds([&](int) {
           for (int i = 0; i < kRounds; ++i) sink = sink + difference(a, b).size();
         }),
         kRounds, "call");
  report("sets: isSubsetOf (true)", medianSeconds([&](int) {
           for (int i = 0; i < kRounds; ++i) sink = sink + (isSubsetOf(part, a) ? 1 : 0);
         }),
         kRounds, "call");
  report("sets: isSubsetOf (false)", medianSeconds([&](int) {
           for (int i = 0; i < kRounds; ++i) sink = sink + (isSubsetOf(a, b) ? 1 : 0);
         }),
         kRounds, "call");
  report("sets: insert into the union", medianSeconds([&](int) {
           const PropSet both = union_(a, b);
           for (int i = 0; i < kRounds; ++i) sink = sink + insert(pool[static_cast<std::size_t>(i) % pool.size()], both).size();
         }),
         kRounds, "call");
}

}  // namespace
}  // namespace kelm

int main() {
  return kelm::runWithLargeStack([] {
    std::printf("median of %d runs\n", kelm::kRuns);
    kelm::benchInterning();
    kelm::benchEquality();
    kelm::benchDeep();
    kelm::benchSets();
    std::printf("%zu formula nodes, %zu sets interned\n", kelm::internedPropCount(), kelm::internedSetCount());
    return 0;
  });
}
