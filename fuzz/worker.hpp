// One long-lived thread with the tool's large stack, on which the fuzz
// targets run the work of each input: the stack is made once per process,
// not once per input, so that a run's speed goes to the inputs.
#pragma once

#include <functional>

namespace kelm::fuzz {

// Runs `work` to its end on the worker thread and returns when it is done; an
// exception thrown by `work` is rethrown here. Aborts when the thread cannot
// be made, since the deep inputs would then exhaust the caller's stack.
void runOnLargeStack(const std::function<void()>& work);

}  // namespace kelm::fuzz
