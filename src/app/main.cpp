#include <algorithm>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/large_stack.hpp"

int main(int argc, char** argv) {
  const std::string program = kelm::programName(argc > 0 ? argv[0] : "");
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  return kelm::runWithLargeStack([&] { return kelm::runCommandLine(program, arguments); });
}
