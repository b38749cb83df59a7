// The program's own files: configuration, exclusion list, language files,
// backups and the error log. Paths are native paths of the machine the
// program runs on (Windows paths on Windows, host paths on Linux).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvara::platform {

struct HostFileInfo {
  std::wstring name;  // file name without folder
  bool isFolder = false;
  std::uint64_t size = 0;
  std::int64_t writeTimeUnix = 0;     // seconds since 1970, UTC
  std::int64_t creationTimeUnix = 0;  // seconds since 1970, UTC
};

// A failure of one of the operations below: what was attempted and the
// system's reason, ready to be shown with the file name.
struct HostFileError {
  bool failed = false;
  std::wstring message;
};

// A file opened for reading piece by piece.
class HostFileReader {
 public:
  virtual ~HostFileReader() = default;
  // Appends up to `count` bytes to `out`; `got` is 0 at the end.
  virtual bool Read(std::vector<std::uint8_t>& out, std::size_t count, std::size_t& got, HostFileError& error) = 0;
};

// A file opened for reading piece by piece (archives, large exports).
class HostReadStream {
 public:
  virtual ~HostReadStream() = default;
  // Reads up to `size` bytes at the current position; `got` is 0 at the end.
  virtual bool Read(std::uint8_t* buffer, std::size_t size, std::size_t& got, HostFileError& error) = 0;
  virtual bool Seek(std::uint64_t offset, HostFileError& error) = 0;
  [[nodiscard]] virtual std::uint64_t Size() const = 0;
};

// A new file written piece by piece. Dropping the stream without Close
// closes the handle and leaves the partial file for the caller to delete.
class HostWriteStream {
 public:
  virtual ~HostWriteStream() = default;
  virtual bool Write(const std::uint8_t* data, std::size_t size, HostFileError& error) = 0;
  // Flushes to the disk and closes; false when the data may not be there.
  virtual bool Close(HostFileError& error) = 0;
};

// An exclusive lock on a lock file (HostFilesApi::TryLockFile), released
// when the object is dropped. The system releases it as well when the
// process ends, so a killed holder leaves no lock behind.
class HostFileLock {
 public:
  HostFileLock() = default;
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;
  virtual ~HostFileLock() = default;
};

class HostFilesApi {
 public:
  virtual ~HostFilesApi() = default;

  virtual bool FileExists(const std::wstring& path) = 0;
  virtual bool FolderExists(const std::wstring& path) = 0;
  // Reads the whole file; false when it cannot be opened or read.
  virtual bool ReadFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, HostFileError& error) = 0;
  // Opens a regular file of at most `sizeLimit` bytes for reading piece by
  // piece; null with the reason for anything else (a folder, a device, a
  // pipe, a larger file). This version reads the whole file at once.
  virtual std::unique_ptr<HostFileReader> OpenForReading(const std::wstring& path, std::uint64_t sizeLimit,
                                                         HostFileError& error);
  // Writes to a temporary file beside `path`, flushes it to the disk and
  // renames it over `path`: the old file stays intact on any failure.
  virtual bool WriteFileAtomic(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                               HostFileError& error) = 0;
  // Appends and flushes; creates the file when missing.
  virtual bool AppendFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes, HostFileError& error) = 0;
  virtual bool CreateFolders(const std::wstring& path, HostFileError& error) = 0;
  virtual bool DeleteFile(const std::wstring& path, HostFileError& error) = 0;
  // Clears read-only attributes before deleting.
  virtual bool ForceDeleteFile(const std::wstring& path) = 0;
  virtual bool ListFolder(const std::wstring& path, std::vector<HostFileInfo>& entries) = 0;
  virtual bool GetFileInfo(const std::wstring& path, HostFileInfo& info) = 0;
  // Opens an existing file for reading; null (with `error`) on failure.
  virtual std::unique_ptr<HostReadStream> OpenForReading(const std::wstring& path, HostFileError& error) = 0;
  // Creates a new file; fails when `path` exists already.
  virtual std::unique_ptr<HostWriteStream> CreateForWriting(const std::wstring& path, HostFileError& error) = 0;
  // Renames `from` to `to` on the same volume, replacing an existing `to`.
  virtual bool RenameFile(const std::wstring& from, const std::wstring& to, HostFileError& error) = 0;
  // Opens the lock file `path` (created empty when missing) and takes an
  // exclusive lock on it without waiting. Null when another holder has the
  // lock (`busy` true) or on a failure (`error`). Two holders in one
  // process exclude each other as holders in two processes do.
  virtual std::unique_ptr<HostFileLock> TryLockFile(const std::wstring& path, bool& busy, HostFileError& error) = 0;
  // TryLockFile, tried again for up to `wait` while another holder has the
  // lock; null with the reason in `error` when the wait ran out or the lock
  // failed.
  std::unique_ptr<HostFileLock> LockFile(const std::wstring& path, std::chrono::milliseconds wait,
                                         HostFileError& error);
  // The folder separator of host paths: "\" on Windows, "/" elsewhere.
  [[nodiscard]] virtual wchar_t Separator() const = 0;
  // The full path of the running program file.
  virtual std::wstring ProgramFile() = 0;
  // A folder for temporary files.
  virtual std::wstring TempFolder() = 0;
  // Whether the standard error stream is a terminal (a console), where
  // progress lines that rewrite themselves can be shown.
  virtual bool IsErrorStreamTerminal() = 0;
};

}  // namespace kelvara::platform
