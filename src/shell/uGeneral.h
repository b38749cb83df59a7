// The General page of the settings window: how often to look for a new
// version, the backup before cleaning, the backup folder and the language.
//
// The backup check box changes TConfig at once; everything else on OK. A
// blank backup folder restores the default (the data folder's "Backup"
// folder); a folder that is neither drive-rooted ("C:\...") nor a network
// path ("\\server\share...") is refused with a message, and then OK changes
// nothing at all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/uConfig.h"

namespace kelvara {

class TGeneralView {
 public:
  virtual ~TGeneralView() = default;
  virtual void SetCaptions(const std::wstring& backup, const std::wstring& browse, const std::wstring& checkNow,
                           const std::wstring& translate) = 0;
  virtual void FillCheckModes(const std::vector<std::wstring>& items, int selected) = 0;
  virtual void FillLanguages(const std::vector<std::wstring>& nativeNames, int selected) = 0;
  virtual void SetBackupChecked(bool checked) = 0;
  virtual void SetBackupPath(const std::wstring& path) = 0;
  // The shell's folder browser rooted at the desktop (file-system folders
  // only, with an edit box); empty when cancelled.
  virtual std::wstring BrowseForFolder() = 0;
  virtual void OpenAddress(const std::wstring& address) = 0;
  virtual void ShowError(const std::wstring& text) = 0;
};

class TFrmGeneral {
 public:
  // `checkNow` runs the main window's update check, which reports its
  // result even when there is no new version.
  TFrmGeneral(TGeneralView& view, TConfig& config, std::function<void()> checkNow);

  void InitCombobox();
  void LoadConfig();
  void FormShow();
  void Localize();
  void cbbChkNewChange(int index);
  void cbblangChange(int index);
  void chkbackupClick(bool checked);
  void edtpathChange(const std::wstring& text);
  void btnbrClick();
  void btnchecknewClick();
  void lbtranClick();
  // Whether OK may save: false (after showing why) for a backup folder
  // that is not drive-rooted or a network path.
  bool CanSave();
  void SaveConfig();

 private:
  TGeneralView& fView;
  TConfig& fConfig;
  std::function<void()> fCheckNow;
  int fCheckMode = 0;
  int fLanguage = -1;
  std::wstring fPath;
};

// Whether `path` is a drive-rooted ("C:\") or network ("\\server\share")
// folder, or, where the host separator is "/", an absolute host path.
bool IsRootedFolder(const std::wstring& path);

}  // namespace kelvara
