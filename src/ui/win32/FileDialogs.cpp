/*
 * Shows the system's open and save dialogs for a single file. Both public calls go through
 * AskFileName, which turns the "|"-separated filter into the NUL-separated list the dialog reads
 * and puts the proposed name into a wide buffer. It returns the chosen path, or an empty string
 * when the dialog is cancelled or fails.
 */
#include "ui/win32/FileDialogs.h"

#include <commdlg.h>

#include <algorithm>

namespace kelvara::ui::win32 {
namespace {

// The filter as the dialogs want it: the parts ended by NULs, then a NUL.
std::wstring DialogFilter(const std::wstring& filter) {
  // Each "|" becomes a NUL and two more NULs are added, so "Zip File|*.zip" becomes "Zip File",
  // "*.zip" and an empty entry that ends the list.
  std::wstring result = filter;
  std::replace(result.begin(), result.end(), L'|', L'\0');
  result.push_back(L'\0');
  result.push_back(L'\0');
  return result;
}

std::wstring AskFileName(HWND owner, const std::wstring& filter, const std::wstring& extension,
                         const std::wstring& proposedName, bool save) {
  // The buffer's full size is passed as nMaxFile; the proposed name is cut so that at least one
  // NUL follows it.
  std::wstring buffer(32768, L'\0');
  std::copy_n(proposedName.begin(), std::min(proposedName.size(), buffer.size() - 1), buffer.begin());
  const std::wstring filterText = DialogFilter(filter);
  // Keeps what follows the last dot, so "*.zip" and "zip" both give "zip". Without a dot, npos + 1
  // wraps to 0 and the whole text is kept; an empty extension leaves lpstrDefExt null.
  const std::wstring bareExtension = extension.substr(std::min(extension.find_last_of(L'.') + 1, extension.size()));
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filterText.c_str();
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrDefExt = bareExtension.empty() ? nullptr : bareExtension.c_str();
  dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
  if (!chosen) return {};
  // The dialog writes a NUL-ended path, so cutting at the first NUL drops the rest of the buffer.
  buffer.resize(buffer.find(L'\0'));
  return buffer;
}

}  // namespace

std::wstring AskSaveFileName(HWND owner, const std::wstring& filter, const std::wstring& extension,
                             const std::wstring& proposedName) {
  return AskFileName(owner, filter, extension, proposedName, true);
}

std::wstring AskOpenFileName(HWND owner, const std::wstring& filter) {
  return AskFileName(owner, filter, L"", L"", false);
}

}  // namespace kelvara::ui::win32
