// Drawing benchmark: tableaux that double at every level, branches that never
// end without repeating, long branches of large nodes; each drawn with a
// depth limit and without one, in a fresh process per run (the engine keeps
// its caches for the rest of a run). Reports the nodes drawn, the text's
// size, the median time, nodes per second and the largest peak memory, or
// that the work bound stopped the drawing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "formula/props.hpp"
#include "report/dot_drawing.hpp"

using namespace kelm;

namespace {

Prop letter(int i) { return Var(static_cast<char32_t>('a' + i % 26)); }

// "a | (-a)", "b | (-b)", ...: 2^n branches in the first state.
std::vector<Prop> excludedMiddles(int n) {
  std::vector<Prop> out;
  for (int i = 0; i < n; ++i) out.push_back(Or(letter(i), Not(letter(i))));
  return out;
}

// p U r, F (G a): branches that never end without repeating.
std::vector<Prop> untilAndPersistence(int /*n*/) {
  return {U(Var('p'), Var('r')), Eventually(Always(Var('a')))};
}

// n nested X around p, with G (F q) and G (F r): long branches of large nodes.
std::vector<Prop> nextChainWithFairness(int n) {
  Prop f = Var('p');
  for (int i = 0; i < n; ++i) f = Next(f);
  return {f, Always(Eventually(Var('q'))), Always(Eventually(Var('r')))};
}

struct Instance {
  std::string name;
  std::function<std::vector<Prop>(int)> make;
  int size;
  std::int32_t limit;
};

struct Run {
  bool stopped = false;
  std::uint64_t nodes = 0;
  std::uint64_t bytes = 0;
  double ms = 0;
  long peakKb = 0;
};

// One drawing in a child process: its result through a pipe, its peak memory
// from the kernel.
Run measure(const Instance& instance) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const PropSet input = fromList(instance.make(instance.size));
    const auto start = std::chrono::steady_clock::now();
    const Drawing drawing = printDot(input, instance.limit);
    Run run;
    if (const auto* graph = std::get_if<DotGraph>(&drawing)) {
      run.nodes = graph->nodes.size();
      run.bytes = dotText(*graph).size();
    } else {
      run.stopped = true;
    }
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    [[maybe_unused]] const ssize_t written = ::write(channel[1], &run, sizeof run);
    ::_exit(0);
  }
  ::close(channel[1]);
  Run run;
  [[maybe_unused]] const ssize_t read = ::read(channel[0], &run, sizeof run);
  ::close(channel[0]);
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  run.peakKb = usage.ru_maxrss;
  return run;
}

}  // namespace

int main() {
  const std::vector<Instance> instances{
      {"excluded middles", excludedMiddles, 12, 100},  {"excluded middles", excludedMiddles, 16, 14},
      {"excluded middles", excludedMiddles, 20, 12},   {"excluded middles", excludedMiddles, 20, 100},
      {"p U r, F (G a)", untilAndPersistence, 0, 100}, {"p U r, F (G a)", untilAndPersistence, 0, 300},
      {"p U r, F (G a)", untilAndPersistence, 0, -1},  {"X^n p, G F q, G F r", nextChainWithFairness, 300, 20},
      {"X^n p, G F q, G F r", nextChainWithFairness, 300, 150},
  };
  constexpr int kRuns = 5;
  std::printf("%-22s %5s %7s %10s %12s %10s %12s %10s\n", "instance", "size", "limit", "nodes", "text bytes",
              "median ms", "nodes/s", "peak MB");
  for (const Instance& instance : instances) {
    std::vector<double> times;
    Run last;
    long peakKb = 0;
    for (int run = 0; run < kRuns; ++run) {
      last = measure(instance);
      times.push_back(last.ms);
      peakKb = std::max(peakKb, last.peakKb);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    if (last.stopped) {
      std::printf("%-22s %5d %7d %10s %12s %10.1f %12s %10.1f\n", instance.name.c_str(), instance.size,
                  instance.limit, "stopped", "-", median, "-", static_cast<double>(peakKb) / 1024);
    } else {
      std::printf("%-22s %5d %7d %10llu %12llu %10.1f %12.0f %10.1f\n", instance.name.c_str(), instance.size,
                  instance.limit, static_cast<unsigned long long>(last.nodes),
                  static_cast<unsigned long long>(last.bytes), median,
                  static_cast<double>(last.nodes) / (median / 1000), static_cast<double>(peakKb) / 1024);
    }
    std::fflush(stdout);
  }
  return 0;
}
