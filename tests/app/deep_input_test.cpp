// Deep formulas and the stack: the sizes tried for the work's stack, the
// depth granted on each, and the real program under a cap on its address
// space, where the large stack cannot be had.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/large_stack.hpp"
#include "app/stack_budget.hpp"
#include "formula/parse_props.hpp"
#include "run_program.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define KELM_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELM_UNDER_ASAN 1
#endif
#endif

namespace kelm {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20U;
constexpr std::size_t kGiB = std::size_t{1} << 30U;
constexpr std::size_t kNoCap = ~std::size_t{0};

TEST(WorkStack, SizesHalveFromTheLargeStackAndLeaveHalfTheCapToTheRest) {
  const auto uncapped = stackSizesToTry(kNoCap);
  ASSERT_FALSE(uncapped.empty());
  EXPECT_EQ(uncapped.front(), kWorkStackBytes);
  EXPECT_EQ(uncapped.back(), kSmallestWorkStackBytes);
  for (std::size_t i = 1; i < uncapped.size(); ++i) EXPECT_EQ(uncapped[i], uncapped[i - 1] / 2);

  EXPECT_EQ(stackSizesToTry(std::size_t{3'000'000} * 1024).front(), kGiB);  // ulimit -v 3000000
  EXPECT_EQ(stackSizesToTry(2 * kGiB).front(), kGiB);
  EXPECT_EQ(stackSizesToTry(2 * kGiB - 1).front(), kGiB / 2);
  // Below twice the smallest size, the smallest is still tried.
  EXPECT_EQ(stackSizesToTry(kMiB), std::vector<std::size_t>{kSmallestWorkStackBytes});
}

TEST(WorkStack, TheCallingThreadsStackIsTakenAtMostAsUsual) {
  EXPECT_EQ(callingThreadStackBytes(kNoCap), 8 * kMiB);
  EXPECT_EQ(callingThreadStackBytes(64 * kMiB), 8 * kMiB);
  EXPECT_EQ(callingThreadStackBytes(2 * kMiB), 2 * kMiB);
}

TEST(WorkStack, WorkIsToldItsStackAndItsResultComesBack) {
  std::size_t told = 0;
  EXPECT_EQ(runOnLargeStack([&](std::size_t stackBytes) {
              told = stackBytes;
              return 7;
            }),
            7);
  rlimit cap{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &cap), 0);
  EXPECT_EQ(told, stackSizesToTry(cap.rlim_cur == RLIM_INFINITY ? kNoCap : cap.rlim_cur).front());
  EXPECT_THROW(runWithLargeStack([]() -> int { throw std::runtime_error("from the work"); }), std::runtime_error);
}

TEST(StackBudget, DepthFollowsTheStack) {
  EXPECT_EQ(nestingWithin(kWorkStackBytes), kMaxNesting);
  EXPECT_EQ(nestingWithin(0), 0U);
  EXPECT_EQ(nestingWithin(stackBytesKeptAside()), 0U);
  EXPECT_EQ(nestingWithin(stackBytesKeptAside() + 10 * stackBytesPerLevel() + 1), 10U);
  // The usual 8 MiB stack of a thread holds some thousands of levels, not
  // the 100,000 of the large stack.
  const std::size_t onUsualStack = nestingWithin(8 * kMiB);
  EXPECT_GT(onUsualStack, 200U);
  EXPECT_LT(onUsualStack, kMaxNesting);
}

#ifndef KELM_UNDER_ASAN
// "-(-(...-(p)...))": `levels` parentheses deep.
std::string negations(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "-(";
  text += "p";
  text.append(levels, ')');
  return text;
}

// The program, run by the shell with its address space capped at
// `kilobytes`, reading the second line as the given formula.
testing::ProgramResult kelmCapped(std::size_t kilobytes, const std::string& formula, std::vector<std::string> options) {
  std::vector<std::string> arguments = {"-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"",
                                        KELM_BINARY};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return testing::runProgram({.program = "/bin/sh", .arguments = std::move(arguments), .input = "q\n" + formula + "\n"});
}

// The guard that the program reports for too deep a line, or 0.
std::size_t reportedGuard(const std::string& errors) {
  static const std::regex kTooDeep("kelm: line 2 holds a formula nested more than ([0-9]+) parentheses deep\n");
  std::smatch match;
  return std::regex_match(errors, match, kTooDeep) ? std::stoul(match[1]) : 0;
}
#endif

TEST(CappedAddressSpace, DeepFormulasAreReadOrRefusedNeverACrash) {
#ifdef KELM_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer cannot run under a cap on the address space";
#else
  // A cap common on shared servers: the 4 GiB stack cannot be had, a
  // smaller one is, and it holds a formula 40,000 levels deep.
  const auto roomy = kelmCapped(3'000'000, negations(40'000), {"-d", "-l", "2"});
  EXPECT_EQ(roomy.exitStatus, 0) << roomy.errors;
  EXPECT_EQ(roomy.errors, "");

  // Tighter caps: a smaller stack and a lower guard, named in the error;
  // a formula at the guard is read and drawn, one level more is refused.
  for (const std::size_t kilobytes : {std::size_t{400'000}, std::size_t{100'000}}) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
    const auto tooDeep = kelmCapped(kilobytes, negations(kMaxNesting), {"-d", "-l", "2"});
    EXPECT_EQ(tooDeep.exitStatus, 1);
    EXPECT_EQ(tooDeep.output, "");
    const std::size_t guard = reportedGuard(tooDeep.errors);
    ASSERT_GT(guard, 1000U) << tooDeep.errors;
    ASSERT_LT(guard, kMaxNesting);

    const auto atTheGuard = kelmCapped(kilobytes, negations(guard), {"-d", "-l", "2"});
    EXPECT_EQ(atTheGuard.exitStatus, 0) << atTheGuard.errors;
    EXPECT_NE(atTheGuard.output.find("strict digraph"), std::string::npos);

    const auto pastTheGuard = kelmCapped(kilobytes, negations(guard + 1), {"-d", "-l", "2"});
    EXPECT_EQ(pastTheGuard.exitStatus, 1);
    EXPECT_EQ(reportedGuard(pastTheGuard.errors), guard) << pastTheGuard.errors;

    // The model report reads the same way.
    const auto report = kelmCapped(kilobytes, negations(guard + 1), {});
    EXPECT_EQ(report.exitStatus, 1);
    EXPECT_EQ(reportedGuard(report.errors), guard) << report.errors;
  }
#endif
}

}  // namespace
}  // namespace kelm
