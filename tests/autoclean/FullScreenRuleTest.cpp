/*
 * Checks that full-screen is reported only when one non-desktop window lies under all four screen
 * corners, and which window classes count as the desktop.
 */
#include "autoclean/FullScreenRule.h"

#include <gtest/gtest.h>

namespace kelvara {
namespace {

TEST(FullScreenRule, OneOrdinaryWindowUnderAllFourCorners) {
  const TCornerWindow game{0x100, false};
  const TCornerWindow editor{0x200, false};
  const TCornerWindow desktop{0x10, true};
  // A default-built window stands for a corner with no window under it.
  const TCornerWindow none{};
  struct Case {
    const char* name;
    std::array<TCornerWindow, 4> corners;
    bool expected;
  };
  const Case cases[] = {
      {"a full-screen game", {game, game, game, game}, true},
      {"the empty desktop", {desktop, desktop, desktop, desktop}, false},
      {"a window and the task bar", {game, game, game, editor}, false},
      {"a corner with no window", {game, game, none, game}, false},
      {"the desktop at one corner", {desktop, game, game, game}, false},
  };
  // One different window at a single corner is enough to give false, as the task-bar case shows.
  for (const Case& c : cases) EXPECT_EQ(IsFullScreenActive(c.corners), c.expected) << c.name;
  EXPECT_TRUE(IsDesktopWindowClass(L"Progman"));
  EXPECT_TRUE(IsDesktopWindowClass(L"WorkerW"));
  EXPECT_FALSE(IsDesktopWindowClass(L"Notepad"));
}

}  // namespace
}  // namespace kelvara
