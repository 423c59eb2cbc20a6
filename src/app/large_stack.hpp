// Runs work on a thread with a large stack, so that the recursive functions
// over formulas and over the parser's readings can follow formulas nested
// hundreds of thousands of levels deep. The caller waits for the work, so the
// program still runs one thing at a time.
#pragma once

#include <cstddef>
#include <functional>

namespace kelm {

// Virtual size of the stack; pages are committed only when touched.
inline constexpr std::size_t kWorkStackBytes = std::size_t{4} << 30U;

// Runs `work` to its end on a stack of `kWorkStackBytes` and returns its
// result; an exception thrown by `work` is rethrown here.
int runWithLargeStack(const std::function<int()>& work);

}  // namespace kelm
