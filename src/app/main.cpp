#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/large_stack.hpp"
#include "app/stack_budget.hpp"
#include "formula/parse_props.hpp"

int main(int argc, char** argv) {
  // One thing runs at a time, so one heap serves: an arena of its own for the
  // work's thread would hold back tens of megabytes of a capped address space.
  mallopt(M_ARENA_MAX, 1);
  const std::string program = kelm::programName(argc > 0 ? argv[0] : "");
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  return kelm::runOnLargeStack([&](std::size_t stackBytes) {
    // Deeper formulas than the stack can follow are refused when read.
    kelm::limitNesting(kelm::nestingWithin(stackBytes));
    return kelm::runCommandLine(program, arguments);
  });
}
