/*
 * Implements the program's file operations with Win32 calls and reports each failure into a
 * HostFileError that Fail builds from an action, the path and the system's message, while Succeed
 * clears it. WriteFileAtomic writes a temporary file beside the target, flushes it and moves it
 * over the target with retries. Before each such write it deletes temporaries left behind by
 * processes that are no longer running. The read and write streams and the lock each own a kernel
 * handle. TryLockFile's lock is freed by unlocking the same single byte when the lock object is
 * destroyed. The atomic counter on the object keeps temporary names distinct between concurrent
 * writes in one process.
 */
#include "platform/win32/Win32HostFiles.h"

#include <windows.h>
// The facility's DeleteFile is not the A/W macro of <windows.h>.
#undef DeleteFile

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/TemporaryNames.h"
#include "platform/win32/Win32Error.h"
#include "platform/win32/Win32Handle.h"

namespace kelvara::platform::win32 {
namespace {

// Moves `from` over `to`. A reader in another process that has `to` open
// for a moment (another instance loading its settings, a virus scanner)
// makes the replace fail with a sharing or access error until it closes
// the file: such failures are tried again for up to about half a second.
bool ReplaceWithRetries(const std::wstring& from, const std::wstring& to) {
  // The loop runs the first attempt plus up to 20 retries, 25 ms apart, so a busy target is given
  // about 500 ms in all.
  for (int tries = 0;; ++tries) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD code = ::GetLastError();
    // Any error other than access denied or a sharing violation fails at once. The code is set
    // again so that the caller's GetLastError reads the move's own error.
    if (tries == 20 || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)) {
      ::SetLastError(code);
      return false;
    }
    ::Sleep(25);
  }
}

// Fills `error` from the calling thread's last error and returns false, so
// a failing step reads `return Fail(error, L"...", path);`.
bool Fail(HostFileError& error, const wchar_t* action, const std::wstring& path, DWORD code = ::GetLastError()) {
  // The default argument reads the last error at the call site, before anything here could change
  // it. The text reads like: Cannot open "name": followed by the system message.
  error.failed = true;
  error.message = std::wstring(action) + L" \"" + path + L"\": " + SystemMessage(code);
  return false;
}

bool Succeed(HostFileError& error) {
  // Resets any failure left by an earlier call, since callers may reuse one HostFileError.
  error = HostFileError{};
  return true;
}

std::int64_t UnixSeconds(const FILETIME& time) {
  // FILETIME counts 100 ns steps since 1601-01-01.
  constexpr std::int64_t kUnixEpoch = 116444736000000000LL;
  // Joins the two 32-bit halves into one count of 100 ns ticks.
  const auto ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  // Example: a time of kUnixEpoch + 25,000,000 ticks gives 2, because the division truncates
  // toward zero and drops the half second.
  return (ticks - kUnixEpoch) / 10000000LL;
}

std::wstring StripTrailingSeparators(std::wstring path) {
  // The size and colon checks keep a lone "\" and the separator of a drive root. "C:\dir\\"
  // becomes "C:\dir", while "C:\" stays as it is.
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/') && path[path.size() - 2] != L':') {
    path.pop_back();
  }
  return path;
}

// Either separator counts. The result is npos when the path has none.
std::size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

std::wstring FileNameOf(const std::wstring& path) {
  const std::wstring trimmed = StripTrailingSeparators(path);
  const std::size_t slash = LastSeparator(trimmed);
  // "C:\a\b\" gives "b", and a bare "name" is returned whole.
  return slash == std::wstring::npos ? trimmed : trimmed.substr(slash + 1);
}

