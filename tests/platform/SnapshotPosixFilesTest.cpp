// The program's own files on Linux, and the drive map over a host tree
// whose names may differ only in case (a copied or case-sensitive tree).
#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostFileLockContract.h"
#include "SnapshotTestFolder.h"
#include "platform/Text.h"
#include "platform/snapshot/DriveMapFiles.h"
#include "platform/snapshot/PosixHostFiles.h"

namespace kelvara::platform {
namespace {

namespace fs = std::filesystem;
using test::SnapshotTestFolder;
using Bytes = std::vector<std::uint8_t>;

// Each character becomes one byte with no terminator, so "second" gives the six bytes that
// ListFolder reports as the size below.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The host holds the folders "Pod" and "pod", which differ only in case, and Other.pm exists only
// under "pod". Finding it through "POD" and "Pod" shows the lookup goes on past the first folder
// whose name matches without case.
TEST(DriveMapFilesTest, HostNamesDifferingOnlyInCaseAreAllSearched) {
  SnapshotTestFolder drive;
  drive.File("Pod/Usage.pm");
  drive.File("pod/Other.pm");
  drive.File("pod/usage.pm");
  // Drive letter C maps to the root of the scratch folder, so "C:\X" is looked up as <scratch>/X.
  DriveMapFiles files({{L'C', DriveMapping{drive.Wide()}}});
  EXPECT_TRUE(files.PathExists(L"C:\\POD\\OTHER.PM"));
  EXPECT_TRUE(files.PathExists(L"C:\\Pod\\Other.pm"));
  // The test expects each Windows path to resolve to the host file spelled with that path's own
  // case. "C:\pod\Usage.pm" lands on pod/usage.pm, because "pod" names a folder exactly and only
  // usage.pm in it matches.
  EXPECT_EQ(files.HostPath(L"C:\\Pod\\Usage.pm"), drive.Path() / "Pod" / "Usage.pm");
  EXPECT_EQ(files.HostPath(L"C:\\pod\\Usage.pm"), drive.Path() / "pod" / "usage.pm");
  EXPECT_FALSE(files.PathExists(L"C:\\pod\\missing.pm"));
}

TEST(PosixHostFilesTest, AtomicWriteReplacesTheFileAndLeavesNothingBehind) {
  SnapshotTestFolder folder;
  PosixHostFiles files;
  HostFileError error;
  const std::wstring path = folder.Wide("config.ini");
  ASSERT_TRUE(files.WriteFileAtomic(path, ToBytes("first"), error)) << ToUtf8(error.message);
  // The permissions are narrowed to owner read and write before the second write, so the check
  // below can tell whether the replacement took them over from the file it replaced.
  fs::permissions(folder.Path() / "config.ini", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(files.WriteFileAtomic(path, ToBytes("second"), error));
  Bytes read;
  ASSERT_TRUE(files.ReadFile(path, read, error));
  EXPECT_EQ(std::string(read.begin(), read.end()), "second");
  // The replacement keeps the permissions of the file it replaced.
  EXPECT_EQ(fs::status(folder.Path() / "config.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Only one entry may be left, so the atomic write's temporary file must be gone after a success.
  std::vector<HostFileInfo> entries;
  ASSERT_TRUE(files.ListFolder(folder.Wide(), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, L"config.ini");
  EXPECT_EQ(entries[0].size, 6u);
  EXPECT_FALSE(entries[0].isFolder);

  // The parent folder is missing, so the write fails, and the message must carry the full target
  // path.
  EXPECT_FALSE(files.WriteFileAtomic(folder.Wide("no/such/folder.ini"), ToBytes("x"), error));
  EXPECT_TRUE(error.failed);
  EXPECT_TRUE(ContainsText(error.message, folder.Wide("no/such/folder.ini"))) << ToUtf8(error.message);
}

// The id of a process that has ended (until the system hands it out again).
pid_t EndedProcessId() {
  const pid_t child = fork();
  // The child uses _exit, so it leaves without running the exit handlers and stream flushes it
  // copied from the test process.
  if (child == 0) _exit(0);
  int status = 0;
  // Reaping the child matters: an unreaped child stays a zombie and keeps its id in use.
  waitpid(child, &status, 0);
  return child;
}

// A temporary name is "." plus the target plus ".tmp" plus a process id, "-" and a number. Any
// such file of an ended process is removed, for any target in the folder. The file of this process
// and of process 1 are kept, and so is every name that lacks the leading dot, the "-number" or the
// target.
TEST(PosixHostFilesTest, AWriteRemovesTheTemporaryFilesOfEndedProcesses) {
  SnapshotTestFolder folder;
  const std::string ended = std::to_string(EndedProcessId());
  const std::string self = std::to_string(getpid());
  const struct {
    std::string name;
    bool kept;
  } cases[] = {
      {".config.ini.tmp" + ended + "-3", false},             // the same target, killed
      {".BENCH-PC 2026-1-2.reg.tmp" + ended + "-0", false},  // another target of the folder
      {".config.ini.tmp" + self + "-99", true},              // this process's own
      {".config.ini.tmp1-0", true},                          // a running process's
      {".config.ini.tmp" + ended, true},                     // not a temporary file's name
      {"config.ini.tmp" + ended + "-0", true},
      {".tmp" + ended + "-0", true},
  };
  for (const auto& c : cases) folder.File(c.name);
  PosixHostFiles files;
  HostFileError error;
  // Writing config.ini runs the sweep over the folder's temporary files.
  ASSERT_TRUE(files.WriteFileAtomic(folder.Wide("config.ini"), ToBytes("new"), error)) << ToUtf8(error.message);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder.Path() / c.name), c.kept) << c.name;
  EXPECT_TRUE(fs::exists(folder.Path() / "config.ini"));
}

TEST(PosixHostFilesTest, ALockIsHeldByOneOpenAtATimeAndFreedWhenItsProcessEnds) {
  SnapshotTestFolder folder;
  PosixHostFiles files;
  test::ExpectLockFileContract(files, folder.Wide());

  // A process killed while holding the lock leaves it free.
  const std::wstring path = folder.Wide("Config.ini.lock");
  // The pipe makes the parent wait until the child has tried the lock. Without it, the parent's
  // own attempt could come first and succeed.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    bool busy = false;
    HostFileError error;
    const auto lock = files.TryLockFile(path, busy, error);
    const char held = lock ? 'y' : 'n';
    // If the write fails, the child ends at once. The parent's read then sees end of file instead
    // of hanging, because the parent closed its own write end first.
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // pause blocks until a signal. SIGKILL below ends the child without running any destructor, so
    // only the process ending can free the lock.
    pause();
    _exit(0);
  }
  // The parent closes its write end, so the read returns end of file if the child dies before
  // writing.
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, 'y');
  bool busy = false;
  HostFileError error;
  EXPECT_FALSE(files.TryLockFile(path, busy, error));
  // busy tells "held by another" apart from a failure to open the lock file.
  EXPECT_TRUE(busy);
  kill(child, SIGKILL);
  int status = 0;
  // The child is reaped before the retry, so it has fully ended and its descriptors are closed
  // when the lock is tried again.
  waitpid(child, &status, 0);
  EXPECT_TRUE(files.TryLockFile(path, busy, error)) << ToUtf8(error.message);
}

TEST(PosixHostFilesTest, FoldersDeletionAndInformation) {
  SnapshotTestFolder folder;
  PosixHostFiles files;
  HostFileError error;
  ASSERT_TRUE(files.CreateFolders(folder.Wide("a/b/c"), error));
  // Creating a chain of folders that already exists succeeds.
  ASSERT_TRUE(files.CreateFolders(folder.Wide("a/b/c"), error));
  EXPECT_TRUE(files.FolderExists(folder.Wide("a/b/c")));
  EXPECT_FALSE(files.FileExists(folder.Wide("a/b/c")));
  folder.File("a/file", "12345");
  // A file named "file" stands where a folder of the path must go, so creating the folders fails.
  EXPECT_FALSE(files.CreateFolders(folder.Wide("a/file/d"), error));

  HostFileInfo info;
  ASSERT_TRUE(files.GetFileInfo(folder.Wide("a/file"), info));
  EXPECT_EQ(info.name, L"file");
  EXPECT_EQ(info.size, 5u);
  EXPECT_GT(info.writeTimeUnix, 0);
  EXPECT_FALSE(files.GetFileInfo(folder.Wide("a/none"), info));

  // The error is reset so that the message checked next comes from this call alone.
  error = {};
  EXPECT_FALSE(files.DeleteFile(folder.Wide("a/none"), error));
  EXPECT_TRUE(ContainsText(error.message, folder.Wide("a/none")));
  // The file is made read-only for its owner, and ForceDeleteFile must still remove it.
  fs::permissions(folder.Path() / "a/file", fs::perms::owner_read);
  EXPECT_TRUE(files.ForceDeleteFile(folder.Wide("a/file")));
  EXPECT_FALSE(files.FileExists(folder.Wide("a/file")));
  // Force-deleting a file that is already gone still reports success.
  EXPECT_TRUE(files.ForceDeleteFile(folder.Wide("a/file")));

  error = {};
  Bytes bytes;
  EXPECT_FALSE(files.ReadFile(folder.Wide("a/none"), bytes, error));
  EXPECT_TRUE(ContainsText(error.message, folder.Wide("a/none")));
  EXPECT_TRUE(files.FileExists(files.ProgramFile()));
  EXPECT_TRUE(files.FolderExists(files.TempFolder()));
  EXPECT_EQ(files.Separator(), L'/');
}

// Standard error is switched to a pseudo-terminal and to a file in turn.
TEST(PosixHostFilesTest, TellsWhetherStandardErrorIsATerminal) {
  SnapshotTestFolder folder;
  PosixHostFiles files;
  // A copy of the real standard error lets the test restore it below. Without it, later test
  // output would go to the pseudo-terminal or the file.
  const int saved = ::dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  // posix_openpt, grantpt and unlockpt must run in this order before the slave named by ptsname
  // can be opened. O_NOCTTY keeps it from becoming the controlling terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ::dup2(terminal, STDERR_FILENO);
  // Both answers are stored in locals, and the EXPECTs run only after standard error is restored,
  // so any failure message reaches the real stream.
  const bool onTerminal = files.IsErrorStreamTerminal();
  const int file = ::open((folder.Path() / "stderr.txt").c_str(), O_WRONLY | O_CREAT, 0600);
  ::dup2(file, STDERR_FILENO);
  const bool onFile = files.IsErrorStreamTerminal();
  ::dup2(saved, STDERR_FILENO);
  for (const int fd : {saved, master, terminal, file}) ::close(fd);
  EXPECT_TRUE(onTerminal);
  EXPECT_FALSE(onFile);
}

}  // namespace
}  // namespace kelvara::platform

#endif  // _WIN32
