// The settings window: four pages behind tab buttons, each created and
// loaded on its first visit. OK saves the pages visited in this opening,
// in the order General, Exclusion, Auto Run, User, and closes; Cancel
// closes without saving (only the General page's backup check box has
// changed TConfig already). OK saves nothing and stays open while the
// General page refuses its backup folder.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "config/uConfig.h"
#include "shell/uAutorunSettings.h"
#include "shell/uExclusion.h"
#include "shell/uGeneral.h"
#include "shell/uUsers.h"

namespace kelvara {

enum class TSettingsTab { tsCommon, tsAutoRun, tsExclusion, tsUsers };

class TSettingsView {
 public:
  virtual ~TSettingsView() = default;
  virtual void SetCaptions(const std::wstring& general, const std::wstring& autoRun, const std::wstring& exclusion,
                           const std::wstring& users, const std::wstring& ok, const std::wstring& cancel) = 0;
  // The views of the pages; a page's window is made on the first call.
  virtual TGeneralView& GeneralView() = 0;
  virtual TAutorunView& AutorunView() = 0;
  virtual TExclusionView& ExclusionView() = 0;
  virtual TUsersView& UsersView() = 0;
  // Shows the page of `tab` in the centre panel and hides the others.
  virtual void ShowPage(TSettingsTab tab) = 0;
  virtual void Close() = 0;
};

class TFrmSettings {
 public:
  // `desktopFolder` holds the one-click shortcut; `checkNow` is the main
  // window's update check.
  TFrmSettings(TSettingsView& view, TConfig& config, std::wstring desktopFolder, std::function<void()> checkNow);

  void FormShow();
  void Localize();
  void TabClick(TSettingsTab tab);
  void btnokClick();
  void btncancelClick();
  // Which of OK and Cancel is in its selected state; Enter presses it.
  void ButtonSelected(bool ok);
  void KeyEnter();

  // The pages visited so far (null before the first visit).
  [[nodiscard]] TFrmGeneral* General() const { return fGeneral.get(); }
  [[nodiscard]] TFrmAutorunSettings* Autorun() const { return fAutorun.get(); }
  [[nodiscard]] TFrmExclusion* Exclusion() const { return fExclusion.get(); }
  [[nodiscard]] TFrmUsers* Users() const { return fUsers.get(); }
  // Whether OK changed the language, which the main window then applies.
  [[nodiscard]] bool LanguageChanged() const { return fConfig.Lang != fLanguageAtStart; }

 private:
  TSettingsView& fView;
  TConfig& fConfig;
  std::wstring fDesktop;
  std::function<void()> fCheckNow;
  std::wstring fLanguageAtStart;
  std::unique_ptr<TFrmGeneral> fGeneral;
  std::unique_ptr<TFrmAutorunSettings> fAutorun;
  std::unique_ptr<TFrmExclusion> fExclusion;
  std::unique_ptr<TFrmUsers> fUsers;
  bool fOkSelected = true;
};

}  // namespace kelvara
