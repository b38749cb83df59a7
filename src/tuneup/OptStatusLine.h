// The tune-up page's status line: the congratulation when nothing is left
// to optimize, else "The following %d items can be optimized." in three
// parts, the count shown in its own colour.
#pragma once

#include <string>

namespace kelvara {

struct TOptStatusLine {
  bool AllOptimized = false;
  std::wstring Before;  // the whole text when AllOptimized
  std::wstring Count;
  std::wstring After;
  [[nodiscard]] std::wstring Text() const { return Before + Count + After; }
};

// For `count` items not optimized: count 0 gives [Tuneup] "NoItems";
// otherwise " " + [Tuneup] "OptItems" split at "%d" (the English text when
// the translation lacks "%d").
TOptStatusLine OptStatusLine(int count);

}  // namespace kelvara
