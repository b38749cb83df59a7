// The fonts of the windows, made from the current language's font and kept
// for the life of the cache: one font per face, size, weight, character
// set and resolution, shared by every window that asks for it.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

#include "config/LanguageSettings.h"
#include "ui/win32/UiHandles.h"

namespace kelvara::ui::win32 {

class TFontCache {
 public:
  // The font of `font` at `dpi`, its size raised by `sizeDelta` points.
  // Falls back to the system's message font when the face cannot be made.
  HFONT Get(const TLanguageFont& font, int dpi, int weight = FW_NORMAL, int sizeDelta = 0);

 private:
  using Key = std::tuple<std::wstring, int, int, int, int>;  // face, points, weight, charset, dpi
  std::map<Key, FontHandle> fFonts;
};

}  // namespace kelvara::ui::win32
