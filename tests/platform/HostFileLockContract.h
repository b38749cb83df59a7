// What every backend's lock files must do: one holder at a time, in one
// process as across processes, a bounded wait that reports the file, and
// the lock free again once its holder drops it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/HostFilesApi.h"
#include "platform/Text.h"

namespace kelvara::test {

inline void ExpectLockFileContract(platform::HostFilesApi& files, const std::wstring& folder) {
  const std::wstring path = folder + files.Separator() + L"Config.ini.lock";
  platform::HostFileError error;
  bool busy = true;
  auto held = files.TryLockFile(path, busy, error);
  ASSERT_TRUE(held) << ToUtf8(error.message);
  EXPECT_FALSE(busy);
  EXPECT_TRUE(files.FileExists(path));

  // A second open of the same file, here in the same process, waits.
  EXPECT_FALSE(files.TryLockFile(path, busy, error));
  EXPECT_TRUE(busy);
  EXPECT_FALSE(error.failed);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(files.LockFile(path, std::chrono::milliseconds(60), error));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(60));
  EXPECT_NE(error.message.find(path), std::wstring::npos) << ToUtf8(error.message);

  // A waiter gets the lock as soon as the holder drops it.
  std::thread holder([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    held.reset();
  });
  const auto again = files.LockFile(path, std::chrono::seconds(10), error);
  holder.join();
  EXPECT_TRUE(again) << ToUtf8(error.message);

  // A lock file that cannot be made is a failure, not a wait.
  const std::wstring nowhere = folder + files.Separator() + L"missing" + files.Separator() + L"Config.ini.lock";
  EXPECT_FALSE(files.TryLockFile(nowhere, busy, error));
  EXPECT_FALSE(busy);
  EXPECT_TRUE(error.failed);
  EXPECT_NE(error.message.find(L"missing"), std::wstring::npos) << ToUtf8(error.message);
}

}  // namespace kelvara::test