bool WriteAll(HANDLE file, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // WriteFile takes a DWORD length, so the data goes in chunks of at most 1 GiB. A zero-byte
    // write counts as failure so the loop cannot spin.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

HostFileInfo InfoFrom(const std::wstring& name, DWORD attributes, DWORD sizeHigh, DWORD sizeLow,
                      const FILETIME& written, const FILETIME& created) {
  HostFileInfo info;
  info.name = name;
  info.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Joins the two size halves from the find or attribute data into one 64-bit size.
  info.size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
  info.writeTimeUnix = UnixSeconds(written);
  info.creationTimeUnix = UnixSeconds(created);
  return info;
}

bool ProcessRuns(DWORD processId) {
  KernelHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  // ERROR_INVALID_PARAMETER means no process has that id. Any other refusal, such as access
  // denied, is taken to mean it exists, so its files are kept.
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // refused: it runs
  DWORD code = 0;
  // If the exit code cannot be read, the process also counts as running, for the same reason.
  return !::GetExitCodeProcess(process.get(), &code) || code == STILL_ACTIVE;
}

// Removes the temporary files that writes of processes no longer running
// left in `folder` (killed between writing and renaming).
void RemoveStaleTemporaries(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  // The search covers only names that begin with a dot, and of those, only names that
  // TemporaryFileOwner maps to a process id are considered.
  FindHandle search(::FindFirstFileW((folder + L"\\.*").c_str(), &found));
  if (!search) return;
  const DWORD self = ::GetCurrentProcessId();
  do {
    const std::optional<std::uint32_t> owner = TemporaryFileOwner(found.cFileName);
    // This process is skipped because its own writes may be in flight, and folders and living
    // owners are skipped too. A failed delete is ignored, so the next write tries again.
    if (!owner || *owner == 0 || *owner == self || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        ProcessRuns(*owner)) {
      continue;
    }
    ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
  } while (::FindNextFileW(search.get(), &found));
}
class Win32ReadStream final : public HostReadStream {
 public:
  Win32ReadStream(KernelHandle file, std::wstring path, std::uint64_t size)
      : file_(std::move(file)), path_(std::move(path)), size_(size) {}
  // Reads at most 1 GiB per call and returns whatever one ReadFile gives. A true result with got
  // == 0 means end of file, so callers loop until then.
  bool Read(std::uint8_t* buffer, std::size_t size, std::size_t& got, HostFileError& error) override {
    DWORD read = 0;
    got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(file_.get(), buffer, chunk, &read, nullptr)) return Fail(error, L"Cannot read", path_);
    got = read;
    return true;
  }
  // The offset is absolute, counted from the start of the file.
  bool Seek(std::uint64_t offset, HostFileError& error) override {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN)) return Fail(error, L"Cannot read", path_);
    return true;
  }
  // This is the size taken when the file was opened; it is not refreshed if the file changes
  // later.
  [[nodiscard]] std::uint64_t Size() const override { return size_; }

 private:
  KernelHandle file_;
  std::wstring path_;
  std::uint64_t size_;
};

class Win32WriteStream final : public HostWriteStream {
 public:
  Win32WriteStream(KernelHandle file, std::wstring path) : file_(std::move(file)), path_(std::move(path)) {}
  // Keeps writing until every byte is out, advancing by what each call reports.
  bool Write(const std::uint8_t* data, std::size_t size, HostFileError& error) override {
    while (size > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(file_.get(), data, chunk, &written, nullptr) || written == 0)
        return Fail(error, L"Cannot write", path_);
      data += written;
      size -= written;
    }
    return true;
  }
  // Flushes to disk before the handle closes. If the flush fails, the handle stays open until the
  // stream is destroyed.
  bool Close(HostFileError& error) override {
    if (!::FlushFileBuffers(file_.get())) return Fail(error, L"Cannot write", path_);
    file_.reset();
    return true;
  }

 private:
  KernelHandle file_;
  std::wstring path_;
};

// Unlocks explicitly before the handle closes: the system releases the
// locks of a closed handle only when it gets to it.
class Win32FileLock final : public HostFileLock {
 public:
  explicit Win32FileLock(KernelHandle file) : file_(std::move(file)) {}
  ~Win32FileLock() override {
    // The range is the same single byte at offset 0 that TryLockFile locked.
    OVERLAPPED firstByte{};
    ::UnlockFileEx(file_.get(), 0, 1, 0, &firstByte);
  }

 private:
  KernelHandle file_;
};

}  // namespace

bool Win32HostFiles::FileExists(const std::wstring& path) {
  // A path that cannot be queried, or that names a folder, counts as no file.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32HostFiles::FolderExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Sharing read, write and delete lets other processes keep writing or renaming the file while it
// is read here. The size is taken first so the buffer is allocated once.
bool Win32HostFiles::ReadFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, HostFileError& error) {
  bytes.clear();
  KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Fail(error, L"Cannot open", path);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return Fail(error, L"Cannot read", path);
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr)) {
      bytes.clear();
      return Fail(error, L"Cannot read", path);
    }
    if (read == 0) break;  // the file shrank while being read
    done += read;
  }
  // Trims the buffer when the file shrank. If the file grew meanwhile, only the size taken at the
  // start is read.
  bytes.resize(done);
  return Succeed(error);
}

