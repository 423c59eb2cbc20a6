// Model report benchmark: the text of long models, once found. Each case
// searches its set (not timed) and then writes its model report, in a fresh
// process per run, so that nothing the report makes is left over from an
// earlier run. Prints the states and bytes of the text, the median time of
// writing it, the time per state and the median peak resident memory of the
// whole process.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/large_stack.hpp"
#include "formula/props.hpp"
#include "in_fresh_process.hpp"
#include "report/model_report.hpp"
#include "tableau/engine.hpp"
#include "../tests/support/families.hpp"

using namespace kelm;

namespace {

constexpr int kRuns = 5;

struct Case {
  const char* name;
  std::vector<Prop> (*make)(int);
  int size;
};

struct Run {
  bool found;
  std::size_t states;
  std::size_t bytes;
  double milliseconds;
  long peakKiB;
};

Run runOnce(const Case& c) {
  Run run{};
  runWithLargeStack([&] {
    const ModelSearch search = searchModel(initTableau(fromList(c.make(c.size))), {});
    if (!search.model) return 0;
    const auto start = std::chrono::steady_clock::now();
    const std::string text = showModel(*search.model, search.loopStart);
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.found = true;
    run.states = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
    run.bytes = text.size();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    run.peakKiB = usage.ru_maxrss;
    return 0;
  });
  return run;
}

}  // namespace

int main() {
  const std::vector<Case> cases{
      {"counter reaching", families::counterReaching, 4},
      {"counter reaching", families::counterReaching, 5},
      {"counter reaching", families::counterReaching, 6},
      {"nested X toggle", families::nestedNextToggle, 4000},
      {"nested X toggle", families::nestedNextToggle, 16000},
  };
  std::printf("%-20s %6s %7s %9s %10s %10s %10s\n", "family", "size", "states", "bytes", "median ms", "us/state",
              "peak KiB");
  for (const Case& c : cases) {
    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(bench::inFreshProcess([&] { return runOnce(c); }));
    if (!runs.front().found) {
      std::printf("%-20s %6d no model\n", c.name, c.size);
      continue;
    }
    std::vector<double> times;
    std::vector<long> peaks;
    for (const Run& run : runs) {
      times.push_back(run.milliseconds);
      peaks.push_back(run.peakKiB);
    }
    std::sort(times.begin(), times.end());
    std::sort(peaks.begin(), peaks.end());
    const Run& first = runs.front();
    const double median = times[times.size() / 2];
    std::printf("%-20s %6d %7zu %9zu %10.2f %10.3f %10ld\n", c.name, c.size, first.states, first.bytes, median,
                first.states > 0 ? median * 1000.0 / static_cast<double>(first.states) : 0.0, peaks[peaks.size() / 2]);
    std::fflush(stdout);
  }
  return 0;
}
