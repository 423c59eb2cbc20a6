// One run of the program: options, input, processor, output.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kelm {

// The last component of the path the program was started by.
std::string programName(std::string_view invokedAs);

// Runs the program on its arguments (its own name excluded) and gives the
// exit status: 0, or 1 after a failure, which is reported as one line
// "<program>: <text>" on standard error. The output is opened only when the
// whole result exists, so a failing run leaves an output file untouched.
int runCommandLine(std::string_view program, std::span<const std::string> arguments);

}  // namespace kelm
