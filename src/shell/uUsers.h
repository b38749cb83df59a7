// The User page of the settings window: whether the scans cover only the
// running user, every user, or the checked users of the list of other
// user profiles. Names compare without case.
//
// Only an administrator may choose other users; "Selected users" needs at
// least one other profile, and the list is usable only while it is
// chosen. On OK with "All users" the names of every listed profile that
// the list of chosen users lacks are added to it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "config/uConfig.h"

namespace kelvara {

enum class TUsersChoice { CurrentUser, AllUsers, SelectedUsers };

class TUsersView {
 public:
  virtual ~TUsersView() = default;
  virtual void SetCaptions(const std::wstring& currentUser, const std::wstring& allUsers,
                           const std::wstring& selectedUsers) = 0;
  virtual void AddUser(const std::wstring& name, bool checked) = 0;
  virtual void SetChoice(TUsersChoice choice) = 0;
  virtual void SetChoicesEnabled(bool allUsers, bool selectedUsers) = 0;
  virtual void SetListEnabled(bool enabled) = 0;
};

class TFrmUsers {
 public:
  TFrmUsers(TUsersView& view, TConfig& config);

  void Loadconfig();
  void FormShow();
  void Localize();
  // One of the three choices was clicked.
  void ChoiceClick(TUsersChoice choice);
  void lstUserChecked(std::size_t row, bool checked);
  void SaveConfig();

 private:
  void ApplyRules();

  TUsersView& fView;
  TConfig& fConfig;
  std::vector<std::wstring> fNames;
  std::vector<bool> fChecked;
  TUsersChoice fChoice = TUsersChoice::CurrentUser;
};

}  // namespace kelvara
