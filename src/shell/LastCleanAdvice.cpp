/*
 * Turns the recorded time of the last registry clean into the start panel's advice. ReadLastClean
 * gets the time from the ini file. LastCleanAdvice then picks the two texts, the colour and the
 * icon from that time and the current time. It uses LastCleanDateText for the shown date and
 * DaysSince for the age in days.
 */
#include "shell/LastCleanAdvice.h"

#include <cmath>
#include <limits>

#include "config/LangFormat.h"
#include "config/LangLookup.h"
#include "platform/Platform.h"

namespace kelvara {

std::optional<TDateTime> ReadLastClean(const TMemIniFile& ini) {
  // lowest() is the read default. Getting it back means the key is absent, and non-finite values
  // are refused as well.
  constexpr TDateTime kMissing = std::numeric_limits<TDateTime>::lowest();
  const TDateTime value = ini.ReadFloatDate(L"Clean", L"LastTime", kMissing);
  if (value == kMissing || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::wstring LastCleanDateText(TDateTime time) {
  const TDateParts parts = DecodeDateTime(time);
  const platform::LocalDateTime local{parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second};
  std::wstring text = platform::System().ShortDateText(local);
  // Milliseconds count too, so a time of 00:00:00.500 still shows its time part.
  if (parts.hour != 0 || parts.minute != 0 || parts.second != 0 || parts.millisecond != 0) {
    text += L" " + platform::System().LongTimeText(local);
  }
  return text;
}

// With the default rounding mode, 7.5 days gives 8 and 6.5 gives 6. A last clean later than now
// gives a negative count.
int DaysSince(TDateTime lastClean, TDateTime now) { return static_cast<int>(std::nearbyint(now - lastClean)); }

TLastCleanAdvice LastCleanAdvice(std::optional<TDateTime> lastClean, TDateTime now) {
  TLastCleanAdvice advice;
  if (!lastClean) {
    advice.first = LangLookup(L"Message", L"AdviseClean",
                              L"Regular registry cleanup can get your PC running more quickly and more safely.");
    advice.second = LangLookup(L"Translation", L"FrmRegClean.lblstat.caption",
                               L"By now you haven't cleaned your registry. An instant cleanup is suggested!");
    return advice;
  }
  advice.first = LangLookup(L"Message", L"LastClean", L"The last time you cleaned your registry was at:") + L" " +
                 LastCleanDateText(*lastClean);
  const int days = DaysSince(*lastClean, now);
  if (days <= 7) {
    advice.second = LangLookup(
        L"Message", L"7Before",
        L"Keepping your registry clean is a good habit, this habit make your PC run faster and more stable.");
    advice.color = kColorGreen;
    advice.icon = TStatusIcon::Done;
    return advice;
  }
  advice.second = LangLookupFormat(
      L"Message", L"7After",
      L"There were %d days passed since the last time, immediate to scan your registry is recommended.",
      {std::int64_t{days}});
  // Example: 12 days gives orange and information, and 30 days gives red and warning. A negative
  // count falls into the green case above.
  advice.color = days < 30 ? kColorOrange : kColorRed;
  advice.icon = days < 30 ? TStatusIcon::Information : TStatusIcon::Warning;
  return advice;
}

}  // namespace kelvara
