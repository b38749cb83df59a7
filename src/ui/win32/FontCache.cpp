/*
 * Hands out one font per face, point size, weight, character set and DPI. It creates the font on
 * the first request, and the map owns the handle, so every caller shares the same HFONT for the
 * cache's life.
 */
#include "ui/win32/FontCache.h"

namespace kelvara::ui::win32 {

HFONT TFontCache::Get(const TLanguageFont& font, int dpi, int weight, int sizeDelta) {
  const int points = font.size + sizeDelta;
  Key key{font.name, points, weight, font.charset, dpi};
  const auto found = fFonts.find(key);
  if (found != fFonts.end()) return found->second.get();
  LOGFONTW lf{};
  // A negative height asks for the character height in pixels, converted from points at dpi: 9
  // points at 96 DPI gives -12.
  lf.lfHeight = -::MulDiv(points, dpi, 72);
  lf.lfWeight = weight;
  lf.lfCharSet = static_cast<BYTE>(font.charset);
  lf.lfQuality = CLEARTYPE_QUALITY;
  // The struct starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name
  // always ends with a NUL.
  font.name.copy(lf.lfFaceName, LF_FACESIZE - 1);
  FontHandle made(::CreateFontIndirectW(&lf));
  // The message font is made at the requested weight but keeps its own size and face.
  if (!made) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    metrics.lfMessageFont.lfWeight = weight;
    made.reset(::CreateFontIndirectW(&metrics.lfMessageFont));
  }
  const HFONT result = made.get();
  fFonts.emplace(std::move(key), std::move(made));
  return result;
}

}  // namespace kelvara::ui::win32
