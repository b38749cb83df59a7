// The Win32 view of the settings window's User page: the three choices
// (current user, all users, selected users) and the list of the other
// users' profiles with check boxes.
#pragma once

#include "shell/uSettings.h"
#include "ui/win32/SettingsPage.h"

namespace kelvara::ui::win32 {

class TWin32UsersPage final : public TSettingsPage, public TUsersView {
 public:
  TWin32UsersPage(HWND panel, HFONT font, TFrmSettings& settings);

  // TUsersView
  void SetCaptions(const std::wstring& currentUser, const std::wstring& allUsers,
                   const std::wstring& selectedUsers) override;
  void AddUser(const std::wstring& name, bool checked) override;
  void SetChoice(TUsersChoice choice) override;
  void SetChoicesEnabled(bool allUsers, bool selectedUsers) override;
  void SetListEnabled(bool enabled) override;

 protected:
  void OnCommand(int id, int code, HWND control) override;
  void OnNotify(const NMHDR& header) override;

 private:
  TFrmSettings& fSettings;
  HWND fCurrent = nullptr;
  HWND fAll = nullptr;
  HWND fSelected = nullptr;
  HWND fList = nullptr;
};

}  // namespace kelvara::ui::win32
