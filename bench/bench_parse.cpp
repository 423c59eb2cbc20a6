// Times the reader of the input text on long and deeply nested lines and
// prints the median of several runs of each case. Each run reads on a fresh
// large stack, as the program does, so the cost of first touching the stack
// is counted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/large_stack.hpp"
#include "formula/parse_props.hpp"

namespace {

constexpr std::size_t kLineLength = 100'000;
constexpr int kRuns = 7;

std::u32string repeated(std::u32string_view piece, std::size_t times) {
  std::u32string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// `times` openings, the core, then `times` closings.
std::u32string nested(std::u32string_view opening, std::u32string_view core,
                      std::u32string_view closing, std::size_t times) {
  return repeated(opening, times) + std::u32string(core) + repeated(closing, times);
}

// How many levels of `opening` and `closing` make a line of about kLineLength.
std::size_t levelsFor(std::u32string_view opening, std::u32string_view closing) {
  return kLineLength / (opening.size() + closing.size());
}

struct Case {
  const char* name;
  std::u32string text;
};

std::vector<Case> cases() {
  const auto around = [](std::u32string_view opening, std::u32string_view core,
                         std::u32string_view closing) {
    return nested(opening, core, closing, levelsFor(opening, closing));
  };
  return {
      {"left-nested (((p & q) & q) & q)", around(U"(", U"p", U" & q)")},
      {"right-nested p & (p & (p & ...))", around(U"p & (", U"p", U")")},
      {"negations -(-(-(...p)))", around(U"-(", U"p", U")")},
      {"nexts X (X (X (...p)))", around(U"X (", U"p", U")")},
      {"unchained (p & q & q & ...)", U"(" + repeated(U"p & q & ", kLineLength / 8) + U"q)"},
      // Read in full, then refused at the last token: the line is read twice.
      {"bad last token ((((p & q) & q) & q ?", U"(" + around(U"(", U"p & q", U") & q") + U" ?"},
      {"unclosed (((...p & q", repeated(U"(", kLineLength - 5) + U"p & q"},
      {"100000 levels -(-(...-(p)))", nested(U"-(", U"-(p)", U")", kelm::kMaxNesting - 1)},
      {"past the limit -(-(...-(p)))", nested(U"-(", U"-(p)", U")", kelm::kMaxNesting)},
      {"20000 lines p & (q | (-r))", repeated(U"p & (q | (-r))\n", 20'000)},
  };
}

struct Timing {
  double median;
  std::string firstLine;
};

Timing timeReading(const std::u32string& text) {
  std::vector<double> seconds;
  std::string firstLine;
  for (int run = 0; run < kRuns; ++run) {
    kelm::runWithLargeStack([&] {
      const auto start = std::chrono::steady_clock::now();
      const auto lines = kelm::parseProps(text);
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      firstLine = lines.empty()             ? "no lines"
                  : lines.front().formula ? "formula"
                                          : lines.front().problem;
      return 0;
    });
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds[seconds.size() / 2], firstLine};
}

}  // namespace

int main() {
  std::printf("%-40s %10s %9s  %s\n", "case", "characters", "median", "first line");
  for (const auto& c : cases()) {
    const Timing timing = timeReading(c.text);
    std::printf("%-40s %10zu %7.1fms  %s\n", c.name, c.text.size(), timing.median * 1e3,
                timing.firstLine.c_str());
  }
  return 0;
}
