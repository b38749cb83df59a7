/*
 * User page controller. Loadconfig fills the list with every profile except the running user's,
 * ticking those named in the configuration, and derives the initial choice from the configuration.
 * ApplyRules runs after loading, on each show and on each choice click, and may override the
 * choice the user or the configuration made. lstUserChecked keeps fChecked in step with the view's
 * check boxes, and SaveConfig writes the choice and the names back into TConfig. fNames and
 * fChecked are parallel vectors indexed by list row.
 */
#include "shell/uUsers.h"

#include <algorithm>

#include "platform/Text.h"
#include "scanner/UserProfiles.h"
#include "shell/Localize.h"
#include "sysutil/AdminFlag.h"

namespace kelvara {
namespace {

bool HoldsName(const std::vector<std::wstring>& names, const std::wstring& name) {
  // CompareText gives a caseless comparison, so a stored "ALICE" still ticks the listed profile
  // "alice".
  return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) { return CompareText(n, name) == 0; });
}

}  // namespace

TFrmUsers::TFrmUsers(TUsersView& view, TConfig& config) : fView(view), fConfig(config) {}

void TFrmUsers::Loadconfig() {
  for (const TUserInfo& user : UserList()) {
    // The running user is never listed; that user is covered by every choice, so there is nothing
    // to tick.
    if (user.IsCurUser) continue;
    const bool checked = HoldsName(fConfig.UsersList, user.UserName);
    fNames.push_back(user.UserName);
    fChecked.push_back(checked);
    fView.AddUser(user.UserName, checked);
  }
  // AllUsers takes precedence over a non-empty list; only with both unset does the page start on
  // the current user.
  fChoice = fConfig.AllUsers             ? TUsersChoice::AllUsers
            : !fConfig.UsersList.empty() ? TUsersChoice::SelectedUsers
                                         : TUsersChoice::CurrentUser;
  ApplyRules();
}

void TFrmUsers::FormShow() {
  Localize();
  ApplyRules();
}

void TFrmUsers::Localize() {
  auto captions = LocalizedCaptions(FrmUsersComponents());
  fView.SetCaptions(captions[L"rdcuser"], captions[L"rdauser"], captions[L"rdusers"]);
}

void TFrmUsers::ChoiceClick(TUsersChoice choice) {
  fChoice = choice;
  ApplyRules();
}

void TFrmUsers::lstUserChecked(std::size_t row, bool checked) {
  // Rows outside the list are ignored, so a stale row index from the view cannot write past
  // fChecked.
  if (row < fChecked.size()) fChecked[row] = checked;
}

// Without another profile, or for a user who is not an administrator, the
// choices that need one fall back to the running user alone.
void TFrmUsers::ApplyRules() {
  const bool admin = IsAdmin();
  const bool selectable = admin && !fNames.empty();
  // For example, a non-administrator whose configuration says AllUsers is moved to CurrentUser
  // here, and OK then saves it that way.
  if (!admin || (fChoice == TUsersChoice::SelectedUsers && !selectable)) fChoice = TUsersChoice::CurrentUser;
  fView.SetChoicesEnabled(admin, selectable);
  fView.SetChoice(fChoice);
  fView.SetListEnabled(fChoice == TUsersChoice::SelectedUsers);
}

void TFrmUsers::SaveConfig() {
  fConfig.AllUsers = fChoice == TUsersChoice::AllUsers;
  switch (fChoice) {
    case TUsersChoice::SelectedUsers:
      // The list is rebuilt from the ticked rows in list order, so any stored name that is not a
      // listed profile is dropped.
      fConfig.UsersList.clear();
      for (std::size_t i = 0; i < fNames.size(); ++i) {
        if (fChecked[i]) fConfig.UsersList.push_back(fNames[i]);
      }
      break;
    case TUsersChoice::CurrentUser:
      fConfig.UsersList.clear();
      break;
    case TUsersChoice::AllUsers:
      // Stored names are kept and only the missing listed profiles are appended, so switching back
      // to "Selected users" later still finds the earlier ticks.
      for (const std::wstring& name : fNames) {
        if (!HoldsName(fConfig.UsersList, name)) fConfig.UsersList.push_back(name);
      }
      break;
  }
}

}  // namespace kelvara
