/*
 * Runs a program in a child process for end-to-end tests and returns its exit status, standard
 * output and error text, and whether it was killed. runProgram writes the input into a temporary
 * directory and opens the three files the child will use as its streams. It builds argv, forks,
 * closes the parent's copies of the descriptors, waits with a deadline, and then reads the
 * captured files before the directory is removed.
 */
#include "run_program.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace kelm::testing {

namespace {

// Mode 0600 only matters when O_CREAT creates the file.
int openOrDie(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path.string());
  return fd;
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void execChild(const ProgramRun& run, int in, int out, int err, const std::vector<char*>& argv) {
  ::dup2(in, 0);
  ::dup2(err, 2);
  // Closing descriptor 1 lets a test see what the program does when it has no standard output at
  // all.
  if (run.closeStandardOutput) {
    ::close(1);
  } else {
    ::dup2(out, 1);
  }
  // A failed chdir exits with 127, the same status as a failed exec, so both failures look alike
  // to the caller.
  if (!run.workingDirectory.empty() && ::chdir(run.workingDirectory.c_str()) != 0) ::_exit(127);
  ::execv(run.program.c_str(), argv.data());
  ::_exit(127);
}

// Waits for the child to end, killing it at the deadline. Polls, first often
// so that short runs end at once, then every 10 ms.
std::pair<int, bool> waitOrKill(pid_t child, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::microseconds(100);
  bool killed = false;
  int status = 0;
  for (;;) {
    // Once the child has been sent SIGKILL, the wait blocks, because the child is certain to end.
    const pid_t ended = ::waitpid(child, &status, killed ? 0 : WNOHANG);
    if (ended == child) return {status, killed};
    // EINTR is retried by looping. Any other error ends the run with an exception.
    if (ended < 0 && errno != EINTR) throw std::runtime_error("cannot wait for the program");
    // A result of 0 means the child is still running under WNOHANG.
    if (ended == 0 && std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      killed = true;
      // Skips the sleep and goes straight to the blocking wait.
      continue;
    }
    std::this_thread::sleep_for(pause);
    // The pause doubles from 100 µs: 200, 400 and so on up to 6.4 ms. After that, 12.8 ms would
    // exceed the cap, so it stays at 10 ms.
    pause = std::min(pause * 2, std::chrono::microseconds(10'000));
  }
}

}  // namespace

TemporaryDirectory::TemporaryDirectory() {
  // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer that std::string::data()
  // gives.
  std::string pattern = (std::filesystem::temp_directory_path() / "kelm-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::filesystem::path& path, std::string_view text) {
  // Truncating replaces any earlier contents.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

ProgramResult runProgram(const ProgramRun& run) {
  // The directory lives until runProgram returns, so the output and error files are still there to
  // read at the end.
  const TemporaryDirectory files;
  writeFile(files.path() / "in", run.input);
  const int in = openOrDie(files.path() / "in", O_RDONLY);
  // When a standardOutputFile is given, output goes there and is not captured, and the result's
  // output is left empty.
  const int out = openOrDie(run.standardOutputFile ? std::filesystem::path(*run.standardOutputFile) : files.path() / "out",
                            O_WRONLY | O_CREAT | O_TRUNC);
  const int err = openOrDie(files.path() / "err", O_WRONLY | O_CREAT | O_TRUNC);

  std::vector<std::string> words{run.invokedAs.empty() ? run.program : run.invokedAs};
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  // argv points into words, which stays unchanged until exec. It is built before fork so that the
  // child needs no allocation.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) execChild(run, in, out, err, argv);
  ::close(in);
  ::close(out);
  ::close(err);
  // The descriptors are closed before this throw, so a failed fork leaks none of them.
  if (child < 0) throw std::runtime_error("cannot fork");
  const auto [status, timedOut] = waitOrKill(child, run.timeout);
  // A child ended by a signal, including the timeout's SIGKILL, reports -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          run.standardOutputFile ? "" : readFile(files.path() / "out"), readFile(files.path() / "err"), timedOut};
}

}  // namespace kelm::testing
