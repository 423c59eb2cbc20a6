// Runs a measurement in a fresh child process, so that what it fills (the
// interned formulas, the caches, the peak resident size) is its own, and
// hands its result, a trivially copyable value, back through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

namespace kelm::bench {

template <class Measure>
auto inFreshProcess(Measure measure) -> std::invoke_result_t<Measure&> {
  using Result = std::invoke_result_t<Measure&>;
  static_assert(std::is_trivially_copyable_v<Result>);
  Result result{};
  int channel[2];
  if (pipe(channel) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const Result measured = measure();
    [[maybe_unused]] const ssize_t written = write(channel[1], &measured, sizeof measured);
    _exit(0);
  }
  close(channel[1]);
  [[maybe_unused]] const ssize_t got = read(channel[0], &result, sizeof result);
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return result;
}

}  // namespace kelm::bench
