// Model search benchmark: families of inputs that grow, each size searched in
// fresh processes (the engine keeps caches for a run), with the outcome, the
// nodes the search examined, their formulas per node (a node's cost grows
// with its set), the median time, nodes per second, time per node and the
// peak resident memory. `--random` searches corpora of random
// sets in one process each; `--runs N` sets the number of processes per size.
#include <sys/resource.h>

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
#include "../tests/support/families.hpp"
#include "../tests/support/random_formulas.hpp"

using namespace kelm;

namespace {

using families::letter;

std::vector<Prop> nestedUntil(int n) {
  Prop f = letter(n);
  for (int i = n - 1; i >= 0; --i) f = U(letter(i), f);
  return {f};
}

// n nested X around a, with G (-b): one long branch.
std::vector<Prop> nextChain(int n) {
  Prop f = letter(0);
  for (int i = 0; i < n; ++i) f = Next(f);
  return {f, Always(Not(letter(1)))};
}

// p U (q U (p U ... r)), n deep: n eventualities, each nested in the last.
std::vector<Prop> untilNest(int n) {
  Prop f = letter(2);
  for (int i = 0; i < n; ++i) f = U(letter(i % 2), f);
  return {f};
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

const char* outcomeName(ModelSearch::Outcome outcome) {
  switch (outcome) {
    case ModelSearch::Outcome::Model:
      return "model";
    case ModelSearch::Outcome::NoModel:
      return "unsat";
    case ModelSearch::Outcome::GaveUp:
      return "gave-up";
    case ModelSearch::Outcome::Undecided:
      return "undecided";
  }
  return "?";
}

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A corpus of random sets of one shape (fixed seed), searched in one process:
// how many were answered, how many of those after recognising a branch that
// never ends, how many the work bound stopped, the time and the nodes.
void randomCorpus(std::size_t letters, int depth, std::size_t formulas, int count) {
  std::mt19937 rng(static_cast<unsigned>(1000 * letters + 100 * depth + formulas));
  const oracle::SetShape shape{letters, depth, formulas};
  int answered = 0;
  int afterDetection = 0;
  int stopped = 0;
  int undecided = 0;
  std::size_t nodes = 0;
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const PropSet input = fromList(oracle::randomFormulaSet(rng, shape));
    const auto start = std::chrono::steady_clock::now();
    const ModelSearch search = searchModel(initTableau(input), {});
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    nodes += search.stats.branchesExamined;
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
              "stopped %d, total %.1f ms, median %.3f ms, max %.1f ms, nodes %zu, %.0f nodes/s, peak %ld KiB\n",
              letters, depth, formulas, count, answered, afterDetection, undecided, stopped, total,
              sorted[sorted.size() / 2], sorted.back(), nodes, total > 0 ? static_cast<double>(nodes) / total * 1000.0 : 0.0,
              peakResidentKiB());
  std::fflush(stdout);
}

// One cold measurement: the search of one input in this fresh process.
int measureOne(const std::vector<Family>& families, const std::string& name, int n) {
  for (const Family& family : families) {
    if (family.name != name) continue;
    const PropSet input = fromList(family.make(n));
    const auto start = std::chrono::steady_clock::now();
    const ModelSearch search = searchModel(initTableau(input), {});
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s %zu %llu %llu %.3f %ld\n", outcomeName(search.outcome), search.stats.branchesExamined,
                static_cast<unsigned long long>(search.stats.formulasExamined),
                static_cast<unsigned long long>(search.stats.work), ms, peakResidentKiB());
    return 0;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Family> families{
      {"G F p_i conjuncts", families::alwaysEventually, {2, 4, 8, 12, 16, 20}},
      {"nested until", nestedUntil, {2, 4, 8, 16, 24}},
      {"X chain", nextChain, {10, 100, 1000, 3000, 4000, 16000}},
      {"nested X toggle", families::nestedNextToggle, {1000, 4000, 16000}},
      {"counter reaching", families::counterReaching, {4, 5, 6, 7, 8, 9, 10}},
      {"G (p_i -> X p_i+1)", alwaysChain, {2, 4, 6, 8}},
      {"until nest", untilNest, {1000, 4000, 16000}},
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
  int runs = 5;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--family") only = argv[i + 1];
  }

  std::printf("%-20s %6s %9s %10s %9s %11s %11s %12s %9s %10s\n", "family", "size", "result", "nodes",
              "fml/node", "work", "median ms", "nodes/s", "ns/node", "peak KiB");
  for (const Family& family : families) {
    if (!only.empty() && family.name != only) continue;
    for (int n : family.sizes) {
      std::vector<double> times;
      std::vector<long> peaks;
      char outcome[32] = "";
      std::size_t nodes = 0;
      unsigned long long formulas = 0;
      unsigned long long work = 0;
      for (int run = 0; run < runs; ++run) {
        const std::string command = std::string(argv[0]) + " --one '" + family.name + "' " + std::to_string(n);
        FILE* child = popen(command.c_str(), "r");
        double ms = 0;
        long peak = 0;
        if (child == nullptr ||
            std::fscanf(child, "%31s %zu %llu %llu %lf %ld", outcome, &nodes, &formulas, &work, &ms, &peak) != 6)
          return 1;
        pclose(child);
        times.push_back(ms);
        peaks.push_back(peak);
      }
      std::sort(times.begin(), times.end());
      std::sort(peaks.begin(), peaks.end());
      const double ms = times[times.size() / 2];
      const double perSecond = ms > 0 ? static_cast<double>(nodes) / ms * 1000.0 : 0.0;
      const double nsPerNode = nodes > 0 ? ms * 1e6 / static_cast<double>(nodes) : 0.0;
      const double formulasPerNode = nodes > 0 ? static_cast<double>(formulas) / static_cast<double>(nodes) : 0.0;
      std::printf("%-20s %6d %9s %10zu %9.1f %11llu %11.2f %12.0f %9.0f %10ld\n", family.name.c_str(), n, outcome,
                  nodes, formulasPerNode, work, ms, perSecond, nsPerNode, peaks[peaks.size() / 2]);
      std::fflush(stdout);
    }
  }
  return 0;
}
