// Measures how many bytes of stack each level of parentheses costs on every
// recursive path that a formula of the input reaches: reading, printing,
// simplification and equality, negation, the predicates, the tableau's
// eventuality sets and first node, the lasso evaluator, and the two reports
// end to end. Each path runs on formulas of several shapes at two depths, on
// a fresh mapped stack; the stack it touched (its resident pages) at the two
// depths gives the cost of a level. Every measurement is made in a fresh
// process, so that no cache filled by an earlier one shortens the descent.
// The nesting guard of the program is sized from the largest figure
// (app/stack_budget.hpp), in an optimised build and in a sanitized one.
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/large_stack.hpp"
#include "in_fresh_process.hpp"
#include "formula/equality.hpp"
#include "formula/lasso.hpp"
#include "formula/negation.hpp"
#include "formula/parse_props.hpp"
#include "formula/predicates.hpp"
#include "formula/prop_set.hpp"
#include "formula/text.hpp"
#include "report/dot_drawing.hpp"
#include "report/model_report.hpp"
#include "tableau/eventualities.hpp"

namespace {

using kelm::Prop;

constexpr std::size_t kMappedStack = std::size_t{2} << 30U;

std::u32string joined(std::initializer_list<std::u32string_view> pieces) {
  std::u32string text;
  for (const auto piece : pieces) text += piece;
  return text;
}

std::u32string repeated(std::u32string_view piece, std::size_t times) {
  std::u32string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// A line of `levels` parentheses of one shape around `core`.
struct Shape {
  const char* name;
  std::u32string_view opening;
  std::u32string_view closing;
};

const std::vector<Shape> kShapes = {
    {"-(", U"-(", U")"},           {"X (", U"X (", U")"},         {"F (", U"F (", U")"},
    {"G (", U"G (", U")"},         {"p & (", U"p & (", U")"},     {"p | (", U"p | (", U")"},
    {"p -> (", U"p -> (", U")"},   {"p <-> (", U"p <-> (", U")"}, {"p U (", U"p U (", U")"},
    {"(.. & q)", U"(", U") & q"},  {"(.. | q)", U"(", U") | q"},  {"(.. -> q)", U"(", U") -> q"},
    {"(.. <-> q)", U"(", U") <-> q"}, {"(.. U q)", U"(", U") U q"}, {"F (G (", U"F (G (", U"))"},
    {"G (F (", U"G (F (", U"))"},  {"-(p U (", U"-(p U (", U"))"}, {"X (-(q U (", U"X (-(q U (", U")))"},
};

std::u32string line(const Shape& shape, std::size_t levels, std::u32string_view core) {
  const auto perPiece = static_cast<std::size_t>(std::count(shape.opening.begin(), shape.opening.end(), U'('));
  const std::size_t times = levels / perPiece;
  return joined({repeated(shape.opening, times), core, repeated(shape.closing, times)});
}

Prop formulaOf(std::u32string_view text) {
  const auto lines = kelm::parseProps(text);
  return *lines.front().formula;
}

struct Path {
  const char* name;
  std::size_t shallow;
  std::size_t deep;
  std::function<void(const Shape&, std::size_t)> run;
};

const std::vector<Path>& paths() {
  static const std::vector<Path> all = {
      {"read", 2000, 6000, [](const Shape& s, std::size_t n) { kelm::parseProps(line(s, n, U"p")); }},
      {"show", 2000, 6000, [](const Shape& s, std::size_t n) { kelm::show(formulaOf(line(s, n, U"p"))); }},
      {"simplify", 2000, 6000,
       [](const Shape& s, std::size_t n) { kelm::simplifyFormula(formulaOf(line(s, n, U"p"))); }},
      {"equality", 2000, 6000,
       [](const Shape& s, std::size_t n) {
         [[maybe_unused]] const bool equal = formulaOf(line(s, n, U"p")) == formulaOf(line(s, n, U"-(-(p))"));
       }},
      {"negation", 2000, 6000,
       [](const Shape& s, std::size_t n) {
         const Prop f = formulaOf(line(s, n, U"p"));
         kelm::sinknot(kelm::pnot(f));
       }},
      {"predicates", 2000, 6000,
       [](const Shape& s, std::size_t n) {
         const Prop f = formulaOf(line(s, n, U"p"));
         kelm::listVar(f);
         kelm::alwKernel(f);
       }},
      {"eventualities", 2000, 6000,
       [](const Shape& s, std::size_t n) {
         // The set forms, which the search uses; the list forms `ev` and
         // `alw` repeat members and grow exponentially on chains of untils.
         const Prop f = formulaOf(line(s, n, U"p"));
         kelm::event(kelm::singleton(f));
         kelm::compl_(f);
         kelm::initTableau(kelm::fromList({f}));
       }},
      {"lasso", 2000, 6000,
       [](const Shape& s, std::size_t n) {
         const kelm::Lasso lasso{{{U'p'}, {U'q'}, {}}, 1};
         kelm::holdsOnLasso(lasso, {formulaOf(line(s, n, U"p"))});
       }},
      {"model report", 300, 900,
       [](const Shape& s, std::size_t n) { kelm::parseAndShowModel(line(s, n, U"p"), kelm::Limit{100}); }},
      {"drawing", 300, 900,
       [](const Shape& s, std::size_t n) { const std::u32string text = line(s, n, U"p");
         kelm::parseAndShowDot([&] { return std::variant<std::u32string, kelm::ReportError>(text); }, kelm::Limit{4}); }},
  };
  return all;
}

// The bytes of a fresh stack that `work` touched.
std::size_t stackTouched(const std::function<void()>& work) {
  void* stack = mmap(nullptr, kMappedStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (stack == MAP_FAILED) return 0;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, kMappedStack);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident(kMappedStack / page);
  mincore(stack, kMappedStack, resident.data());
  const auto lowest = std::find_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1U) != 0; });
  munmap(stack, kMappedStack);
  return static_cast<std::size_t>(resident.end() - lowest) * page;
}

// In a fresh process: the stack one path touched on one shape and depth.
std::size_t measured(const Path& path, const Shape& shape, std::size_t levels) {
  return kelm::bench::inFreshProcess([&] { return stackTouched([&] { path.run(shape, levels); }); });
}

}  // namespace

// `bench_stack [PATH [SHAPE]]` measures one path, or one path on one shape.
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const std::string onlyShape = argc > 2 ? argv[2] : "";
  std::printf("bytes of stack per level of parentheses\n%-14s", "path");
  for (const auto& shape : kShapes) {
    if (onlyShape.empty() || onlyShape == shape.name) std::printf(" %9.9s", shape.name);
  }
  std::printf(" %9s\n", "worst");
  double worstOfAll = 0;
  for (const auto& path : paths()) {
    if (!only.empty() && only != path.name) continue;
    std::printf("%-14s", path.name);
    double worst = 0;
    for (const auto& shape : kShapes) {
      if (!onlyShape.empty() && onlyShape != shape.name) continue;
      const double shallow = static_cast<double>(measured(path, shape, path.shallow));
      const double deep = static_cast<double>(measured(path, shape, path.deep));
      const double perLevel = (deep - shallow) / static_cast<double>(path.deep - path.shallow);
      worst = std::max(worst, perLevel);
      std::printf(" %9.0f", perLevel);
      std::fflush(stdout);
    }
    worstOfAll = std::max(worstOfAll, worst);
    std::printf(" %9.0f\n", worst);
  }
  std::printf("worst of all paths: %.0f bytes per level\n", worstOfAll);
  return 0;
}
