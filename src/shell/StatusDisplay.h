// The status icons and colours of the cleaner page's texts.
#pragma once

#include "config/ColorText.h"

namespace kelvara {

enum class TStatusIcon { None, Done, Information, Warning, Error };

inline constexpr TColor kColorGreen = 1994033;
inline constexpr TColor kColorOrange = 29156;
inline constexpr TColor kColorRed = 398769;
inline constexpr TColor kColorGrey = 9605778;

}  // namespace kelvara
