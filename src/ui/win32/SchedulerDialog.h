// The Win32 view of the schedule dialog TFrmScheduler: the hint, the run
// type list, the day list and the time spinner with their labels, OK and
// Cancel. The state class decides the rows' places and creates the task.
#pragma once

#include <windows.h>

#include <string>

#include "autoclean/uSTask.h"
#include "ui/win32/FontCache.h"
#include "ui/win32/ModalDialog.h"

namespace kelvara::ui::win32 {

class TWin32SchedulerDialog final : public TModalDialog, public TSchedulerView {
 public:
  TWin32SchedulerDialog(TFontCache& fonts, const std::wstring& program);

  // TSchedulerView
  void SetTexts(const TSchedulerTexts& texts) override;
  void SetRunTypes(const std::vector<std::wstring>& items, int selected) override;
  void SetDays(const std::vector<std::wstring>& items, int selected) override;
  void SetTime(int hour, int minute) override;
  void PlaceRows(const TSchedulerRows& rows) override;
  void ShowCreateFailure(const std::wstring& text, bool errorDialog) override;
  void Close(bool ok) override;

 protected:
  void CreateDialogWindow(HWND owner) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  TFontCache& fFonts;
  TFrmScheduler fState;
  HFONT fFont = nullptr;
  HWND fHint = nullptr;
  HWND fTypeLabel = nullptr;
  HWND fType = nullptr;
  HWND fDayLabel = nullptr;
  HWND fDay = nullptr;
  HWND fTimeLabel = nullptr;
  HWND fTime = nullptr;
  HWND fOk = nullptr;
  HWND fCancel = nullptr;
};

}  // namespace kelvara::ui::win32
