// Running programs and saving shortcuts with the win32 backend.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "platform/win32/Win32HostFiles.h"
#include "platform/win32/Win32Process.h"
#include "platform/win32/Win32System.h"

namespace kelvara::platform {
namespace {

TEST(Win32Process, RunAndWaitReturnsTheExitCode) {
  win32::Win32Process process;
  win32::Win32System system;
  const std::wstring cmd = system.WindowsFolder() + L"\\system32\\cmd.exe";
  // The program path is quoted, and the child's exit code passes through unchanged: 7, then 0.
  EXPECT_EQ(process.RunAndWait(L"\"" + cmd + L"\" /c exit 7", kSwHide), 7);
  EXPECT_EQ(process.RunAndWait(L"\"" + cmd + L"\" /c exit 0", kSwHide), 0);
  // A program that cannot be started gives -1.
  EXPECT_EQ(process.RunAndWait(L"C:\\no\\such\\program.exe", kSwHide), -1);
}

// A cancelled full backup ends the registry editor it waits for: the
// program is ended at the stop request, not waited for.
TEST(Win32Process, AStopRequestEndsTheProgramItWaitsFor) {
  win32::Win32Process process;
  win32::Win32System system;
  const std::wstring cmd = system.WindowsFolder() + L"\\system32\\cmd.exe";
  const auto started = std::chrono::steady_clock::now();
  // The stop check turns true 300 ms after the start. ping with -n 30 would otherwise run for many
  // seconds, so ending well under five seconds shows the program was ended, not waited for.
  const auto stopAfter = started + std::chrono::milliseconds(300);
  const std::wstring ping = system.WindowsFolder() + L"\\system32\\ping.exe";
  const int code = process.RunAndWaitStoppable(L"\"" + ping + L"\" -n 30 127.0.0.1",
                                               [&] { return std::chrono::steady_clock::now() >= stopAfter; });
  EXPECT_EQ(code, kRunStopped);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // A stop check that never fires lets the program finish, and its exit code is returned.
  EXPECT_EQ(process.RunAndWaitStoppable(L"\"" + cmd + L"\" /c exit 3", [] { return false; }), 3);
}

TEST(Win32Process, ShellExecuteOfAMissingFileFails) {
  win32::Win32Process process;
  // ShellExecute reports failure with a value of 32 or less.
  EXPECT_LE(process.ShellExecute(L"open", L"C:\\no\\such\\document.kelvara", L"", L"", kSwHide), 32);
}

TEST(Win32Process, ShortcutsAreSavedWhereAsked) {
  win32::Win32Process process;
  win32::Win32HostFiles files;
  // A random number keeps the folder name apart from other runs.
  const std::wstring folder = files.TempFolder() + L"\\kelvara-link-" + std::to_wstring(std::random_device{}());
  HostFileError error;
  ASSERT_TRUE(files.CreateFolders(folder, error));
  const std::wstring link = folder + L"\\Clean Registry - 1 Click.lnk";
  ShortcutDetails shortcut;
  shortcut.target = files.ProgramFile();
  shortcut.arguments = L"-a";
  shortcut.workingFolder = folder;
  shortcut.iconFile = files.ProgramFile();
  EXPECT_TRUE(process.CreateShortcut(shortcut, link));
  HostFileInfo info;
  ASSERT_TRUE(files.GetFileInfo(link, info));
  EXPECT_GT(info.size, 0u);
  // An empty path or a missing folder gives no place to save the shortcut.
  EXPECT_FALSE(process.CreateShortcut(shortcut, L"")) << "no place to save it";
  EXPECT_FALSE(process.CreateShortcut(shortcut, folder + L"\\missing folder\\x.lnk"));
  std::error_code ignored;
  // The folder is removed only here, so a failed ASSERT above leaves it behind.
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace kelvara::platform

#endif  // _WIN32
