// The backup window TFrmBackup: the user chooses between a system restore
// point and a full registry backup. The restore point is made by a
// TSystemRestoreWorker while the window's busy hint is shown; the full
// backup runs in the full-backup window TFrm_br in backup mode.
#pragma once

#include <cstdint>
#include <string>

#include "repair/SystemRestoreWorker.h"

namespace kelvara {

class TCreateBackupView {
 public:
  virtual ~TCreateBackupView() = default;
  virtual void SetCaption(const std::wstring& caption) = 0;
  // The buttons "btnsys" and "btnreg".
  virtual std::wstring ComponentText(const std::wstring& name) = 0;
  virtual void SetComponentText(const std::wstring& name, const std::wstring& text) = 0;
  virtual void Hide() = 0;
  // Shows the window again when it is hidden.
  virtual void ShowAgain() = 0;
  virtual void Close() = 0;
  virtual void ShowInformation(const std::wstring& text) = 0;
  virtual void ShowError(const std::wstring& text) = 0;
  virtual bool AskConfirmation(const std::wstring& question) = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  // Shows the busy hint with `text` modally while a TSystemRestoreWorker
  // of `workType` runs, started with the hint as its window; returns the
  // error code of the worker's close request.
  virtual std::int32_t RunRestorePointWorker(TWorkType workType, std::int64_t sequenceNumber,
                                             const std::wstring& text) = 0;
  // The full-backup window in backup mode, modally.
  virtual void RunFullBackup(const std::wstring& folder, const std::wstring& fileName) = 0;
};

// The busy hint's text: "Creating a system restore point..." for
// wtCreate, "Preparing to restore the system..." for wtRestore.
std::wstring RestorePointHintText(TWorkType workType);

class TFrmBackup {
 public:
  // `appPath`: the backup folder of the full backup.
  TFrmBackup(TCreateBackupView& view, std::wstring appPath);

  // The caption and the buttons in the current language.
  void FormCreate();
  // A restore point: on success the window closes, else it shows again.
  void btnsysClick();
  // A full registry backup, after the registry editor's lock is dealt
  // with; the window closes afterwards.
  void btnregClick();
  // The creation flow with its questions and messages; true when the
  // point was made.
  bool CreateRestorePoint();

  [[nodiscard]] const std::wstring& AppPath() const { return fAppPath; }

 private:
  TCreateBackupView& fView;
  std::wstring fAppPath;
};

}  // namespace kelvara
