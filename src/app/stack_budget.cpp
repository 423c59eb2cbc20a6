#include "app/stack_budget.hpp"

#include <algorithm>

#include "formula/parse_props.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define KELM_LARGE_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELM_LARGE_FRAMES 1
#endif
#endif
#if !defined(__OPTIMIZE__)
#define KELM_LARGE_FRAMES 1
#endif

namespace kelm {

namespace {

// The worst costs of a level that bench_stack measured: 403 bytes with -O2
// (the eventualities of a formula, which the reports and the drawing reach),
// 1729 in a debug build under the address sanitizer (the eventualities). The
// grants leave a margin of nearly five times, for paths that were not
// measured and for compilers that lay out frames otherwise.
#ifdef KELM_LARGE_FRAMES
constexpr std::size_t kBytesPerLevel = 8192;
constexpr std::size_t kKeptAside = std::size_t{4} << 20U;
#else
constexpr std::size_t kBytesPerLevel = 2048;
constexpr std::size_t kKeptAside = std::size_t{1} << 20U;
#endif

}  // namespace

std::size_t stackBytesPerLevel() { return kBytesPerLevel; }
std::size_t stackBytesKeptAside() { return kKeptAside; }

std::size_t nestingWithin(std::size_t stackBytes) {
  if (stackBytes <= kKeptAside) return 0;
  return std::min((stackBytes - kKeptAside) / kBytesPerLevel, kMaxNesting);
}

}  // namespace kelm
