/*
 * Tests TStepCoalescer, which forwards scan and clean messages through a send callback and reads
 * time from a clock callback. The test replaces both: the sender records every forwarded message,
 * and the clock returns a time the script sets before each Send. SCAN_KEY messages are merged: the
 * first goes at once, and later ones add their lParam into a pending total. The total is forwarded
 * when a later step arrives after the interval, by 21 ms but not 19 ms in the cases, or just
 * before any other message. Other messages pass through unchanged and in order.
 */
#include "shell/StepCoalescer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvara {
namespace {

using namespace std::chrono_literals;

// A message as the coalescer forwarded it; the defaulted == lets whole vectors be compared with
// EXPECT_EQ.
struct Sent {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  bool operator==(const Sent&) const = default;
};

// One step of a script: at `at` ms the worker sends (message, code, lParam).
struct Step {
  int at;
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

struct Case {
  const char* name;
  std::vector<Step> script;
  std::vector<Sent> expected;
};

// In the second case, steps at 5, 10 and 19 ms add 1 + 0 + 1. The step at 21 ms adds 1 more and is
// the first past the interval, so one SCAN_KEY with lParam 3 follows the first. A pending total of
// 0 is still forwarded before SCAN_FOUND.
TEST(StepCoalescer, ForwardsAtMostOneStepMessagePerIntervalAndTheRestBeforeOtherMessages) {
  const std::vector<Case> cases = {
      {"the first step goes at once", {{0, WM_REGSCAN, SCAN_KEY, 1}}, {{WM_REGSCAN, SCAN_KEY, 1}}},
      {"steps within the interval are summed into the next one after it",
       {{0, WM_REGSCAN, SCAN_KEY, 1},
        {5, WM_REGSCAN, SCAN_KEY, 1},
        {10, WM_REGSCAN, SCAN_KEY, 0},
        {19, WM_REGSCAN, SCAN_KEY, 1},
        {21, WM_REGSCAN, SCAN_KEY, 1}},
       {{WM_REGSCAN, SCAN_KEY, 1}, {WM_REGSCAN, SCAN_KEY, 3}}},
      {"pending steps reach the window before the end of the scan",
       {{0, WM_REGSCAN, SCAN_KEY, 1},
        {3, WM_REGSCAN, SCAN_KEY, 1},
        {4, WM_REGSCAN, SCAN_KEY, 1},
        {5, WM_REGSCAN, SCAN_FINISHED, 0}},
       {{WM_REGSCAN, SCAN_KEY, 1}, {WM_REGSCAN, SCAN_KEY, 2}, {WM_REGSCAN, SCAN_FINISHED, 0}}},
      {"a key change without a step is still reported before a finding",
       {{0, WM_REGSCAN, SCAN_KEY, 1}, {2, WM_REGSCAN, SCAN_KEY, 0}, {3, WM_REGSCAN, SCAN_FOUND, 0}},
       {{WM_REGSCAN, SCAN_KEY, 1}, {WM_REGSCAN, SCAN_KEY, 0}, {WM_REGSCAN, SCAN_FOUND, 0}}},
      {"other messages pass unchanged and in order",
       {{0, WM_REGSCAN, SCAN_STARTED, 0}, {1, WM_REGSCAN, SCAN_CATEGORY, 4}, {2, WM_REGCLEAN, CLEAN_ACTION, 7}},
       {{WM_REGSCAN, SCAN_STARTED, 0}, {WM_REGSCAN, SCAN_CATEGORY, 4}, {WM_REGCLEAN, CLEAN_ACTION, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Sent> sent;
    // The fake clock starts at 1 s, and each script time is an offset in milliseconds from that
    // start.
    std::chrono::steady_clock::time_point now{1s};
    TStepCoalescer coalescer(
        [&](std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
          sent.push_back({m, w, l});
          // The sender's result is ignored by the expectations; every send reports 0.
          return std::intptr_t{0};
        },
        [&] { return now; });
    for (const auto& step : c.script) {
      // The clock is moved before Send, so the coalescer sees each step at its scripted time.
      now = std::chrono::steady_clock::time_point{1s} + std::chrono::milliseconds(step.at);
      coalescer.Send(step.message, step.wParam, step.lParam);
    }
    EXPECT_EQ(sent, c.expected);
  }
}

}  // namespace
}  // namespace kelvara
