// The small progress window of a full registry backup or restore: it
// checks that the registry editor is not locked, starts TBackThread and
// shows its status and progress until the thread's end message closes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "repair/FullBackup.h"
#include "scanner/uDefines.h"

namespace kelvara {

class TBackupRestoreView {
 public:
  virtual ~TBackupRestoreView() = default;
  virtual void SetCaption(const std::wstring& caption) = 0;
  // The busy animation of a backup (true) or a restore (false).
  virtual void ShowAnimation(bool backup) = 0;
  virtual void SetStatus(const std::wstring& text) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  virtual void EnableCancel(bool enabled) = 0;
  virtual void StartTimer() = 0;
  virtual bool AskConfirmation(const std::wstring& question) = 0;
  virtual void ShowError(const std::wstring& text) = 0;
  virtual void Close() = 0;
  // Where the worker's messages go: delivered on the window thread, which
  // hands each to TFrm_br::Send.
  virtual TMessageTarget& ThreadTarget() = 0;
};

struct TBackupFolders {
  std::wstring programFolder;  // with or without a trailing separator
  std::wstring appDataFolder;  // the user's application-data folder
};

class TFrm_br final : public TMessageTarget {
 public:
  TFrm_br(TBackupRestoreView& view, TBackupFolders folders, bool useRegistryEditor = true);
  TFrm_br(const TFrm_br&) = delete;
  TFrm_br& operator=(const TFrm_br&) = delete;
  ~TFrm_br() override;

  void FormShow();
  void tmr1Timer();
  void btncancelClick();
  bool FormCloseQuery();
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  std::wstring path;
  std::wstring FileName;
  bool Bak = true;

  // The last run, once it has ended (null before).
  [[nodiscard]] const TBackThread* Thread() const { return fThread.get(); }
  [[nodiscard]] bool Finished() const { return fFinished; }

 private:
  void ThreadEnd();

  TBackupRestoreView& fView;
  TBackupFolders fFolders;
  bool fUseRegistryEditor;
  bool fFinished = false;
  std::unique_ptr<TBackThread> fThread;
};

}  // namespace kelvara
