/*
 * Drives the one-click shortcut check box. Loadconfig ticks it when the shortcut already lies on
 * the desktop, chk1Click only records the choice, and SaveConfig, run on OK, creates the shortcut.
 * The shortcut path is empty when the desktop folder is unknown. Loadconfig treats that as no
 * shortcut, and SaveConfig reports it as an error.
 */
#include "shell/uAutorunSettings.h"

#include "config/LangLookup.h"
#include "platform/Platform.h"
#include "shell/Localize.h"
#include "shell/UrlOverride.h"
#include "sysutil/ShellActions.h"
#include "sysutil/SystemFolders.h"

namespace kelvara {

TFrmAutorunSettings::TFrmAutorunSettings(TAutorunView& view, const TConfig& config, std::wstring desktopFolder)
    : fView(view), fConfig(config), fDesktop(std::move(desktopFolder)) {}

std::wstring TFrmAutorunSettings::ShortcutPath() const {
  return fDesktop.empty() ? std::wstring() : IncludeTrailingBackslash(fDesktop) + kOneClickShortcutName;
}

void TFrmAutorunSettings::Loadconfig() {
  const std::wstring link = ShortcutPath();
  fChecked = !link.empty() && platform::HostFiles().FileExists(link);
  fView.SetShortcutChecked(fChecked);
}

void TFrmAutorunSettings::FormShow() { Localize(); }

void TFrmAutorunSettings::Localize() {
  auto captions = LocalizedCaptions(FrmAutorunSettingsComponents());
  fView.SetCaptions(captions[L"chk1"], captions[L"lblcmd"], captions[L"lblcmdtext"], captions[L"lblhelp"]);
}

void TFrmAutorunSettings::chk1Click(bool checked) { fChecked = checked; }

void TFrmAutorunSettings::lblHelpClick() {
  // Japanese configurations open a fixed address. Others open the HelpUrl override, with
  // kHelpAddress as its default.
  fView.OpenAddress(fConfig.isJP ? kJapaneseHelpAddress : UrlOverride(L"HelpUrl", kHelpAddress));
}

void TFrmAutorunSettings::SaveConfig() {
  if (!fChecked) return;
  platform::HostFilesApi& host = platform::HostFiles();
  const std::wstring link = ShortcutPath();
  if (!link.empty() && host.FileExists(link)) return;
  const std::wstring icon = fConfig.Path + kOneClickIconName;
  // The program is started with "-a" in the program's folder. An empty icon path is passed when
  // 1c.ico is missing. An unknown desktop skips the call and goes straight to the error.
  if (link.empty() || !CreateShortcut(host.ProgramFile(), L"-a", fConfig.Path, fDesktop, kOneClickShortcutName,
                                      host.FileExists(icon) ? icon : std::wstring())) {
    fView.ShowError(L"The desktop shortcut \"" + (link.empty() ? std::wstring(kOneClickShortcutName) : link) +
                    L"\" could not be created" + (link.empty() ? L": the desktop folder is unknown." : L"."));
  }
}

}  // namespace kelvara
