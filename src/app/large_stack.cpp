#include "app/large_stack.hpp"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>

namespace kelm {

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kUsualStackBytes = std::size_t{8} << 20U;

struct Job {
  const std::function<int(std::size_t)>* work;
  std::size_t stackBytes;
  int result = 0;
  std::exception_ptr error;
};

void* runJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  try {
    job->result = (*job->work)(job->stackBytes);
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}

// Starts the job on a thread with a stack of `bytes`; false when the
// machine refuses.
bool started(Job& job, std::size_t bytes, pthread_t& thread) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  job.stackBytes = bytes;
  const bool ok = pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_create(&thread, &attr, runJob, &job) == 0;
  pthread_attr_destroy(&attr);
  return ok;
}

std::size_t limitOf(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return static_cast<std::size_t>(limit.rlim_cur);
}

// The stretch of the heap below its first huge page, allocated once and
// never used. Volatile, so that it is made.
void* volatile belowHugePages = nullptr;

// The heap in pages of 2 MiB where the system gives them on request: a
// search allocates at every node and follows pointers all over what it
// allocated, and a page fault every 4 KiB costs more than the nodes that
// fill the page. Growing the heap only maps address space, so it is grown
// once by a large step and advised; the heap is then never trimmed, which
// would hand the step back at the first free at its end. The advice holds
// only for a huge page none of whose small pages were touched, so the
// allocator's free space is then made to start at a huge page boundary, by
// allocating the stretch below it, which costs address space only. A
// process with a cap on its address space, or whose allocator does not
// grow the heap, is left as it is.
void adviseHugePages() {
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePageBytes = std::uintptr_t{2} << 20U;
  constexpr std::uintptr_t kPageBytes = std::uintptr_t{4} << 10U;
  constexpr std::size_t kStepBytes = std::size_t{256} << 20U;
  constexpr std::size_t kGrowRequestBytes = std::size_t{1} << 20U;
  constexpr std::size_t kUsualTopPad = std::size_t{128} << 10U;  // the allocator's own
  // The allocator's header before the memory of a block it hands out.
  constexpr std::uintptr_t kHeaderBytes = 2 * sizeof(std::size_t);
  if (belowHugePages != nullptr || limitOf(RLIMIT_AS) != kNoLimit) return;
  const auto heapEnd = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };
  const std::uintptr_t before = heapEnd();
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  mallopt(M_TOP_PAD, static_cast<int>(kStepBytes));
  // More than the heap has free at start, so it comes from the heap's free
  // end, grown by the step; freed, it joins that end again. Volatile, so
  // that it is made although unused.
  void* volatile grown = std::malloc(kGrowRequestBytes);
  const auto freeStart = reinterpret_cast<std::uintptr_t>(grown) - kHeaderBytes;
  std::free(grown);
  mallopt(M_TOP_PAD, static_cast<int>(kUsualTopPad));
  const std::uintptr_t end = heapEnd();
  if (grown == nullptr || end <= before || freeStart >= before) return;
  // The allocator marked the end of the grown block in the free space after
  // it, touching that page: the huge pages start past it.
  const std::uintptr_t mark = freeStart + kHeaderBytes + kGrowRequestBytes;
  const std::uintptr_t first = (mark + kPageBytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const std::uintptr_t last = end & ~(kHugePageBytes - 1);
  if (first >= last) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  // Taken from the start of the free space, it leaves the rest at `first`.
  belowHugePages = std::malloc(first - freeStart - kHeaderBytes);
#endif
}

void tuneAllocator() {
#if defined(__GLIBC__)
  // One thread runs at a time, so the work's thread allocates from the main
  // heap: a thread's own heap grows a page range per system call, which the
  // engine, allocating at every node, would pay all along.
  mallopt(M_ARENA_MAX, 1);
  // The search's arrays along a branch grow by doubling. Below this size
  // they stay in the main heap, where the block an array leaves when it
  // grows serves the next nodes, instead of being unmapped while the new
  // one is mapped afresh and faulted in page by page.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  adviseHugePages();
}

}  // namespace

std::vector<std::size_t> stackSizesToTry(std::size_t addressSpaceCap) {
  std::size_t bytes = kWorkStackBytes;
  while (bytes > kSmallestWorkStackBytes && bytes > addressSpaceCap / 2) bytes /= 2;
  std::vector<std::size_t> sizes;
  for (; bytes >= kSmallestWorkStackBytes; bytes /= 2) sizes.push_back(bytes);
  return sizes;
}

std::size_t callingThreadStackBytes(std::size_t stackLimit) { return std::min(stackLimit, kUsualStackBytes); }

int runOnLargeStack(const std::function<int(std::size_t)>& work) {
  tuneAllocator();
  Job job{&work, 0, 0, nullptr};
  pthread_t thread;
  for (const std::size_t bytes : stackSizesToTry(limitOf(RLIMIT_AS))) {
    if (!started(job, bytes, thread)) continue;
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
    return job.result;
  }
  return work(callingThreadStackBytes(limitOf(RLIMIT_STACK)));
}

int runWithLargeStack(const std::function<int()>& work) {
  return runOnLargeStack([&](std::size_t) { return work(); });
}

}  // namespace kelm
