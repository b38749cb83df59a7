/*
 * Gives the program file access on POSIX systems: whole-file reads, size-checked readers, streams,
 * atomic and appending writes, folder creation and listing, and advisory locks. Each failing
 * system call becomes a HostFileError whose message joins an action, the path and the system's
 * text for errno. UniqueFd owns each descriptor, so every early return closes it; once setup
 * succeeds, Release() hands the descriptor to a reader, stream or lock object. Atomic writes
 * create an exclusively named temporary file in the target's folder, and RemoveStaleTemporaries
 * later deletes such files left by processes that no longer run.
 */
#include "platform/snapshot/PosixHostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/TemporaryNames.h"
#include "platform/Text.h"

namespace kelvara::platform {
namespace {

// Closes a file descriptor once.
class UniqueFd {
 public:
  // -1 means nothing is owned; valid() and Close() treat any negative value that way, so a failed
  // open() result can be stored as is.
  explicit UniqueFd(int fd = -1) noexcept : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }
  // Closes any descriptor already held before taking the new one, so assigning repeatedly in a
  // loop never leaks one.
  void Reset(int fd) noexcept {
    Close();
    fd_ = fd;
  }
  [[nodiscard]] int get() const noexcept { return fd_; }
  [[nodiscard]] bool valid() const noexcept { return fd_ >= 0; }
  // Gives up ownership without closing.
  int Release() noexcept { return std::exchange(fd_, -1); }
  // The result of close(); the descriptor is gone either way.
  int Close() noexcept {
    // fd_ is cleared even when close() fails, so the destructor never closes the same number a
    // second time.
    const int result = fd_ >= 0 ? close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Deleter for unique_ptr<DIR>; it runs only for a non-null stream and closes it on every way out
// of the owning scope.
struct DirCloser {
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};

// Uses the system's generic message for an errno value, converted to a wide string.
std::wstring Reason(int code) { return FromUtf8(std::error_code(code, std::generic_category()).message()); }

// Always returns false so callers can return it directly; with action L"Cannot read", path
// "/tmp/x" and reason L"not a regular file" the message is: Cannot read "/tmp/x": not a regular
// file.
bool Fail(HostFileError& error, const wchar_t* action, const std::string& path, const std::wstring& reason) {
  error.failed = true;
  error.message = std::wstring(action) + L" \"" + FromUtf8(path) + L"\": " + reason + L".";
  return false;
}

// Reads errno at the moment of the call, so nothing that can change errno may run between the
// failing call and this one.
bool FailErrno(HostFileError& error, const wchar_t* action, const std::string& path) {
  return Fail(error, action, path, Reason(errno));
}

// Examples: "a/b/c" gives "a/b", "/c" gives "/", "c" gives ".", and "a/" gives "a".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Examples: "a/b/c" gives "c", "c" gives "c", and "a/" gives an empty name.
std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// write() may take fewer bytes than asked, so this loops: for 100 bytes where write returns 60, it
// advances by 60 and writes the remaining 40. EINTR is retried; any other error returns false and
// leaves errno for FailErrno. A size of zero returns true without writing.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Flushes a folder's entries (a rename in it) to the disk.
bool SyncFolder(const std::string& folder) {
  // O_DIRECTORY makes the open fail for anything that is not a folder; UniqueFd closes the
  // descriptor on return.
  UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.valid() && fsync(fd.get()) == 0;
}

// Uses stat, not lstat, so symbolic links are followed and a dangling link counts as absent.
bool StatPath(const std::string& path, struct stat& info) { return stat(path.c_str(), &info) == 0; }

// Signal 0 only checks that the process exists. EPERM means it exists but belongs to another user,
// so it counts as running. errno is read only when kill fails.
bool ProcessRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

// A folder that cannot be opened is skipped silently. Names that TemporaryFileOwner does not
// recognise have no owner and are kept, as are files of this process and of any id that still
// runs.
void RemoveStaleTemporaries(const std::string& folder) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return;
  const pid_t self = getpid();
  while (const dirent* item = readdir(dir.get())) {
    const std::optional<std::uint32_t> owner = TemporaryFileOwner(FromUtf8(item->d_name));
    // Ids beyond pid_t would name process groups in kill().
    if (!owner || *owner == 0 || *owner > 0x7FFFFFFFu || static_cast<pid_t>(*owner) == self ||
        ProcessRuns(static_cast<pid_t>(*owner))) {
      continue;
    }
    const std::string path = folder + "/" + item->d_name;
    // lstat keeps symbolic links and folders with a temporary-looking name from being removed; a
    // failed unlink is ignored.
    if (struct stat info{}; lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }
}

namespace {

// info is reset first, so when statx fails only the name is set. Folders report size 0. When the
// file system gives no birth time (STATX_BTIME absent from stx_mask), the creation time falls back
// to the modification time.
void FillInfo(const std::string& path, const std::string& name, HostFileInfo& info) {
  struct statx extended {};
  info = HostFileInfo{};
  info.name = FromUtf8(name);
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &extended) != 0) return;
  info.isFolder = S_ISDIR(extended.stx_mode);
  info.size = info.isFolder ? 0 : extended.stx_size;
  info.writeTimeUnix = extended.stx_mtime.tv_sec;
  info.creationTimeUnix =
      (extended.stx_mask & STATX_BTIME) != 0 ? extended.stx_btime.tv_sec : extended.stx_mtime.tv_sec;
}

// Reads an open regular file in pieces.
class PosixFileReader final : public HostFileReader {
 public:
  PosixFileReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // Appends at most count bytes to out with a single read(), so got can be short before the end
  // and is 0 at the end. For example, out holding 10 bytes with count 4096 and read returning 100
  // ends with 110 bytes and got 100. On error, out goes back to its old size.
  bool Read(std::vector<std::uint8_t>& out, std::size_t count, std::size_t& got, HostFileError& error) override {
    const std::size_t old = out.size();
    out.resize(old + count);
    for (;;) {
      const ssize_t n = read(fd_.get(), out.data() + old, count);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.resize(old);
        got = 0;
        return FailErrno(error, L"Cannot read", path_);
      }
      got = static_cast<std::size_t>(n);
      out.resize(old + got);
      return true;
    }
  }

