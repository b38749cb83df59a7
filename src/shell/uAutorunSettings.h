// The Auto Run page of the settings window: the one-click desktop shortcut
// "Clean Registry - 1 Click.lnk" that starts the program in the automatic
// mode, and the help link of the command-line mode.
//
// On OK a checked box makes the shortcut when it is missing (with the icon
// "1c.ico" of the program folder when that file exists, else without an
// icon); an existing shortcut is never touched, and unchecking never
// deletes one. A failure shows a message naming the shortcut's path.
#pragma once

#include <string>

#include "config/uConfig.h"

namespace kelvara {

inline constexpr wchar_t kOneClickShortcutName[] = L"Clean Registry - 1 Click.lnk";
inline constexpr wchar_t kOneClickIconName[] = L"1c.ico";

class TAutorunView {
 public:
  virtual ~TAutorunView() = default;
  virtual void SetCaptions(const std::wstring& shortcut, const std::wstring& commandLineTitle,
                           const std::wstring& commandLineText, const std::wstring& helpLink) = 0;
  virtual void SetShortcutChecked(bool checked) = 0;
  virtual void OpenAddress(const std::wstring& address) = 0;
  virtual void ShowError(const std::wstring& text) = 0;
};

class TFrmAutorunSettings {
 public:
  // `desktopFolder`: the user's desktop folder; empty when it is unknown.
  TFrmAutorunSettings(TAutorunView& view, const TConfig& config, std::wstring desktopFolder);

  void Loadconfig();
  void FormShow();
  void Localize();
  void chk1Click(bool checked);
  void lblHelpClick();
  void SaveConfig();

 private:
  [[nodiscard]] std::wstring ShortcutPath() const;

  TAutorunView& fView;
  const TConfig& fConfig;
  std::wstring fDesktop;
  bool fChecked = false;
};

}  // namespace kelvara
