// The drawings are accepted by the real Graphviz `dot`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "run_program.hpp"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// Splits PATH on ':' and returns the first entry holding an executable of that name; an unset PATH
// yields none.
std::optional<fs::path> findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path == nullptr ? "" : path);
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    const fs::path candidate = fs::path(directory) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// Wraps f in n Next operators, as in nexts(2, "p") = "X (X (p))".
std::string nexts(int n, const std::string& f) { return n == 0 ? f : "X (" + nexts(n - 1, f) + ")"; }

TEST(DotTool, AcceptsTheDrawings) {
  const std::optional<fs::path> dot = findOnPath("dot");
  if (!dot) GTEST_SKIP() << "Graphviz dot is not installed";
  // Each case feeds its input to the program with the given limit; the limit "-1" draws without a
  // bound.
  const struct {
    const char* name;
    std::string input;
    std::string limit;
  } cases[] = {
      {"or", "p | q\n", "100"},
      {"empty rule label", "-FALSE\n", "100"},
      {"until and not-always rules", "p U q\n-(G r)\n", "100"},
      {"no nodes", "p\n", "0"},
      {"one node without edges", "", "100"},
      {"quoted and exponent identifiers", nexts(34, "p | q") + "\n", "-1"},
      {"drawing example", "(p | q) & (X (-p))\n", "100"},
      {"unbounded drawing of a branch that never ends", "(G p) | (F q)\n", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case, so drawing.dot is always the one just written.
    const testing::TemporaryDirectory dir;
    const testing::ProgramResult drawn =
        testing::runProgram({.program = KELM_BINARY,
                             .arguments = {"-d", "-l", c.limit, "-o", "drawing.dot"},
                             .input = c.input,
                             .workingDirectory = dir.path()});
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.errors;
    // The SVG is thrown away: only dot's exit status decides whether the drawing is accepted.
    const testing::ProgramResult checked =
        testing::runProgram({.program = dot->string(),
                             .arguments = {"-Tsvg", "-o", "/dev/null", "drawing.dot"},
                             .workingDirectory = dir.path()});
    EXPECT_EQ(checked.exitStatus, 0) << checked.errors;
  }
}

}  // namespace
}  // namespace kelm