 private:
  UniqueFd fd_;
  std::string path_;
};

class PosixReadStream final : public HostReadStream {
 public:
  PosixReadStream(int fd, std::string path, std::uint64_t size) : fd_(fd), path_(std::move(path)), size_(size) {}
  // One read() per call: got may be shorter than size and is 0 at the end of the file. EINTR is
  // retried.
  bool Read(std::uint8_t* buffer, std::size_t size, std::size_t& got, HostFileError& error) override {
    got = 0;
    for (;;) {
      const ssize_t n = read(fd_.get(), buffer, size);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return true;
      }
      if (errno != EINTR) return FailErrno(error, L"Cannot read", path_);
    }
  }
  // Moves to an absolute position. lseek accepts positions past the end, and reads there return 0.
  bool Seek(std::uint64_t offset, HostFileError& error) override {
    if (lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) return FailErrno(error, L"Cannot read", path_);
    return true;
  }
  // Taken from fstat when the stream was opened; it is not refreshed if the file changes later.
  [[nodiscard]] std::uint64_t Size() const override { return size_; }

 private:
  UniqueFd fd_;
  std::string path_;
  std::uint64_t size_;
};

class PosixWriteStream final : public HostWriteStream {
 public:
  PosixWriteStream(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  bool Write(const std::uint8_t* data, std::size_t size, HostFileError& error) override {
    if (!WriteAll(fd_.get(), data, size)) return FailErrno(error, L"Cannot write", path_);
    return true;
  }
  // fsync runs before close so success means the data reached the disk. When fsync fails, close is
  // skipped and the destructor closes the descriptor.
  bool Close(HostFileError& error) override {
    if (fsync(fd_.get()) != 0 || fd_.Close() != 0) return FailErrno(error, L"Cannot write", path_);
    return true;
  }

 private:
  UniqueFd fd_;
  std::string path_;
};

// Closing the descriptor releases the lock.
class PosixFileLock final : public HostFileLock {
 public:
  // Holds only the locked descriptor; the lock lasts exactly as long as this object.
  explicit PosixFileLock(int fd) : fd_(fd) {}

 private:
  UniqueFd fd_;
};

}  // namespace

// fstat checks the descriptor that was opened, not the path again, so the type and size checks
// apply to the file that will actually be read. The size limit appears in whole MB: a limit of
// 67108864 reads "larger than 64 MB".
std::unique_ptr<HostFileReader> PosixHostFiles::OpenForReading(const std::wstring& path, std::uint64_t sizeLimit,
                                                               HostFileError& error) {
  const std::string host = ToUtf8(path);
  // Opened without waiting, so a FIFO without writer cannot block.
  UniqueFd fd(open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    FailErrno(error, L"Cannot open", host);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) {
    FailErrno(error, L"Cannot read", host);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    Fail(error, L"Cannot read", host, S_ISDIR(info.st_mode) ? Reason(EISDIR) : L"not a regular file");
    return nullptr;
  }
  if (static_cast<std::uint64_t>(info.st_size) > sizeLimit) {
    Fail(error, L"Cannot read", host, L"larger than " + std::to_wstring(sizeLimit >> 20) + L" MB");
    return nullptr;
  }
  // Clears O_NONBLOCK once the checks pass so later reads block normally; if F_GETFL fails, the
  // flag stays set.
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  // Release() stops UniqueFd from closing the descriptor now owned by the reader.
  const int raw = fd.get();
  fd.Release();
  return std::make_unique<PosixFileReader>(raw, host);
}

