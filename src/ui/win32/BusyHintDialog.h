// The busy hint of System Restore work: a small modal window with a text
// and a moving bar, shown while a TSystemRestoreWorker creates a restore
// point or restores the system. The worker starts once the window exists,
// with the window as the target of its close request, which it posts. The
// hint closes only on that request (WM_CLOSE carrying the mark 12345) and
// keeps its first parameter as the error code; the user cannot close it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "repair/SystemRestoreWorker.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"

namespace kelvara::ui::win32 {

class TWin32BusyHint final : public TModalDialog {
 public:
  TWin32BusyHint(TFontCache& fonts, TWorkType workType, std::int64_t sequenceNumber, std::wstring text);
  ~TWin32BusyHint() override;

  // Shows the hint over `owner` until the worker's close request; the
  // error code it carried (-1 when the hint ended otherwise).
  std::int32_t Run(HWND owner);

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  TFontCache& fFonts;
  TWorkType fWorkType;
  std::int64_t fSequenceNumber;
  std::wstring fText;
  std::int32_t fErrorCode = -1;
  // The worker posts to the window through the target: declared first,
  // so the worker is joined before the target goes.
  std::unique_ptr<TMessageTarget> fTarget;
  std::unique_ptr<TSystemRestoreWorker> fWorker;
};

}  // namespace kelvara::ui::win32
