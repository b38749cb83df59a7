// Full registry backups: the whole registry as the registry editor exports
// it ("regedit /e"), packed as the one entry "FullReg.rbk" of a zip archive
// with the extension ".rbk"; and the full restore, which extracts that
// entry and imports it ("regedit /s"). A full restore merges: the editor
// adds and overwrites keys and values, it deletes nothing.
//
// Everything runs on the worker thread TBackThread, which reports to its
// owner window with sent messages:
//   WM_BACKTHREAD (3024), wParam BT_COMPRESS (3025) or BT_EXTRACT (3026):
//     lParam is the percentage of the archive work done;
//   WM_BACKTHREAD, BT_STATUS (3027): the status texts changed;
//   WM_BACKTHREADEND (2024): the run is over; Succeeded() and ErrorText()
//     tell how it went.
//
// Nothing half-made survives a run: the export goes to a temporary file of
// a name unique to the run, which is checked to be a complete export
// before it is packed and deleted afterwards; the archive is written under
// a temporary name beside the target and renamed when complete. A restore
// extracts only "FullReg.rbk", to a temporary file of a unique name, checks
// its CRC-32 and size, imports it through the checks of RestoreRegBackup
// and deletes it. Cancel ends the registry editor during the export, stops
// the archive work at its next buffer, and is refused during the import.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "scanner/uDefines.h"

namespace kelvara {

inline constexpr std::uint32_t WM_BACKTHREAD = WM_USER_BASE + 2000;     // 3024
inline constexpr std::uint32_t WM_BACKTHREADEND = WM_USER_BASE + 1000;  // 2024
inline constexpr std::uintptr_t BT_COMPRESS = 3025;
inline constexpr std::uintptr_t BT_EXTRACT = 3026;
inline constexpr std::uintptr_t BT_STATUS = 3027;

// The one entry of a full backup archive.
inline constexpr wchar_t kFullBackupEntry[] = L"FullReg.rbk";

enum class TBackPhase { bpIdle, bpExport, bpCompress, bpExtract, bpImport, bpDone };

// The archive path of a backup named `fileName` in `dir`: ".rbk" is added
// unless the name ends in it (any letter case).
std::wstring FullBackupPath(const std::wstring& dir, const std::wstring& fileName);

// True when `path` is a complete registry export: the UTF-16 header
// "Windows Registry Editor Version 5.00" after its byte-order mark (or the
// ANSI "REGEDIT4"), ending with an empty line. Reads only the file's head
// and tail; `error` says what is missing.
bool IsCompleteRegExport(const std::wstring& path, std::wstring& error);

class TBackThread {
 public:
  // `bak` true: back up into `dir` under `fileName`; false: restore the
  // archive `fileName`. `useRegistryEditor` false exports and imports
  // with the program's own writer and reader (a snapshot).
  TBackThread(std::wstring dir, std::wstring fileName, bool bak, TMessageTarget* parHandle,
              bool useRegistryEditor = true);
  TBackThread(const TBackThread&) = delete;
  TBackThread& operator=(const TBackThread&) = delete;
  // Waits for the worker.
  ~TBackThread();

  void Start();
  // Runs the whole job on the calling thread.
  void Execute();
  // Asks the run to stop; false (and nothing asked) during the import,
  // which cannot be stopped safely.
  bool Cancel();
  [[nodiscard]] bool CanCancel() const;
  [[nodiscard]] bool Cancelled() const { return fCancel.load(); }

  [[nodiscard]] TBackPhase Phase() const { return fPhase.load(); }
  [[nodiscard]] bool Succeeded() const { return fSucceeded.load(); }
  // The text shown in the status label: the primary status, else the
  // secondary one.
  [[nodiscard]] std::wstring StatusText() const;
  [[nodiscard]] std::wstring ErrorText() const;
  // The archive written (backup) or read (restore).
  [[nodiscard]] const std::wstring& ArchivePath() const { return fArchive; }

  std::wstring Dir;
  std::wstring FileName;
  bool bak;
  TMessageTarget* ParHandle;

 private:
  bool Backup();
  bool Restore();
  bool Export(const std::wstring& tempExport);
  bool Import(const std::wstring& tempExport);
  // Deletes a temporary file, trying up to five times.
  bool DeleteTemporary(const std::wstring& path);
  void SetStatus(const std::wstring& primary, const std::wstring& secondary);
  bool Fail(const std::wstring& error);
  void Notify(std::uintptr_t code, std::intptr_t value);

  bool fUseRegistryEditor;
  std::wstring fArchive;
  std::atomic<bool> fCancel{false};
  std::atomic<bool> fSucceeded{false};
  std::atomic<TBackPhase> fPhase{TBackPhase::bpIdle};
  mutable std::mutex fTextLock;
  std::wstring fPrimary;
  std::wstring fSecondary;
  std::wstring fError;
  int fLastPercent = -1;
  std::thread fThread;
};

}  // namespace kelvara