// Anything that is not a folder counts, including devices and FIFOs.
bool PosixHostFiles::FileExists(const std::wstring& path) {
  struct stat info {};
  return StatPath(ToUtf8(path), info) && !S_ISDIR(info.st_mode);
}

bool PosixHostFiles::FolderExists(const std::wstring& path) {
  struct stat info {};
  return StatPath(ToUtf8(path), info) && S_ISDIR(info.st_mode);
}

// Reads until read() returns 0 and does not trust st_size, which only pre-sizes the vector. Unlike
// the size-limited OpenForReading, the open is blocking, there is no size limit, and any
// non-folder is accepted. On failure bytes is left empty.
bool PosixHostFiles::ReadFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, HostFileError& error) {
  const std::string host = ToUtf8(path);
  bytes.clear();
  UniqueFd fd(open(host.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return FailErrno(error, L"Cannot open", host);
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return FailErrno(error, L"Cannot read", host);
  if (S_ISDIR(info.st_mode)) return Fail(error, L"Cannot read", host, Reason(EISDIR));
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return FailErrno(error, L"Cannot read", host);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return true;
}

bool PosixHostFiles::WriteFileAtomic(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                                     HostFileError& error) {
  const std::string host = ToUtf8(path);
  const std::string folder = FolderOf(host);
  // Every atomic write first clears stale temporaries from the target's folder.
  RemoveStaleTemporaries(folder);
  const std::wstring name = FromUtf8(NameOf(host));
  std::string temp;
  UniqueFd fd;
  // Up to 100 names are tried, each with a new counter value, so a name taken by another file
  // (EEXIST) moves on to the next; any other open error stops at once. The counter is atomic, so
  // concurrent writes in one process get distinct names.
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temp =
        folder + "/" + ToUtf8(TemporaryFileName(name, static_cast<std::uint32_t>(getpid()), tempCounter_.fetch_add(1)));
    fd.Reset(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST) break;
  }
  if (!fd.valid()) return FailErrno(error, L"Cannot create a temporary file for", host);
  // The replacement keeps the permissions of the file it replaces.
  if (struct stat old{}; StatPath(host, old)) fchmod(fd.get(), old.st_mode & 07777);
  // Short-circuit order: fsync only after the whole write succeeds, and close is checked as well,
  // because an error can surface there. The descriptor is closed before the rename.
  const bool written = WriteAll(fd.get(), bytes.data(), bytes.size()) && fsync(fd.get()) == 0 && fd.Close() == 0;
  if (!written || rename(temp.c_str(), host.c_str()) != 0) {
    // errno is saved first because unlink may overwrite it.
    const int code = errno;
    unlink(temp.c_str());
    return Fail(error, L"Cannot write", host, Reason(code));
  }
  // Flushing the folder makes the renamed entry durable. A failure here is reported even though
  // the new content is already in place.
  if (!SyncFolder(folder)) return FailErrno(error, L"Cannot flush the folder of", host);
  return true;
}

// Creates the file if it is missing. O_APPEND puts each write at the current end, even when others
// append at the same time. The data is flushed before success is reported.
bool PosixHostFiles::AppendFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                                HostFileError& error) {
  const std::string host = ToUtf8(path);
  UniqueFd fd(open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.valid()) return FailErrno(error, L"Cannot open", host);
  if (!WriteAll(fd.get(), bytes.data(), bytes.size()) || fsync(fd.get()) != 0 || fd.Close() != 0) {
    return FailErrno(error, L"Cannot append to", host);
  }
  return true;
}

// Creates each prefix that ends before a slash, then the whole path. For "/a/b", find('/', 1)
// gives 2, so "/a" is made; the next search gives npos, so "/a/b" is made and the loop ends.
// Starting the search at 1 keeps the root "/" from being a prefix. EEXIST is accepted even when
// the entry is a file, so the final check turns that case into the ENOTDIR message.
bool PosixHostFiles::CreateFolders(const std::wstring& path, HostFileError& error) {
  const std::string host = ToUtf8(path);
  for (std::size_t end = host.find('/', 1);; end = host.find('/', end + 1)) {
    const std::string prefix = host.substr(0, end);
    if (!prefix.empty() && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      return FailErrno(error, L"Cannot create the folder", prefix);
    }
    if (end == std::string::npos) break;
  }
  if (!FolderExists(path)) return Fail(error, L"Cannot create the folder", host, Reason(ENOTDIR));
  return true;
}

bool PosixHostFiles::DeleteFile(const std::wstring& path, HostFileError& error) {
  const std::string host = ToUtf8(path);
  if (unlink(host.c_str()) != 0) return FailErrno(error, L"Cannot delete", host);
  return true;
}

