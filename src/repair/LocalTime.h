// Moments in the forms the backup list shows them: file times (seconds
// since 1970 UTC) and the CIM datetime texts of WMI, both as local
// date-time values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "config/DateTime.h"

namespace kelvara {

TDateTime UnixToLocalDateTime(std::int64_t unixSeconds);
// "yyyymmddHHMMSS.mmmmmmsUUU": the time at UTC offset sUUU minutes. The
// fraction and the offset may be asterisks (unknown: 0). nullopt for
// anything else, or an impossible date.
std::optional<TDateTime> ParseCimDateTime(std::wstring_view text);

}  // namespace kelvara
