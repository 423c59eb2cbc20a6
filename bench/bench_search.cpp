// Model search benchmark: families of inputs that grow, with the number of
// branches examined, the time, and branches per second (median of runs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/large_stack.hpp"
#include "formula/props.hpp"
#include "tableau/engine.hpp"
#include "../tests/support/random_formulas.hpp"

using namespace kelm;

namespace {

Prop letter(int i) { return Var(static_cast<char32_t>('a' + i % 26)); }

std::vector<Prop> alwaysEventually(int n) {
  std::vector<Prop> out;
  for (int i = 0; i < n; ++i) out.push_back(Always(Eventually(letter(i))));
  return out;
}

std::vector<Prop> nestedUntil(int n) {
  Prop f = letter(n);
  for (int i = n - 1; i >= 0; --i) f = U(letter(i), f);
  return {f};
}

std::vector<Prop> nextChain(int n) {
  Prop f = letter(0);
  for (int i = 0; i < n; ++i) f = Next(f);
  return {f, Always(Not(letter(1)))};
}

std::vector<Prop> alwaysChain(int n) {
  // p_0, G F p_n and G (p_i -> X p_i+1): a chain of obligations.
  std::vector<Prop> out{letter(0), Always(Eventually(letter(n)))};
  for (int i = 0; i < n; ++i) out.push_back(Always(Implies(letter(i), Next(letter(i + 1)))));
  return out;
}

struct Family {
  std::string name;
  std::function<std::vector<Prop>(int)> make;
  std::vector<int> sizes;
};

// A corpus of random sets of one shape (fixed seed), searched in one process:
// how many were answered, how many of those after recognising a branch that
// never ends, how many the work bound stopped, the time and the branches.
void randomCorpus(std::size_t letters, int depth, std::size_t formulas, int count) {
  std::mt19937 rng(static_cast<unsigned>(1000 * letters + 100 * depth + formulas));
  const oracle::SetShape shape{letters, depth, formulas};
  int answered = 0;
  int afterDetection = 0;
  int stopped = 0;
  int undecided = 0;
  std::size_t branches = 0;
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const PropSet input = fromList(oracle::randomFormulaSet(rng, shape));
    const auto start = std::chrono::steady_clock::now();
    const ModelSearch search = searchModel(initTableau(input), {});
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    branches += search.stats.branchesExamined;
    if (search.outcome == ModelSearch::Outcome::GaveUp) {
      ++stopped;
      continue;
    }
    if (search.outcome == ModelSearch::Outcome::Undecided) {
      ++undecided;
      continue;
    }
    ++answered;
    if (search.stats.periodsFound > 0) ++afterDetection;
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double t : times) total += t;
  std::printf("random %zu letters, depth %d, %zu formulas: %d sets, answered %d (after detection %d), undecided %d, "
              "stopped %d, "
              "total %.1f ms, median %.3f ms, max %.1f ms, branches %zu\n",
              letters, depth, formulas, count, answered, afterDetection, undecided, stopped, total, sorted[sorted.size() / 2],
              sorted.back(), branches);
  std::fflush(stdout);
}

// One cold measurement: the search of one input in a fresh process, since
// the engine keeps its caches for the rest of a run.
int measureOne(const std::vector<Family>& families, const std::string& name, int n) {
  for (const Family& family : families) {
    if (family.name != name) continue;
    const PropSet input = fromList(family.make(n));
    const auto start = std::chrono::steady_clock::now();
    const ModelSearch search = searchModel(initTableau(input), {});
    const bool found = search.outcome == ModelSearch::Outcome::Model;
    const SearchStats& stats = search.stats;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d %zu %.3f\n", found ? 1 : 0, stats.branchesExamined, ms);
    return 0;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Family> families{
      {"G F p_i conjuncts", alwaysEventually, {2, 4, 8, 12, 16, 20}},
      {"nested until", nestedUntil, {2, 4, 8, 16, 24}},
      {"X chain", nextChain, {10, 100, 1000, 3000}},
      {"G (p_i -> X p_i+1)", alwaysChain, {2, 4, 6, 8}},
  };
  if (argc == 4 && std::string(argv[1]) == "--one")
    return runWithLargeStack([&] { return measureOne(families, argv[2], std::atoi(argv[3])); });
  if (argc == 2 && std::string(argv[1]) == "--random")
    return runWithLargeStack([] {
      for (const auto& [letters, depth, formulas] : {std::tuple{2, 3, 1}, std::tuple{2, 3, 3}, std::tuple{3, 3, 2},
                                                     std::tuple{3, 4, 2}, std::tuple{4, 4, 3}})
        randomCorpus(letters, depth, formulas, 500);
      return 0;
    });

  constexpr int kRuns = 5;
  std::printf("%-22s %6s %8s %12s %12s %14s\n", "family", "size", "result", "branches", "median ms", "branches/s");
  for (const Family& family : families) {
    for (int n : family.sizes) {
      std::vector<double> times;
      int found = 0;
      std::size_t branches = 0;
      for (int run = 0; run < kRuns; ++run) {
        const std::string command =
            std::string(argv[0]) + " --one '" + family.name + "' " + std::to_string(n);
        FILE* child = popen(command.c_str(), "r");
        double ms = 0;
        if (child == nullptr || std::fscanf(child, "%d %zu %lf", &found, &branches, &ms) != 3) return 1;
        pclose(child);
        times.push_back(ms);
      }
      std::sort(times.begin(), times.end());
      const double ms = times[times.size() / 2];
      std::printf("%-22s %6d %8s %12zu %12.2f %14.0f\n", family.name.c_str(), n, found ? "model" : "unsat", branches, ms,
                  ms > 0 ? static_cast<double>(branches) / ms * 1000.0 : 0.0);
      std::fflush(stdout);
    }
  }
  return 0;
}
