/*
 * Builds the tune-up status line for a count of unoptimized items, splitting the translated text
 * at "%d" so that the number can be drawn apart from the words around it.
 */
#include "tuneup/OptStatusLine.h"

#include "config/LangLookup.h"

namespace kelvara {

TOptStatusLine OptStatusLine(int count) {
  TOptStatusLine line;
  if (count == 0) {
    line.AllOptimized = true;
    line.Before = LangLookup(L"Tuneup", L"NoItems",
                             L"Congratulate! All items have been optimized, there are no more items can be optimized.");
    return line;
  }
  constexpr wchar_t kEnglish[] = L"The following %d items can be optimized.";
  std::wstring text = L" " + LangLookup(L"Tuneup", L"OptItems", L"The following %d items can be optimized.");
  std::size_t mark = text.find(L"%d");
  if (mark == std::wstring::npos) {
    text = std::wstring(L" ") + kEnglish;
    mark = text.find(L"%d");
  }
  line.Before = text.substr(0, mark);
  line.Count = std::to_wstring(count);
  // The "+ 2" skips the two characters of "%d"; for 5 items the result is " The following " + "5"
  // + " items can be optimized.".
  line.After = text.substr(mark + 2);
  return line;
}

}  // namespace kelvara
