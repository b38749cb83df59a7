/*
 * Turns moments into local TDateTime values. UnixToLocalDateTime converts seconds since 1970 UTC
 * through std::localtime. ParseCimDateTime checks the fixed 25-character CIM layout, converts the
 * text to UTC seconds with DaysFromCivil and passes them to UnixToLocalDateTime.
 */
#include "repair/LocalTime.h"

#include <ctime>
#include <mutex>

namespace kelvara {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Traced for the epoch date itself: y=1969, era=4, yoe=369, doy=306, doe=135080, and
  // 4*146097+135080-719468 gives 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Requires from+count <= text.size(). ParseCimDateTime meets this through its length check of 25.
bool Digits(std::wstring_view text, std::size_t from, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
  }
  return true;
}

}  // namespace

TDateTime UnixToLocalDateTime(std::int64_t unixSeconds) {
  // std::localtime shares one buffer per process on some C libraries.
  static std::mutex lock;
  const auto seconds = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  {
    const std::lock_guard<std::mutex> guard(lock);
    // If localtime fails, `local` stays zeroed, and any date that EncodeDateTime rejects then
    // yields 0.0.
    if (const std::tm* tm = std::localtime(&seconds)) local = *tm;
  }
  TDateParts parts;
  parts.year = local.tm_year + 1900;
  parts.month = local.tm_mon + 1;
  parts.day = local.tm_mday;
  parts.hour = local.tm_hour;
  parts.minute = local.tm_min;
  // A leap second of 60 is clamped to 59, which EncodeDateTime accepts.
  parts.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return EncodeDateTime(parts).value_or(0.0);
}

std::optional<TDateTime> ParseCimDateTime(std::wstring_view text) {
  // Asterisks are accepted only as full runs: "***" for the offset and "******" for the fraction.
  // A mix of digits and asterisks is rejected.
  if (text.size() != 25 || text[14] != L'.' || (text[21] != L'+' && text[21] != L'-')) return std::nullopt;
  TDateParts parts;
  if (!Digits(text, 0, 4, parts.year) || !Digits(text, 4, 2, parts.month) || !Digits(text, 6, 2, parts.day) ||
      !Digits(text, 8, 2, parts.hour) || !Digits(text, 10, 2, parts.minute) || !Digits(text, 12, 2, parts.second))
    return std::nullopt;
  int offset = 0;
  if (text.substr(22) != L"***" && !Digits(text, 22, 3, offset)) return std::nullopt;
  if (text[21] == L'-') offset = -offset;
  int micro = 0;
  if (text.substr(15, 6) != L"******" && !Digits(text, 15, 6, micro)) return std::nullopt;
  // Impossible dates such as month 13 are rejected here, before DaysFromCivil would count them.
  if (!EncodeDateTime(parts)) return std::nullopt;
  // The offset is in minutes. "+060" gives 60, which subtracts 3600 seconds, so 10:30 at that
  // offset becomes 09:30 UTC.
  const std::int64_t utc =
      DaysFromCivil(parts.year, static_cast<unsigned>(parts.month), static_cast<unsigned>(parts.day)) * 86400 +
      parts.hour * 3600 + parts.minute * 60 + parts.second - offset * 60;
  // The microseconds are added as a fraction of a day: 500000 adds 0.5 s, which is 0.5/86400 of a
  // day.
  return UnixToLocalDateTime(utc) + micro / 1e6 / 86400.0;
}

}  // namespace kelvara