bool Win32HostFiles::WriteFileAtomic(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                                     HostFileError& error) {
  // Beside the target, so the rename stays on one volume; the process id and
  // a counter keep concurrent writers apart.
  const std::size_t slash = LastSeparator(path);
  // A path without a separator, such as "settings.ini", puts the temporary in "." (the current
  // folder).
  const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
  RemoveStaleTemporaries(folder);
  const std::wstring temporary =
      folder + L"\\" + TemporaryFileName(FileNameOf(path), ::GetCurrentProcessId(), ++temporaryCounter_);
  {
    // CREATE_NEW with no sharing fails rather than reuse a name that already exists, and it keeps
    // other processes out until the handle closes.
    KernelHandle file(
        ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Fail(error, L"Cannot create", temporary);
    // The flush puts the contents on disk before the rename makes them visible under the target's
    // name.
    if (!WriteAll(file.get(), bytes) || !::FlushFileBuffers(file.get())) {
      // The code is saved before reset and DeleteFileW, either of which could overwrite the last
      // error.
      const DWORD code = ::GetLastError();
      file.reset();
      ::DeleteFileW(temporary.c_str());
      return Fail(error, L"Cannot write", temporary, code);
    }
  }
  // On failure the temporary is deleted so it does not linger, and the move's error is reported
  // against the target.
  if (!ReplaceWithRetries(temporary, path)) {
    const DWORD code = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return Fail(error, L"Cannot replace", path, code);
  }
  return Succeed(error);
}

bool Win32HostFiles::AppendFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                                HostFileError& error) {
  // FILE_APPEND_DATA makes each write land at the current end of the file. OPEN_ALWAYS creates the
  // file when it is missing, and other processes may read but not write meanwhile.
  KernelHandle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Fail(error, L"Cannot open", path);
  if (!WriteAll(file.get(), bytes) || !::FlushFileBuffers(file.get())) return Fail(error, L"Cannot write", path);
  return Succeed(error);
}

bool Win32HostFiles::CreateFolders(const std::wstring& path, HostFileError& error) {
  const std::wstring folder = StripTrailingSeparators(path);
  // An empty path, or a folder that already exists, succeeds without doing anything.
  if (folder.empty() || FolderExists(folder)) return Succeed(error);
  const std::size_t slash = LastSeparator(folder);
  // Parents are created first, recursively. For "C:\a\b", the recursion stops at the parent "C:",
  // creates "C:\a" and then "C:\a\b". A separator at index 0 leaves no parent to create.
  if (slash != std::wstring::npos && slash > 0) {
    const std::wstring parent = folder.substr(0, slash);
    // Stop at a drive ("C:") or at the leading separators of a UNC path.
    const bool atRoot = parent.back() == L':' || parent.find_first_not_of(L"\\/") == std::wstring::npos;
    if (!atRoot && !CreateFolders(parent, error)) return false;
  }
  if (!::CreateDirectoryW(folder.c_str(), nullptr)) {
    const DWORD code = ::GetLastError();
    // ERROR_ALREADY_EXISTS counts as success only when a folder now stands there, for example one
    // made by another process in between, and not a file of that name.
    if (code != ERROR_ALREADY_EXISTS || !FolderExists(folder))
      return Fail(error, L"Cannot create folder", folder, code);
  }
  return Succeed(error);
}

bool Win32HostFiles::DeleteFile(const std::wstring& path, HostFileError& error) {
  // Unlike ForceDeleteFile, a missing or read-only file is reported as a failure.
  if (!::DeleteFileW(path.c_str())) return Fail(error, L"Cannot delete", path);
  return Succeed(error);
}

bool Win32HostFiles::ForceDeleteFile(const std::wstring& path) {
  // A file that does not exist, or a path that does not exist, counts as already deleted. Any
  // other failed query still goes on to try the delete.
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
  }
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return ::DeleteFileW(path.c_str()) != FALSE;
}

