// Runs work on a thread with a large stack, so that the recursive functions
// over formulas can follow formulas nested many thousands of levels deep.
// The caller waits for the work, so the program still runs one thing at a
// time.
//
// The stack wanted is `kWorkStackBytes`. Where the machine's limits refuse
// it (a cap on the address space, as on shared servers), ever smaller sizes
// are tried, none larger than half of what the cap allows, so that the
// formulas keep room too; when no thread can be had at all, the work runs on
// the calling thread's own stack. The work is told the size it got, so that
// it can keep within it.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace kelm {

// Virtual size of the stack wanted; pages are committed only when touched.
inline constexpr std::size_t kWorkStackBytes = std::size_t{4} << 30U;
// The smallest stack a thread is started with before giving up on threads.
inline constexpr std::size_t kSmallestWorkStackBytes = std::size_t{8} << 20U;

// Runs `work` to its end on the largest stack it can get, passing the size
// of that stack, and returns its result; an exception thrown by `work` is
// rethrown here. The process's allocator is first set for the engine, which
// allocates at every node: one heap, grown in large steps, in huge pages
// where the system offers them.
int runOnLargeStack(const std::function<int(std::size_t stackBytes)>& work);

// The same, for work that does not need to know the size.
int runWithLargeStack(const std::function<int()>& work);

// The sizes to try for the work's thread, largest first: `kWorkStackBytes`
// halved until it is at most half of `addressSpaceCap` (in bytes; none when
// there is no cap), then halved again down to `kSmallestWorkStackBytes`.
std::vector<std::size_t> stackSizesToTry(std::size_t addressSpaceCap);

// The stack of the calling thread as far as its limit tells (`stackLimit`
// in bytes, none when unlimited): the limit, at most the usual 8 MiB.
std::size_t callingThreadStackBytes(std::size_t stackLimit);

}  // namespace kelm
