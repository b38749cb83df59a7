// The two lines of the cleaner page's start panel: when the registry was
// last cleaned, and what the user is advised to do about it.
#pragma once

#include <optional>
#include <string>

#include "config/DateTime.h"
#include "config/MemIniFile.h"
#include "shell/StatusDisplay.h"

namespace kelvara {

struct TLastCleanAdvice {
  std::wstring first;
  std::wstring second;
  TColor color = 0;
  TStatusIcon icon = TStatusIcon::None;
};

// [Clean] LastTime as a float date (or a date text); nullopt while no clean
// is recorded or the value cannot be read.
std::optional<TDateTime> ReadLastClean(const TMemIniFile& ini);

// The time of a clean in the user's short date and long time formats; the
// time is left out at exactly midnight.
std::wstring LastCleanDateText(TDateTime time);

// The whole days since `lastClean`, rounded to the nearest day (an exact
// half to the even number).
int DaysSince(TDateTime lastClean, TDateTime now);

// Never cleaned (nullopt): the cleanup suggestion. Else the date, and by the
// days since: up to 7 green and done, 8 to 29 orange and information, 30 or
// more red and warning.
TLastCleanAdvice LastCleanAdvice(std::optional<TDateTime> lastClean, TDateTime now);

}  // namespace kelvara
