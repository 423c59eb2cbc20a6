// Times the reader of the input text on long and deeply nested lines and on
// texts of tens of megabytes, and prints for each case the median of several
// runs, the speed in megabytes of text per second and the memory that
// reading took per character (peak resident size less the size before
// reading). Each run is a fresh process that reads on a fresh large stack,
// as the program does, so making the formulas and first touching the stack
// are counted. `bench_parse --quick` leaves out the large texts.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/large_stack.hpp"
#include "in_fresh_process.hpp"
#include "formula/parse_props.hpp"

namespace {

constexpr std::size_t kLineLength = 100'000;
constexpr std::size_t kLargeText = 50'000'000;

std::u32string repeated(std::u32string_view piece, std::size_t times) {
  std::u32string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::u32string joined(std::initializer_list<std::u32string_view> pieces) {
  std::u32string text;
  for (const auto piece : pieces) text += piece;
  return text;
}

// `times` openings, the core, then `times` closings.
std::u32string nested(std::u32string_view opening, std::u32string_view core,
                      std::u32string_view closing, std::size_t times) {
  return joined({repeated(opening, times), core, repeated(closing, times)});
}

// How many levels of `opening` and `closing` make a line of about kLineLength.
std::size_t levelsFor(std::u32string_view opening, std::u32string_view closing) {
  return kLineLength / (opening.size() + closing.size());
}

// Appends a balanced formula of `levels` levels whose subformulas differ
// (the letters and operators change with the place), so that most make
// nodes of their own.
void appendBalanced(std::u32string& text, std::size_t levels, std::size_t place) {
  static constexpr std::u32string_view kInfix[] = {U" & ", U" | ", U" -> ", U" U "};
  if (levels == 0) {
    text += static_cast<char32_t>(U'a' + place % 26);
    return;
  }
  text += U'(';
  appendBalanced(text, levels - 1, 2 * place);
  text += U')';
  text += kInfix[place % 4];
  text += U'(';
  appendBalanced(text, levels - 1, 2 * place + 1);
  text += U')';
}

struct Case {
  const char* name;
  std::u32string (*make)();
  int runs;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"left-nested (((p & q) & q) & q)", [] { return nested(U"(", U"p", U" & q)", levelsFor(U"(", U" & q)")); }, 7},
      {"right-nested p & (p & (p & ...))", [] { return nested(U"p & (", U"p", U")", levelsFor(U"p & (", U")")); }, 7},
      {"negations -(-(-(...p)))", [] { return nested(U"-(", U"p", U")", levelsFor(U"-(", U")")); }, 7},
      {"nexts X (X (X (...p)))", [] { return nested(U"X (", U"p", U")", levelsFor(U"X (", U")")); }, 7},
      {"unchained (p & q & q & ...)", [] { return joined({U"(", repeated(U"p & q & ", kLineLength / 8), U"q)"}); }, 7},
      // Read in full, then refused at the last token.
      {"bad last token ((((p & q) & q) & q ?",
       [] { return joined({U"(", nested(U"(", U"p & q", U") & q", levelsFor(U"(", U") & q")), U" ?"}); }, 7},
      {"unclosed (((...p & q", [] { return repeated(U"(", kLineLength - 5) + U"p & q"; }, 7},
      {"100000 levels -(-(...-(p)))", [] { return nested(U"-(", U"-(p)", U")", kelm::kMaxNesting - 1); }, 7},
      {"past the limit -(-(...-(p)))", [] { return nested(U"-(", U"-(p)", U")", kelm::kMaxNesting); }, 7},
      {"20000 lines p & (q | (-r))", [] { return repeated(U"p & (q | (-r))\n", 20'000); }, 7},
      {"50 MB line of p", [] { return std::u32string(kLargeText, U'p'); }, 3},
      {"50 MB of lines p", [] { return repeated(U"p\n", kLargeText / 2); }, 3},
      {"formula line, balanced, 22 levels", [] {
         std::u32string text;
         appendBalanced(text, 22, 0);
         return text;
       }, 3},
  };
  return all;
}

bool isLarge(const Case& c) { return c.runs < 7; }

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kilobytes = 0;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return 0;
}

struct Run {
  double seconds;
  long extraKilobytes;  // peak resident size while reading, less that before
  char firstLine[120];
};

// One run, in a fresh process.
Run runOnce(const Case& c) {
  const std::u32string text = c.make();
  Run run{};
  kelm::runWithLargeStack([&] {
    const long before = residentKilobytes();
    const auto start = std::chrono::steady_clock::now();
    const auto lines = kelm::parseProps(text);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    run.extraKilobytes = usage.ru_maxrss - before;
    const std::string first = lines.empty() ? "no lines" : lines.front().formula ? "formula" : lines.front().problem();
    std::snprintf(run.firstLine, sizeof run.firstLine, "%s", first.c_str());
    return 0;
  });
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::printf("%-38s %10s %9s %8s %8s  %s\n", "case", "characters", "median", "MB/s", "B/char", "first line");
  for (const auto& c : cases()) {
    if (quick && isLarge(c)) continue;
    const std::size_t characters = c.make().size();
    std::vector<Run> runs;
    for (int i = 0; i < c.runs; ++i) runs.push_back(kelm::bench::inFreshProcess([&] { return runOnce(c); }));
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    std::vector<long> extra;
    for (const auto& run : runs) extra.push_back(run.extraKilobytes);
    std::sort(extra.begin(), extra.end());
    const Run& median = runs[runs.size() / 2];
    std::printf("%-38s %10zu %7.1fms %8.1f %8.1f  %s\n", c.name, characters, median.seconds * 1e3,
                static_cast<double>(characters) / median.seconds / 1e6,
                static_cast<double>(extra[extra.size() / 2]) * 1024.0 / static_cast<double>(characters),
                median.firstLine);
  }
  return 0;
}
