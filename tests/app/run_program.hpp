// Runs a program as a child process, for the end-to-end tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm::testing {

struct ProgramRun {
  std::string program{};                            // path of the executable
  std::string invokedAs{};                          // argv[0]; the program's path when empty
  std::vector<std::string> arguments{};             // argv[1..]
  std::string input{};                              // standard input
  std::filesystem::path workingDirectory{};         // the current one when empty
  std::optional<std::string> standardOutputFile{};  // e.g. "/dev/full"; captured when none
  bool closeStandardOutput = false;
  std::chrono::seconds timeout{60};  // then the program is killed: no test hangs the suite
};

struct ProgramResult {
  int exitStatus;  // -1 when the program did not exit normally
  std::string output;
  std::string errors;
  bool timedOut;  // killed at the run's timeout
};

ProgramResult runProgram(const ProgramRun& run);

// A fresh directory that is removed with everything in it at the end of the
// scope.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view text);

}  // namespace kelm::testing
