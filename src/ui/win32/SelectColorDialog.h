// The skin colour picker TFrmSelectColor: a colour picture; pressing the
// left mouse button on it, or moving over it with the button held, applies
// the colour of the pixel under the cursor at once. Closing keeps the last
// colour applied; there is no cancel.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "config/ColorText.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"
#include "ui/win32/UiHandles.h"

namespace kelvara::ui::win32 {

class TWin32SelectColorDialog final : public TModalDialog {
 public:
  TWin32SelectColorDialog(TFontCache& fonts, std::function<void(TColor)> apply);

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void MakePicture(int width, int height);
  void PickAt(int x, int y);

  TFontCache& fFonts;
  std::function<void(TColor)> fApply;
  BitmapHandle fPicture;
  std::uint32_t* fPixels = nullptr;  // 0x00RRGGBB, top-down rows
  int fWidth = 0;
  int fHeight = 0;
  int fMargin = 0;
};

}  // namespace kelvara::ui::win32
