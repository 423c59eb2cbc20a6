// Decider benchmark: the ladder of structured families, each instance in a
// fresh process (median of five runs, with the process's peak memory), and
// under --random corpora of random sets decided in one process; each by the
// diagrams' decider and by the short model search.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/large_stack.hpp"
#include "decide/decide.hpp"
#include "decide/short_lasso.hpp"
#include "../tests/support/families.hpp"
#include "../tests/support/random_formulas.hpp"

using namespace kelm;

namespace {

// Gives the word that measureOne prints and ladderRows reads back with "%15s". OutOfResources, and
// any value the switch does not name, becomes "out".
const char* verdictName(Decision::Verdict v) {
  switch (v) {
    case Decision::Verdict::Satisfiable:
      return "sat";
    case Decision::Verdict::Unsatisfiable:
      return "unsat";
    case Decision::Verdict::OutOfResources:
      break;
  }
  return "out";
}

// A decider with its label. The label heads the table rows, and --one children are matched on it.
// ladderRows puts it in the shell command unquoted, so it must stay one word.
struct Method {
  const char* name;
  Decision (*decideSet)(const std::vector<Prop>&);
};
// The order here sets the order of the ladder's row blocks and of the two lines printed for each
// random shape.
const Method kMethods[] = {
    {"decider", [](const std::vector<Prop>& set) { return decide(set); }},
    {"short", [](const std::vector<Prop>& set) { return findShortLasso(set); }},
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One cold measurement: verdict, model length, milliseconds, peak resident KiB.
int measureOne(const Method& method, const std::string& name, int n) {
  // Families are matched by exact name. If none matches, the function returns 1 and prints
  // nothing, so the parent's fscanf fails and the ladder stops.
  for (const families::Family& family : families::all()) {
    if (family.name != name) continue;
    const std::vector<Prop> set = family.make(n);
    const auto start = std::chrono::steady_clock::now();
    const Decision d = method.decideSet(set);
    const double ms = millisecondsSince(start);
    rusage usage{};
    // The process is fresh, so ru_maxrss covers everything it did, including building the set
    // before the timer started.
    getrusage(RUSAGE_SELF, &usage);
    // These four space-separated fields must stay in step with the fscanf format in ladderRows.
    std::printf("%s %zu %.3f %ld\n", verdictName(d.verdict), d.model.states.size(), ms, usage.ru_maxrss);
    return 0;
  }
  return 1;
}

void randomCorpus(const Method& method, std::size_t letters, int depth, std::size_t formulas, int count) {
  // The seed comes from the shape alone, for example 2 letters, depth 3, 1 formula gives 2301.
  // Each method's call makes its own generator, so both methods decide the same sets.
  std::mt19937 rng(static_cast<unsigned>(1000 * letters + 100 * depth + formulas));
  const oracle::SetShape shape{letters, depth, formulas};
  int sat = 0;
  int unsat = 0;
  int out = 0;
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const std::vector<Prop> set = oracle::randomFormulaSet(rng, shape);
    const auto start = std::chrono::steady_clock::now();
    const Decision d = method.decideSet(set);
    times.push_back(millisecondsSince(start));
    (d.verdict == Decision::Verdict::Satisfiable ? sat : d.verdict == Decision::Verdict::Unsatisfiable ? unsat : out) += 1;
  }
  // Sorting turns indices into percentiles. With 1000 sets the median is index 500, p99 index 990
  // and max the last. With 100 sets p99 is index 99, the max itself. count must be at least one.
  std::sort(times.begin(), times.end());
  double total = 0;
  for (double t : times) total += t;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%s, random %zu letters, depth %d, %zu formulas: %d sets, sat %d, unsat %d, out %d, total %.1f ms, "
              "median %.3f ms, p99 %.3f ms, max %.3f ms, peak %ld KiB\n",
              method.name, letters, depth, formulas, count, sat, unsat, out, total, times[times.size() / 2],
              times[times.size() * 99 / 100], times.back(), usage.ru_maxrss);
  std::fflush(stdout);
}

std::vector<int> ladderSizes(const families::Family& family) {
  // A prefix match: every family whose name starts with "counter" gets the smaller sizes 4 to 10.
  if (family.name.rfind("counter", 0) == 0) return {4, 5, 6, 7, 8, 9, 10};
  return {2, 4, 8, 12, 16, 20, 24};
}

// The ladder's rows of one method, each the median of runs in fresh processes.
int ladderRows(const Method& method, const std::string& self) {
  constexpr int kRuns = 5;
  for (const families::Family& family : families::all()) {
    for (int n : ladderSizes(family)) {
      std::vector<double> times;
      // verdict and states are overwritten by each run, so the row shows those of the last run.
      char verdict[16] = "";
      std::size_t states = 0;
      long peak = 0;
      for (int run = 0; run < kRuns; ++run) {
        // The family name is single-quoted because names may contain spaces.
        const std::string command = self + " --one " + method.name + " '" + family.name + "' " + std::to_string(n);
        FILE* child = popen(command.c_str(), "r");
        double ms = 0;
        long kib = 0;
        // If a child fails to start or prints fewer than four fields, the whole ladder returns 1
        // at once.
        if (child == nullptr || std::fscanf(child, "%15s %zu %lf %ld", verdict, &states, &ms, &kib) != 4) return 1;
        pclose(child);
        times.push_back(ms);
        // The peak column is the largest of the five runs, while the time column is the median,
        // index 2.
        peak = std::max(peak, kib);
      }
      std::sort(times.begin(), times.end());
      std::printf("%-8s %-28s %5d %7s %8zu %11.2f %10ld\n", method.name, family.name.c_str(), n, verdict, states,
                  times[kRuns / 2], peak);
      std::fflush(stdout);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Child mode, started by ladderRows through popen. Its one output line is all the parent reads.
  if (argc == 5 && std::string(argv[1]) == "--one")
    for (const Method& method : kMethods)
      if (method.name == std::string(argv[2]))
        return runWithLargeStack([&] { return measureOne(method, argv[3], std::atoi(argv[4])); });
  // Random corpora run in this one process, one after another, so the peak figures only grow from
  // shape to shape.
  if (argc == 2 && std::string(argv[1]) == "--random")
    return runWithLargeStack([] {
      // The last two shapes are those of the random sets the field is
      // compared on (4 to 6 letters, depth 5 to 7, up to 15 formulas).
      for (const auto& [letters, depth, formulas, count] :
           {std::tuple{2, 3, 1, 1000}, std::tuple{2, 4, 3, 1000}, std::tuple{3, 4, 2, 1000}, std::tuple{3, 6, 4, 1000},
            std::tuple{4, 5, 3, 1000}, std::tuple{5, 6, 8, 1000}, std::tuple{6, 7, 15, 100}})
        for (const Method& method : kMethods) randomCorpus(method, letters, depth, formulas, count);
      return 0;
    });

  // Default mode: a header, then each method's ladder in kMethods order, stopping at the first
  // failure.
  std::printf("%-8s %-28s %5s %7s %8s %11s %10s\n", "method", "family", "size", "result", "states", "median ms",
              "peak KiB");
  for (const Method& method : kMethods)
    if (ladderRows(method, argv[0]) != 0) return 1;
  return 0;
}
