/*
 * Makes and restores full registry backups on a worker thread. Backup exports the registry,
 * through regedit or the program's snapshot writer, to a temporary file with a unique name and
 * checks that the export is complete. It then packs the file as the single entry of the .rbk
 * archive and deletes it. Restore extracts that entry to a temporary file, imports it through
 * RestoreRegBackup and deletes it. The worker and the owner share fPhase, which decides whether
 * Cancel is allowed, and fCancel, which the regedit wait and the zip callbacks poll; the status
 * and error texts are guarded by fTextLock.
 */
#include "repair/FullBackup.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>
#include <vector>

#include "config/DataFolders.h"
#include "config/LangLookup.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegSnapshot.h"
#include "repair/BackupRestore.h"
#include "sysutil/UniqueName.h"
#include "sysutil/Wow64Redirection.h"
#include "sysutil/ZipArchive.h"

namespace kelvara {
namespace {

// False when `bytes` is shorter than `prefix`, so a file of fewer than 128 bytes can still be
// checked safely.
bool StartsWith(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Compares from the back with reverse iterators, so `suffix` is matched against the last bytes of
// `bytes`.
bool EndsWith(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& suffix) {
  return bytes.size() >= suffix.size() && std::equal(suffix.rbegin(), suffix.rend(), bytes.rbegin());
}

// Widens ASCII to little-endian UTF-16 by following each character with a zero byte, so a
// two-character text becomes four bytes.
std::vector<std::uint8_t> Utf16(const char* ascii) {
  std::vector<std::uint8_t> out;
  for (; *ascii != '\0'; ++ascii) {
    out.push_back(static_cast<std::uint8_t>(*ascii));
    out.push_back(0);
  }
  return out;
}

// Names the file with UniqueNameSuffix, so a backup and a restore running at once do not share a
// temporary export.
std::wstring TemporaryExportPath() {
  return WithTrailingSeparator(platform::HostFiles().TempFolder()) + L"Kelvara FullReg " + UniqueNameSuffix() + L".reg";
}

}  // namespace

// "Weekly" becomes "<dir>\Weekly.rbk", while "Weekly.rbk" is kept as it is, so the extension is
// never doubled.
std::wstring FullBackupPath(const std::wstring& dir, const std::wstring& fileName) {
  const std::wstring folder = WithTrailingSeparator(dir);
  return EndsWithText(fileName, L".rbk") ? folder + fileName : folder + fileName + L".rbk";
}

// Reads at most the first and the last 128 bytes instead of the whole export, which can be very
// large.
bool IsCompleteRegExport(const std::wstring& path, std::wstring& error) {
  platform::HostFileError fileError;
  auto in = platform::HostFiles().OpenForReading(path, fileError);
  if (!in) {
    error = L"The registry editor wrote no export \"" + path + L"\".";
    return false;
  }
  constexpr std::size_t kEdge = 128;
  std::vector<std::uint8_t> head(kEdge);
  std::vector<std::uint8_t> tail(kEdge);
  std::size_t got = 0;
  if (!in->Read(head.data(), head.size(), got, fileError)) {
    error = fileError.message;
    return false;
  }
  head.resize(got);
  const std::uint64_t size = in->Size();
  // For a file of 1000 bytes the tail is read from byte 872. For a file of 100 bytes it starts at
  // 0, so head and tail hold the same bytes.
  const std::uint64_t tailStart = size > kEdge ? size - kEdge : 0;
  if (!in->Seek(tailStart, fileError) || !in->Read(tail.data(), tail.size(), got, fileError)) {
    error = fileError.message;
    return false;
  }
  tail.resize(got);
  // The Unicode form must begin with the byte-order mark FF FE followed by the header line in
  // UTF-16. The ending is then checked in the same encoding as the header.
  std::vector<std::uint8_t> unicodeHeader{0xFF, 0xFE};
  const std::vector<std::uint8_t> headerText = Utf16("Windows Registry Editor Version 5.00\r\n");
  unicodeHeader.insert(unicodeHeader.end(), headerText.begin(), headerText.end());
  const std::string ansi = "REGEDIT4\r\n";
  bool complete = false;
  if (StartsWith(head, unicodeHeader)) {
    complete = EndsWith(tail, Utf16("\r\n\r\n"));
  } else if (StartsWith(head, std::vector<std::uint8_t>(ansi.begin(), ansi.end()))) {
    complete = EndsWith(tail, {'\r', '\n', '\r', '\n'});
  } else {
    error = L"The registry export \"" + path + L"\" has no registry editor header.";
    return false;
  }
  // A file cut off in the middle of a section has a valid header but no final blank line, and is
  // rejected here.
  if (!complete) error = L"The registry export \"" + path + L"\" is incomplete: it does not end with an empty line.";
  return complete;
}

TBackThread::TBackThread(std::wstring dir, std::wstring fileName, bool bakMode, TMessageTarget* parHandle,
                         bool useRegistryEditor)
    : Dir(std::move(dir)),
      FileName(std::move(fileName)),
      bak(bakMode),
      ParHandle(parHandle),
      fUseRegistryEditor(useRegistryEditor) {}

// Blocks until the worker has finished Execute, so the owner can never destroy members the worker
// still uses.
TBackThread::~TBackThread() {
  if (fThread.joinable()) fThread.join();
}

// Must be called only once per object: assigning to a std::thread that is still joinable
// terminates the program.
void TBackThread::Start() {
  fThread = std::thread([this] { Execute(); });
}

// Also true in bpIdle and bpDone. Only the import phase refuses a stop.
bool TBackThread::CanCancel() const { return fPhase.load() != TBackPhase::bpImport; }

// Only raises the flag; the running step notices it at its next poll and stops there.
bool TBackThread::Cancel() {
  if (!CanCancel()) return false;
  fCancel = true;
  return true;
}

std::wstring TBackThread::StatusText() const {
  std::lock_guard lock(fTextLock);
  return fPrimary.empty() ? fSecondary : fPrimary;
}

std::wstring TBackThread::ErrorText() const {
  std::lock_guard lock(fTextLock);
  return fError;
}

// The texts are stored under the lock before BT_STATUS is sent, so a handler that calls StatusText
// sees the new values.
void TBackThread::SetStatus(const std::wstring& primary, const std::wstring& secondary) {
  {
    std::lock_guard lock(fTextLock);
    fPrimary = primary;
    fSecondary = secondary;
  }
  Notify(BT_STATUS, 0);
}

// Keeps only the first error. It always returns false, which lets callers write `return step() ||
// Fail(error)`.
bool TBackThread::Fail(const std::wstring& error) {
  std::lock_guard lock(fTextLock);
  if (fError.empty()) fError = error;
  return false;
}

void TBackThread::Notify(std::uintptr_t code, std::intptr_t value) {
  if (ParHandle != nullptr) ParHandle->Send(WM_BACKTHREAD, code, value);
}

// Exceptions thrown by either job become errors. A failure while a stop was requested always ends
// with the cancellation text, replacing any earlier error. fSucceeded and fPhase are set before
// WM_BACKTHREADEND is sent, so the handler reads the final state.
void TBackThread::Execute() {
  bool ok = false;
  try {
    ok = bak ? Backup() : Restore();
  } catch (const std::exception& e) {
    ok = Fail(FromUtf8(e.what()));
  }
  if (!ok && fCancel.load()) {
    std::lock_guard lock(fTextLock);
    fError = LangLookup(L"Message", L"BackupCancelled", L"The operation was cancelled; nothing was changed.");
  }
  fSucceeded = ok;
  fPhase = TBackPhase::bpDone;
  if (ParHandle != nullptr) ParHandle->Send(WM_BACKTHREADEND, 0, ok ? 1 : 0);
}

bool TBackThread::Export(const std::wstring& tempExport) {
  fPhase = TBackPhase::bpExport;
  SetStatus(LangLookup(L"Message", L"CreateBackup", L"Create backup file.."), L"");
  if (!fUseRegistryEditor) {
    std::wstring error;
    return SaveRegistrySnapshot(tempExport, error) || Fail(error);
  }
  int code = 0;
  {
    // The TRedirectionOff object exists only while regedit runs and is released before the file
    // check.
    const TRedirectionOff redirectionOff;
    code = platform::Process().RunAndWaitStoppable(L"regedit /e \"" + tempExport + L"\"",
                                                   [this] { return fCancel.load(); });
  }
  // A stop leaves no error, so Execute can supply the cancellation text.
  if (code == platform::kRunStopped) return false;
  if (code == -1) return Fail(L"The registry editor (regedit) cannot be started.");
  // The editor's exit code says nothing: Wine's regedit ends with 0 after
  // a failed export too. Only a complete file counts.
  std::wstring error;
  if (!IsCompleteRegExport(tempExport, error)) {
    return Fail(LangLookup(L"Message", L"FullExportFailed",
                           L"The registry editor did not export the whole registry; no backup was written.") +
                L" " + error);
  }
  return true;
}

bool TBackThread::Backup() {
  // FileName is replaced by the full archive path, so ArchivePath and FileName agree after the
  // run.
  fArchive = FullBackupPath(Dir, FileName);
  FileName = fArchive;
  platform::HostFilesApi& files = platform::HostFiles();
  platform::HostFileError fileError;
  if (!files.FolderExists(Dir) && !files.CreateFolders(Dir, fileError)) return Fail(fileError.message);
  const std::wstring tempExport = TemporaryExportPath();
  bool ok = !fCancel.load() && Export(tempExport);
  if (ok && !fCancel.load()) {
    fPhase = TBackPhase::bpCompress;
    SetStatus(L"", LangLookup(L"Message", L"Compress", L"Compressing..."));
    TZipOptions options;
    options.level = 9;
    options.stopRequested = [this] { return fCancel.load(); };
    options.progress = [this](std::uint64_t done, std::uint64_t total) {
      // With 512 of 2048 bytes done this gives 25. A total of 0 counts as 100. fLastPercent starts
      // at -1, so the first callback always notifies, and later callbacks notify only when the
      // percentage changes.
      const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
      if (percent != fLastPercent) {
        fLastPercent = percent;
        Notify(BT_COMPRESS, percent);
      }
    };
    TZipError zipError;
    auto writer = TZipWriter::Create(fArchive, options, zipError);
    ok = writer && writer->AddFile(kFullBackupEntry, tempExport, zipError) && writer->Commit(zipError);
    // A zip step that was stopped records no error, leaving the cancellation text to Execute.
    if (!ok && !zipError.stopped) Fail(zipError.message);
  }
  // The export is removed in every case; when it cannot be, the run fails
  // so that nobody mistakes a leftover for a backup.
  if (files.FileExists(tempExport) && !DeleteTemporary(tempExport)) {
    // This turns a successful archive into a failed run.
    ok = Fail(L"The temporary export \"" + tempExport + L"\" cannot be deleted.");
  }
  return ok;
}

// At most five attempts 100 ms apart, so about half a second. An attempt succeeds only if the
// delete reports success and the file is really gone.
bool TBackThread::DeleteTemporary(const std::wstring& path) {
  platform::HostFilesApi& files = platform::HostFiles();
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (files.ForceDeleteFile(path) && !files.FileExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The extracted export passed the archive's CRC-32 and size checks, and
// the export was checked to be complete when the backup was made.
bool TBackThread::Import(const std::wstring& tempExport) {
  // The phase is set before anything else, so from here on Cancel is refused.
  fPhase = TBackPhase::bpImport;
  SetStatus(LangLookup(L"Message", L"RestoreReg", L"Restore Registry, this may take a few minutes.."),
            LangLookup(L"Message", L"Complete", L"Complete"));
  const TBackupRestoreResult result = RestoreRegBackup(tempExport, fUseRegistryEditor);
  return result.succeeded || Fail(result.error);
}

bool TBackThread::Restore() {
  // When restoring, FileName is the archive path itself and Dir is not used.
  fArchive = FileName;
  if (fArchive.empty()) return Fail(L"No backup file was given.");
  fPhase = TBackPhase::bpExtract;
  SetStatus(L"", LangLookup(L"Message", L"Extracte", L"Extract..."));
  TZipError zipError;
  auto reader = TZipReader::Open(fArchive, zipError);
  if (!reader) return Fail(zipError.message);
  const TZipEntryInfo* entry = reader->Find(kFullBackupEntry);
  if (entry == nullptr) {
    return Fail(L"\"" + fArchive + L"\" holds no entry \"" + kFullBackupEntry + L"\"; nothing was imported.");
  }
  const std::wstring tempExport = TemporaryExportPath();
  TZipOptions options;
  options.stopRequested = [this] { return fCancel.load(); };
  options.progress = [this](std::uint64_t done, std::uint64_t total) {
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    if (percent != fLastPercent) {
      fLastPercent = percent;
      Notify(BT_EXTRACT, percent);
    }
  };
  bool ok = reader->Extract(*entry, tempExport, options, zipError);
  // When extraction was stopped, no error is recorded here, so the cancellation text wins.
  if (!ok && !zipError.stopped) Fail(zipError.message + L" Nothing was imported.");
  // The import runs only after a successful extraction and only if no stop arrived meanwhile.
  ok = ok && !fCancel.load() && Import(tempExport);
  if (platform::HostFiles().FileExists(tempExport) && !DeleteTemporary(tempExport)) {
    ok = Fail(L"The temporary export \"" + tempExport + L"\" cannot be deleted.");
  }
  return ok;
}

}  // namespace kelvara
