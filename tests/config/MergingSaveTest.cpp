// The configuration's merging save: what this process changed is applied to
// the file as another process left it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ConfigTestPlatform.h"
#include "config/MemIniFile.h"

namespace kelvara {
namespace {

using test::ConfigTestPlatform;

// The path is only a key in the test platform's in-memory files, so nothing on the real disk is
// touched.
constexpr wchar_t kFile[] = L"C:\\Data\\Config.ini";
// The lock-file case marks this path as held elsewhere and expects the save to fail, so
// SaveChanges takes its lock at the config path plus ".lock".
constexpr wchar_t kLockFile[] = L"C:\\Data\\Config.ini.lock";

// Each wide character is cut to one char, so only ASCII text stays readable; the result is used
// only in failure messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// In each expected text, sections keep the disk's order, sections new to the disk are appended,
// and each section ends with an empty line.
TEST(MergingSave, AppliesThisProcessesChangesToTheFileAsItIsNow) {
  // The file as this process first read it; each case's changes are recorded against it.
  const std::string loaded =
      "[General]\r\nStyle=Magic\r\nScanLevel=0\r\n[UserList]\r\nBob=1\r\n[RestoreData]\r\nPC 2024-1-1=3\r\n";
  struct Case {
    const char* name;
    // The changes this process makes after loading; only these are applied to the disk's text.
    std::function<void(TMemIniFile&)> here;
    std::optional<std::string> meanwhile;  // the file another process left; none: deleted
    // The exact bytes the disk must hold after the save.
    std::string expected;
  };
  // In the first case only ScanLevel changes here, so the disk's added PC 2024-1-2 and [Clean]
  // survive and only ScanLevel becomes 2. In the second case, this process's delete still removes
  // the key even though the disk changed its value to 9.
  const Case cases[] = {
      {"a key set here, others added on the disk",
       [](TMemIniFile& ini) { ini.WriteInteger(L"General", L"ScanLevel", 2); },
       loaded + "PC 2024-1-2=5\r\n[Clean]\r\nLastTime=45000,5\r\n",
       "[General]\r\nStyle=Magic\r\nScanLevel=2\r\n\r\n[UserList]\r\nBob=1\r\n\r\n[RestoreData]\r\nPC "
       "2024-1-1=3\r\nPC 2024-1-2=5\r\n\r\n[Clean]\r\nLastTime=45000,5\r\n\r\n"},
      {"a key deleted here that the disk changed",
       [](TMemIniFile& ini) { ini.DeleteKey(L"RestoreData", L"PC 2024-1-1"); },
       "[RestoreData]\r\nPC 2024-1-1=9\r\nPC 2024-1-2=5\r\n", "[RestoreData]\r\nPC 2024-1-2=5\r\n\r\n"},
      {"a section erased and written anew here, added to on the disk",
       [](TMemIniFile& ini) {
         // Erasing records the whole section as gone, so the disk's added Alice is removed along
         // with Bob.
         ini.EraseSection(L"UserList");
         ini.WriteInteger(L"UserList", L"Carol", 1);
       },
       "[UserList]\r\nBob=1\r\nAlice=1\r\n[General]\r\nStyle=Magic\r\n",
       "[General]\r\nStyle=Magic\r\n\r\n[UserList]\r\nCarol=1\r\n\r\n"},
      {"a section erased here that the disk changed", [](TMemIniFile& ini) { ini.EraseSection(L"userlist"); },
       "[UserList]\r\nBob=1\r\nAlice=1\r\n[General]\r\nStyle=Magic\r\n", "[General]\r\nStyle=Magic\r\n\r\n"},
      {"a key changed by both: this process wins",
       [](TMemIniFile& ini) { ini.WriteString(L"general", L"STYLE", L"Blue"); },
       "[General]\r\nStyle=Green\r\nLang=German\r\n", "[General]\r\nStyle=Blue\r\nLang=German\r\n\r\n"},
      {"a key written, then deleted here, that the disk holds",
       [](TMemIniFile& ini) {
         // A write followed by a delete of the same key counts as a delete, so the disk's
         // Temp=other is removed as well.
         ini.WriteString(L"General", L"Temp", L"1");
         ini.DeleteKey(L"General", L"Temp");
       },
       "[General]\r\nTemp=other\r\nStyle=Magic\r\n", "[General]\r\nStyle=Magic\r\n\r\n"},
      {"the file deleted meanwhile: only this process's changes",
       [](TMemIniFile& ini) {
         // With no file on the disk, the changes apply to empty text; deleting Style finds
         // nothing, so [General] does not appear at all.
         ini.WriteInteger(L"RestoreData", L"PC 2024-1-3", 4);
         ini.DeleteKey(L"General", L"Style");
       },
       std::nullopt, "[RestoreData]\r\nPC 2024-1-3=4\r\n\r\n"},
  };
  for (const Case& c : cases) {
    // A fresh platform for each case, so no file or lock carries over from the previous case.
    ConfigTestPlatform platform;
    platform.files->PutText(kFile, loaded);
    // Loading must come before the changes; the changes are counted from this point.
    TMemIniFile ini = TMemIniFile::Load(kFile);
    c.here(ini);
    // Replacing or erasing the file here plays the part of another process.
    if (c.meanwhile) {
      platform.files->PutText(kFile, *c.meanwhile);
    } else {
      platform.files->files.erase(kFile);
    }
    platform::HostFileError error;
    // On failure, error.message holds the reason, and it is printed with the case name.
    ASSERT_TRUE(ini.SaveChanges(error)) << c.name << ": " << Narrow(error.message);
    EXPECT_EQ(platform.files->Bytes(kFile), c.expected) << c.name;
    // The object holds the merged file, so that what it reads from now on
    // includes the other process's keys.
    EXPECT_EQ(Narrow(ini.Text()), c.expected) << c.name;
    // The changes were applied once: with none left, a save writes nothing.
    platform.files->PutText(kFile, "[Other]\r\nx=1\r\n");
    // The changes are not applied a second time: a save with none left leaves the disk's new text
    // unchanged.
    ASSERT_TRUE(ini.SaveChanges(error)) << c.name;
    EXPECT_EQ(platform.files->Bytes(kFile), "[Other]\r\nx=1\r\n") << c.name;
  }
}

TEST(MergingSave, KeepsTheEncodingOfTheFileOnTheDisk) {
  ConfigTestPlatform platform;
  platform.files->PutText(kFile, "[General]\r\nStyle=Magic\r\n");
  TMemIniFile ini = TMemIniFile::Load(kFile);
  // The file was loaded as ANSI; the change is made before the disk's file turns into UTF-16.
  ini.WriteString(L"General", L"Style", L"Caf\u00E9");
  // Another process needed UTF-16 for a user name.
  platform.files->PutText(kFile, test::Utf16File(L"[UserList]\r\n\u5F20\u4E09=1\r\n"));
  platform::HostFileError error;
  ASSERT_TRUE(ini.SaveChanges(error));
  // The output keeps the disk's UTF-16 form with its byte-order mark, and [General] comes after
  // the disk's [UserList].
  EXPECT_EQ(platform.files->Bytes(kFile), test::Utf16File(L"[UserList]\r\n\u5F20\u4E09=1\r\n\r\n[General]\r\nStyle=Caf"
                                                          L"\u00E9\r\n\r\n"));
  // After the save, the object's encoding follows the file it merged with, not the file it loaded.
  EXPECT_EQ(ini.Encoding(), TextEncoding::Utf16LeBom);

  // An ANSI file stays ANSI when another process rewrote it in ANSI.
  platform.files->PutText(kFile, "[General]\r\nStyle=Magic\r\n");
  // A second object, loaded from ANSI text.
  TMemIniFile ansi = TMemIniFile::Load(kFile);
  ansi.WriteString(L"General", L"Style", L"Caf\u00E9");
  // The disk's new Name value is stored as one byte per character, and Style=Café must be written
  // the same way.
  platform.files->PutText(kFile, "[General]\r\nStyle=Magic\r\nName=Jos\xE9\r\n");
  ASSERT_TRUE(ansi.SaveChanges(error));
  EXPECT_EQ(platform.files->Bytes(kFile), "[General]\r\nStyle=Caf\xE9\r\nName=Jos\xE9\r\n\r\n");
}

// A save that cannot be made leaves the file, reports why, and keeps the
// changes for a later save.
TEST(MergingSave, AFailedSaveKeepsTheFileAndTheChanges) {
  // Style=Precious is not touched by this process, so the eventual merge must keep it instead of
  // this process's loaded Old.
  const std::string onDisk = "[General]\r\nStyle=Precious\r\n[RestoreData]\r\nOther=2\r\n";
  struct Case {
    const char* name;
    std::function<void(test::MemoryHostFiles&)> fault;
    std::function<void(test::MemoryHostFiles&)> mend;
    // Only this part of the message is checked, along with the file path.
    const wchar_t* reason;  // part of the message
  };
  const Case cases[] = {
      {"the file became unreadable", [](auto& files) { files.unreadable.insert(kFile); },
       [](auto& files) { files.unreadable.clear(); }, L"cannot be read now"},
      {"another process keeps the lock", [](auto& files) { files.lockedElsewhere.insert(kLockFile); },
       [](auto& files) { files.lockedElsewhere.clear(); }, L"locked by another process"},
      {"the disk refuses the write", [](auto& files) { files.failWrites = true; },
       [](auto& files) { files.failWrites = false; }, L"not enough space"},
  };
  for (const Case& c : cases) {
    ConfigTestPlatform platform;
    // This process loads Style=Old and then adds one key, so a successful save changes only
    // [RestoreData].
    platform.files->PutText(kFile, "[General]\r\nStyle=Old\r\n");
    TMemIniFile ini = TMemIniFile::Load(kFile);
    ini.WriteInteger(L"RestoreData", L"Mine", 1);
    platform.files->PutText(kFile, onDisk);
    c.fault(*platform.files);
    platform::HostFileError error;
    // The 30 ms limit keeps the locked case from waiting the default time before it gives up.
    EXPECT_FALSE(ini.SaveChanges(error, std::chrono::milliseconds(30))) << c.name;
    EXPECT_TRUE(error.failed) << c.name;
    EXPECT_NE(error.message.find(kFile), std::wstring::npos) << c.name << ": " << Narrow(error.message);
    EXPECT_NE(error.message.find(c.reason), std::wstring::npos) << c.name << ": " << Narrow(error.message);
    // A failed save must leave the disk's bytes exactly as they were.
    EXPECT_EQ(platform.files->Bytes(kFile), onDisk) << c.name;

    // Once the fault is removed, the same object saves again, so its pending Mine=1 must have
    // survived the failure.
    c.mend(*platform.files);
    ASSERT_TRUE(ini.SaveChanges(error)) << c.name;
    EXPECT_EQ(platform.files->Bytes(kFile),
              "[General]\r\nStyle=Precious\r\n\r\n[RestoreData]\r\nOther=2\r\nMine=1\r\n\r\n")
        << c.name;
  }
}

// Threads of one process exclude each other through the lock file as
// processes do, so several writers on the disk, each adding its own backup
// entries through its own object, lose none.
TEST(MergingSave, ConcurrentSavesOnTheDiskKeepEveryEntry) {
  // A real folder, so the lock file excludes real threads on the file system.
  const test::DiskTestFolder folder(L"kelvara-merge-");
  const std::wstring path = folder.File(L"Config.ini");
  platform::HostFileError error;
  // This object is constructed from the path instead of loaded, and its first save creates the
  // file.
  TMemIniFile first(path);
  first.WriteString(L"General", L"Style", L"Magic");
  ASSERT_TRUE(first.SaveChanges(error));

  // Six writers with fifteen saves each must leave 90 distinct entries.
  constexpr int kWriters = 6;
  constexpr int kSaves = 15;
  std::vector<std::wstring> failures(kWriters);
  std::vector<std::thread> writers;
  writers.reserve(kWriters);
  for (int w = 0; w < kWriters; ++w) {
    // w is captured by value; each thread writes only its own failures slot, so the threads share
    // no written element.
    writers.emplace_back([&, w] {
      TMemIniFile ini = TMemIniFile::Load(path);
      for (int s = 0; s < kSaves; ++s) {
        // The key is unique for each writer and save, so any lost merge shows up as a missing
        // entry.
        ini.WriteInteger(L"RestoreData", L"Writer " + std::to_wstring(w) + L" save " + std::to_wstring(s), s);
        // Every writer sets the same key; the value that wins is not checked, only that the key
        // exists.
        ini.WriteInteger(L"Clean", L"LastTime", w);
        platform::HostFileError saveError;
        // The first failure stops that writer and keeps its message.
        if (!ini.SaveChanges(saveError)) {
          failures[w] = saveError.message;
          return;
        }
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  // An empty message means that writer finished all of its saves.
  for (const std::wstring& failure : failures) EXPECT_EQ(Narrow(failure), "");

  const TMemIniFile result = TMemIniFile::Load(path);
  EXPECT_EQ(result.ReadSection(L"RestoreData").size(), static_cast<std::size_t>(kWriters * kSaves));
  // The first save's Style must survive all 90 merges, none of which touch it.
  EXPECT_EQ(result.ReadString(L"General", L"Style", L""), L"Magic");
  EXPECT_TRUE(result.ValueExists(L"Clean", L"LastTime"));
}

}  // namespace
}  // namespace kelvara