// A path that is already missing counts as success. The owner write bit is added before unlinking;
// a failing chmod is ignored.
bool PosixHostFiles::ForceDeleteFile(const std::wstring& path) {
  const std::string host = ToUtf8(path);
  struct stat info {};
  if (!StatPath(host, info)) return errno == ENOENT;
  chmod(host.c_str(), (info.st_mode & 07777) | S_IWUSR);
  return unlink(host.c_str()) == 0 || errno == ENOENT;
}

// entries is cleared first and filled in readdir's order. An entry whose statx fails is still
// listed with only its name. The result is false only when the folder cannot be opened.
bool PosixHostFiles::ListFolder(const std::wstring& path, std::vector<HostFileInfo>& entries) {
  const std::string host = ToUtf8(path);
  entries.clear();
  std::unique_ptr<DIR, DirCloser> dir(opendir(host.c_str()));
  if (!dir) return false;
  while (const dirent* item = readdir(dir.get())) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    HostFileInfo info;
    FillInfo(host + "/" + name, name, info);
    entries.push_back(std::move(info));
  }
  return true;
}

// stat runs first so a missing path returns false and leaves info untouched; FillInfo then queries
// the path again with statx.
bool PosixHostFiles::GetFileInfo(const std::wstring& path, HostFileInfo& info) {
  const std::string host = ToUtf8(path);
  struct stat plain {};
  if (!StatPath(host, plain)) return false;
  FillInfo(host, NameOf(host), info);
  return true;
}

// Unlike the size-limited overload, the open is blocking and any non-folder is accepted; Size()
// reports st_size from this moment.
std::unique_ptr<HostReadStream> PosixHostFiles::OpenForReading(const std::wstring& path, HostFileError& error) {
  const std::string host = ToUtf8(path);
  UniqueFd fd(open(host.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    FailErrno(error, L"Cannot open", host);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
    // When fstat fails, info stays zeroed, so S_ISDIR is false and the errno of fstat supplies the
    // reason.
    Fail(error, L"Cannot read", host, Reason(S_ISDIR(info.st_mode) ? EISDIR : errno));
    return nullptr;
  }
  return std::make_unique<PosixReadStream>(fd.Release(), host, static_cast<std::uint64_t>(info.st_size));
}

std::unique_ptr<HostWriteStream> PosixHostFiles::CreateForWriting(const std::wstring& path, HostFileError& error) {
  const std::string host = ToUtf8(path);
  // O_EXCL makes this fail when the path already exists, so an existing file is never overwritten.
  const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    FailErrno(error, L"Cannot create", host);
    return nullptr;
  }
  return std::make_unique<PosixWriteStream>(fd, host);
}

// rename replaces an existing target. Only the target's folder is flushed.
bool PosixHostFiles::RenameFile(const std::wstring& from, const std::wstring& to, HostFileError& error) {
  const std::string source = ToUtf8(from);
  const std::string target = ToUtf8(to);
  if (rename(source.c_str(), target.c_str()) != 0) return FailErrno(error, L"Cannot rename", source);
  if (!SyncFolder(FolderOf(target))) return FailErrno(error, L"Cannot flush the folder of", target);
  return true;
}

// Creates the lock file if it is missing. LOCK_NB makes flock return at once. When the lock is
// held elsewhere (EWOULDBLOCK) or the call is interrupted (EINTR), busy is set, error is left
// untouched and the result is null.
std::unique_ptr<HostFileLock> PosixHostFiles::TryLockFile(const std::wstring& path, bool& busy, HostFileError& error) {
  busy = false;
  const std::string host = ToUtf8(path);
  // Read access is enough for flock(), and lets a lock file that another
  // user created be shared.
  UniqueFd fd(open(host.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.valid()) {
    FailErrno(error, L"Cannot open the lock file", host);
    return nullptr;
  }
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK || errno == EINTR) {
      busy = true;
    } else {
      FailErrno(error, L"Cannot lock", host);
    }
    return nullptr;
  }
  return std::make_unique<PosixFileLock>(fd.Release());
}

std::wstring PosixHostFiles::ProgramFile() {
  std::string buffer(4096, '\0');
  // readlink writes no terminating zero, so the returned length trims the buffer; on failure the
  // result is empty.
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0) return {};
  buffer.resize(static_cast<std::size_t>(length));
  return FromUtf8(buffer);
}

std::wstring PosixHostFiles::TempFolder() {
  const char* folder = std::getenv("TMPDIR");
  // Uses TMPDIR when it is set and not empty, otherwise "/tmp".
  return FromUtf8(folder != nullptr && *folder != '\0' ? folder : "/tmp");
}

bool PosixHostFiles::IsErrorStreamTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace kelvara::platform
