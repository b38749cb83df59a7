/*
 * Edits the General settings page. InitCombobox and LoadConfig fill the view from TConfig. The
 * change handlers keep the chosen check mode, language and path in fields, while the backup check
 * box writes TConfig at once. On OK, CanSave must pass before SaveConfig writes the check mode,
 * backup folder and language.
 */
#include "shell/uGeneral.h"

#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "config/LanguageList.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "shell/Localize.h"
#include "shell/UrlOverride.h"

namespace kelvara {

bool IsRootedFolder(const std::wstring& path) {
  auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  // Examples: "C:\Backup" and "\\server\share" pass, while "C:Backup", "Backup" and "\\\x" fail.
  // The drive letter must be an ASCII letter.
  const bool drive = path.size() >= 3 &&
                     ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                     path[1] == L':' && separator(path[2]);
  const bool network = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && !separator(path[2]);
  // A leading "/" counts only when the host separator is "/".
  const bool hostAbsolute = platform::HostFiles().Separator() == L'/' && !path.empty() && path[0] == L'/';
  return drive || network || hostAbsolute;
}

TFrmGeneral::TFrmGeneral(TGeneralView& view, TConfig& config, std::function<void()> checkNow)
    : fView(view), fConfig(config), fCheckNow(std::move(checkNow)) {}

void TFrmGeneral::InitCombobox() {
  std::vector<std::wstring> modes;
  // Each mode name is looked up by its key, with the key itself as the fallback text.
  for (const wchar_t* key : {L"Daily", L"Weekly", L"Monthly", L"Never"})
    modes.push_back(LangLookup(L"Message", key, key));
  fCheckMode = static_cast<int>(fConfig.CheckNewMode);
  // A stored mode outside the list falls back to ckWEEK.
  if (fCheckMode < 0 || fCheckMode >= static_cast<int>(modes.size())) fCheckMode = ckWEEK;
  fView.FillCheckModes(modes, fCheckMode);
  std::vector<std::wstring> names;
  fLanguage = -1;
  const std::vector<TLanguageInfo>& languages = LanguageList();
  for (std::size_t i = 0; i < languages.size(); ++i) {
    names.push_back(languages[i].NativeName);
    // The first language whose BaseName equals the configured one is selected. If none matches,
    // the first entry is selected, and an empty list leaves -1.
    if (fLanguage < 0 && languages[i].BaseName == fConfig.Lang) fLanguage = static_cast<int>(i);
  }
  if (fLanguage < 0 && !names.empty()) fLanguage = 0;
  fView.FillLanguages(names, fLanguage);
}

void TFrmGeneral::LoadConfig() {
  fView.SetBackupChecked(fConfig.ClearCreateRestore);
  fPath = fConfig.BackupDir;
  fView.SetBackupPath(fPath);
}

void TFrmGeneral::FormShow() { Localize(); }

void TFrmGeneral::Localize() {
  auto captions = LocalizedCaptions(FrmGeneralComponents());
  fView.SetCaptions(captions[L"chkbackup"], captions[L"btnbr"], captions[L"btnchecknew"], captions[L"lbtran"]);
}

void TFrmGeneral::cbbChkNewChange(int index) {
  // Indexes outside ckDAY..ckNEVER are ignored.
  if (index >= ckDAY && index <= ckNEVER) fCheckMode = index;
}

void TFrmGeneral::cbblangChange(int index) {
  if (index >= 0 && index < static_cast<int>(LanguageList().size())) fLanguage = index;
}

void TFrmGeneral::chkbackupClick(bool checked) { fConfig.ClearCreateRestore = checked; }

void TFrmGeneral::edtpathChange(const std::wstring& text) { fPath = text; }

void TFrmGeneral::btnbrClick() {
  const std::wstring folder = fView.BrowseForFolder();
  if (folder.empty()) return;
  fPath = folder;
  fView.SetBackupPath(fPath);
}

void TFrmGeneral::btnchecknewClick() {
  if (fCheckNow) fCheckNow();
}

void TFrmGeneral::lbtranClick() { fView.OpenAddress(kTranslateAddress); }

bool TFrmGeneral::CanSave() {
  const std::wstring path = Trim(fPath);
  // A blank path is accepted because SaveConfig replaces it with the default folder.
  if (path.empty() || IsRootedFolder(path)) return true;
  fView.ShowError(L"The backup folder \"" + path +
                  L"\" is not a full path: give a drive and folder (C:\\Backup) or a network folder "
                  L"(\\\\server\\share).");
  return false;
}

void TFrmGeneral::SaveConfig() {
  fConfig.CheckNewMode = static_cast<TCheckMode>(fCheckMode);
  const std::wstring path = Trim(fPath);
  const std::wstring folder = path.empty() ? DefaultBackupDir(fConfig.DataPath) : WithTrailingSeparator(path);
  // The comparison ignores case, so a change only in letter case keeps the stored spelling.
  if (CompareText(folder, fConfig.BackupDir) != 0) fConfig.BackupDir = folder;
  // A value of -1, from an empty language list, leaves the configured language unchanged.
  if (fLanguage >= 0 && fLanguage < static_cast<int>(LanguageList().size()))
    fConfig.Lang = LanguageList()[static_cast<std::size_t>(fLanguage)].BaseName;
}

}  // namespace kelvara
