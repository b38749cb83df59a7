/*
 * Handles the portable-copy menu command. An empty name from the save dialog means it was
 * cancelled. The zip is then written while TBusyCursor shows the wait cursor. The outcome is
 * either an error dialog with TZipError's message or Explorer opened on the new file.
 */
#include "ui/win32/MainWindowPortable.h"

#include <shellapi.h>

#include "shell/PortableZip.h"
#include "ui/win32/FileDialogs.h"
#include "ui/win32/MessageDialog.h"

namespace kelvara::ui::win32 {
namespace {

constexpr wchar_t kProposedName[] = L"KLVPortable.zip";

// The busy cursor for the life of the object.
class TBusyCursor {
 public:
  TBusyCursor() : fPrevious(::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)))) {}
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
  ~TBusyCursor() { ::SetCursor(fPrevious); }

 private:
  HCURSOR fPrevious;
};

}  // namespace

TMainWindowPortable::TMainWindowPortable(HWND window, TFrmKLV& state) : fWindow(window), fState(state) {}

void TMainWindowPortable::RegisterCommands() {
  fState.SetCommand(L"pmPortable", [this] { CreatePortableCopy(); });
}

void TMainWindowPortable::CreatePortableCopy() {
  const std::wstring zipFile = AskSaveFileName(fWindow, L"Zip File|*.zip", L"*.zip", kProposedName);
  if (zipFile.empty()) return;
  TZipError error;
  bool made = false;
  {
    // The scope ends the busy cursor before any dialog shows, since the destructor restores the
    // previous cursor.
    const TBusyCursor busy;
    made = CreatePortableZip(fState.Config(), zipFile, TZipOptions{}, error);
  }
  if (!made) {
    ShowMessageDialog(fWindow, mtError,
                      L"The portable copy \"" + zipFile + L"\" could not be written: " + error.message, mbOK);
    return;
  }
  // Explorer's /select switch opens the folder with the new file highlighted.
  const std::wstring parameters = L"/e, /select, " + zipFile;
  ::ShellExecuteW(fWindow, nullptr, L"explorer", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace kelvara::ui::win32