bool Win32HostFiles::ListFolder(const std::wstring& path, std::vector<HostFileInfo>& entries) {
  entries.clear();
  const std::wstring pattern = StripTrailingSeparators(path) + L"\\*";
  WIN32_FIND_DATAW found{};
  FindHandle search(::FindFirstFileW(pattern.c_str(), &found));
  // An empty match gives an empty list and success; any other failure to start the search gives
  // false.
  if (!search) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring name = found.cFileName;
    // Skips the entries for the folder itself and its parent.
    if (name == L"." || name == L"..") continue;
    entries.push_back(InfoFrom(name, found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow,
                               found.ftLastWriteTime, found.ftCreationTime));
  } while (::FindNextFileW(search.get(), &found));
  // The loop ends when FindNextFileW fails, and only running out of entries counts as success. On
  // false, the list keeps whatever was read so far.
  return ::GetLastError() == ERROR_NO_MORE_FILES;
}

bool Win32HostFiles::GetFileInfo(const std::wstring& path, HostFileInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  // The name is taken from the path itself, trailing separators removed, because the attribute
  // query returns none.
  info = InfoFrom(FileNameOf(path), data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime,
                  data.ftCreationTime);
  return true;
}

std::unique_ptr<HostReadStream> Win32HostFiles::OpenForReading(const std::wstring& path, HostFileError& error) {
  KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER size{};
  if (!file || !::GetFileSizeEx(file.get(), &size)) {
    Fail(error, L"Cannot open", path);
    return nullptr;
  }
  // The stream takes over the handle, so the file closes when the stream is destroyed.
  return std::make_unique<Win32ReadStream>(std::move(file), path, static_cast<std::uint64_t>(size.QuadPart));
}

std::unique_ptr<HostWriteStream> Win32HostFiles::CreateForWriting(const std::wstring& path, HostFileError& error) {
  KernelHandle file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    Fail(error, L"Cannot create", path);
    return nullptr;
  }
  return std::make_unique<Win32WriteStream>(std::move(file), path);
}

bool Win32HostFiles::RenameFile(const std::wstring& from, const std::wstring& to, HostFileError& error) {
  // Replaces an existing target, but without the retries that WriteFileAtomic uses.
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Fail(error, L"Cannot rename", from);
  return Succeed(error);
}

std::unique_ptr<HostFileLock> Win32HostFiles::TryLockFile(const std::wstring& path, bool& busy, HostFileError& error) {
  busy = false;
  // Shared for everything, so holders and waiters can all open it; read
  // access is enough for LockFileEx.
  KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    Fail(error, L"Cannot open the lock file", path);
    return nullptr;
  }
  OVERLAPPED firstByte{};
  // Fails at once instead of waiting when another handle holds the byte. The byte may lie past the
  // end of the file, even in an empty file.
  if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &firstByte)) {
    const DWORD code = ::GetLastError();
    // A lock held elsewhere is reported only through busy; error is left as it was.
    if (code == ERROR_LOCK_VIOLATION) {
      busy = true;
    } else {
      Fail(error, L"Cannot lock", path, code);
    }
    return nullptr;
  }
  // The lock object owns the handle, so the lock lasts until that object is destroyed.
  return std::make_unique<Win32FileLock>(std::move(file));
}

std::wstring Win32HostFiles::ProgramFile() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // GetModuleFileNameW returns the buffer size when it truncates, so a length below the size
    // means the path is complete.
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    // Truncated: try again with room for longer paths (up to 32767).
    if (buffer.size() >= 32768) return {};
    // The buffer grows from 260 to 520 and keeps doubling, and at 33280 a still-truncated result
    // gives up with an empty string.
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring Win32HostFiles::TempFolder() {
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  // When the buffer is too small, GetTempPathW returns the size it needs, which exceeds MAX_PATH +
  // 1 here.
  if (length == 0 || length > MAX_PATH + 1) return {};
  return StripTrailingSeparators(std::wstring(buffer, length));
}

bool Win32HostFiles::IsErrorStreamTerminal() {
  // Only a console has a console mode: a file or a pipe fails the query.
  DWORD mode = 0;
  const HANDLE stream = ::GetStdHandle(STD_ERROR_HANDLE);
  // A process without a standard error handle gets null or INVALID_HANDLE_VALUE, and both count as
  // no terminal.
  return stream != nullptr && stream != INVALID_HANDLE_VALUE && ::GetConsoleMode(stream, &mode) != 0;
}

}  // namespace kelvara::platform::win32
