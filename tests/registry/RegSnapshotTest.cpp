// Whole-registry snapshots exist on the snapshot backend only.
#ifndef _WIN32

#include "registry/RegSnapshot.h"

#include <gtest/gtest.h>

#include "RegistryTestHost.h"
#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/snapshot/RegistryStore.h"
#include "registry/RegFun.h"
#include "registry/RegImport.h"

namespace kelvara {
namespace {

using test::RegistryTestHost;

// HKEY_USERS\<kSid> is the key that HKEY_CURRENT_USER shows, as the first test checks in both
// directions.
const std::wstring kSid = platform::kDefaultUserSid;

// host_ installs a fresh snapshot backend for each test; TearDown deletes every file that Write or
// a test pushed into files_.
class RegSnapshot : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::wstring& file : files_) platform::HostFiles().ForceDeleteFile(file);
  }

  // Writes the text as UTF-16LE with a byte order mark through an atomic write; the path is
  // returned even when the write fails, since EXPECT_TRUE does not stop the test.
  std::wstring Write(std::wstring_view name, std::wstring_view text) {
    const std::wstring file = host_.TempFile(name);
    platform::HostFileError error;
    EXPECT_TRUE(
        platform::HostFiles().WriteFileAtomic(file, EncodeText(std::wstring(text), TextEncoding::Utf16LeBom), error));
    files_.push_back(file);
    return file;
  }

  RegistryTestHost host_;
  std::vector<std::wstring> files_;
};

TEST_F(RegSnapshot, LoadsWindowsAndWineExportsOntoTheRealKeys) {
  // Wine's exports hold the two real roots; Windows' exports repeat the
  // classes and the user's keys under their aliases.
  const std::wstring wine = Write(L"wine.reg",
                                  L"Windows Registry Editor Version 5.00\r\n\r\n"
                                  L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.txt]\r\n@=\"txtfile\"\r\n\r\n"
                                  L"[HKEY_USERS\\" +
                                      kSid + L"\\Software\\Wine]\r\n\"v\"=\"1\"\r\n");
  const std::wstring windows =
      Write(L"windows.reg",
            L"Windows Registry Editor Version 5.00\r\n\r\n"
            L"[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n\"Content Type\"=\"text/plain\"\r\n"
            L"[HKEY_CURRENT_USER\\Software\\Windows]\r\n\"w\"=dword:00000002\r\n");
  std::wstring error;
  // Both exports are loaded as one snapshot: the HKEY_CLASSES_ROOT keys land on
  // HKEY_LOCAL_MACHINE\SOFTWARE\Classes and the HKEY_CURRENT_USER ones on HKEY_USERS\<kSid>, so
  // values from the two files merge on the same keys.
  ASSERT_TRUE(LoadRegistrySnapshot({wine, windows}, error)) << ToUtf8(error);
  std::wstring text;
  EXPECT_TRUE(ReadRegData(platform::kHkeyLocalMachine, L"SOFTWARE\\Classes\\.txt", L"Content Type", true, text));
  EXPECT_EQ(text, L"text/plain");
  EXPECT_TRUE(RegValueExists(platform::kHkeyUsers, kSid + L"\\Software\\Windows", L"w"));
  EXPECT_TRUE(RegValueExists(platform::kHkeyCurrentUser, L"Software\\Wine", L"v"));

  // Saved back, only the real roots are written, and they load again.
  const std::wstring saved = host_.TempFile(L"saved.reg");
  files_.push_back(saved);
  ASSERT_TRUE(SaveRegistrySnapshot(saved, error)) << ToUtf8(error);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadRegFileBytes(saved, bytes, error)) << ToUtf8(error);
  // DecodeText detects the saved file's encoding, so the test does not fix the form that
  // SaveRegistrySnapshot writes.
  const std::wstring savedText = DecodeText(bytes).text;
  EXPECT_NE(savedText.find(L"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.txt]\r\n@=\"txtfile\"\r\n"
                           L"\"Content Type\"=\"text/plain\"\r\n"),
            std::wstring::npos);
  EXPECT_EQ(savedText.find(L"[HKEY_CLASSES_ROOT"), std::wstring::npos);
  EXPECT_EQ(savedText.find(L"[HKEY_CURRENT_USER"), std::wstring::npos);

  // Constructing another host installs a new, empty store, so the reload shows what the saved file
  // alone carries, and the aliases resolve again.
  RegistryTestHost fresh;
  ASSERT_TRUE(LoadRegistrySnapshot({saved}, error)) << ToUtf8(error);
  EXPECT_TRUE(RegValueExists(platform::kHkeyCurrentUser, L"Software\\Windows", L"w"));
  EXPECT_TRUE(RegValueExists(platform::kHkeyClassesRoot, L".txt", L"Content Type"));
}

TEST_F(RegSnapshot, AMalformedFileLoadsNothing) {
  const std::wstring good = Write(L"good.reg",
                                  L"Windows Registry Editor Version 5.00\r\n\r\n"
                                  L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Good]\r\n");
  const std::wstring bad = Write(L"bad.reg",
                                 L"Windows Registry Editor Version 5.00\r\n\r\n"
                                 L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bad]\r\n\"v\"=dword:xyz\r\n");
  std::wstring error;
  EXPECT_FALSE(LoadRegistrySnapshot({good, bad}, error));
  EXPECT_EQ(error.substr(0, bad.size() + 10), bad + L", line 4: ") << ToUtf8(error);
  // The good file came first in the list, yet its key is absent: loading is all or nothing across
  // every file.
  EXPECT_FALSE(RegKeyExists(platform::kHkeyLocalMachine, L"SOFTWARE\\Good"));
}

TEST_F(RegSnapshot, RefusesWhatIsNoExportAndLoadsNothing) {
  // Slices of the reader end at line breaks; a fault on the very last
  // line of a file of many slices still leaves the store as it was.
  std::wstring big = L"Windows Registry Editor Version 5.00\r\n";
  for (int i = 0; i < 40000; ++i)
    big += L"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Big\\K" + std::to_wstring(i) + L"]\r\n@=\"v\"\r\n";
  const std::wstring good = Write(L"good.reg", big);
  const std::wstring badEnd = Write(L"bad-end.reg", big + L"\"last\"=hex:00,");
  const std::wstring deep = Write(
      L"deep.reg", L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS" + [] {
        std::wstring path;
        for (int i = 0; i < 600; ++i) path += L"\\d";
        return path;
      }() + L"]\r\n");
  const struct {
    std::vector<std::wstring> files;
    std::wstring message;
  } cases[] = {
      {{good, badEnd}, badEnd + L", line 120002: hex data ends with \",\""},
      {{deep}, deep + L", line 3: the key is deeper than 512 levels"},
      {{good, L"/dev/zero"}, L"\"/dev/zero\": not a regular file"},
      {{good, L"/tmp"}, L"\"/tmp\": Is a directory"},
  };
  for (const auto& c : cases) {
    std::wstring error;
    EXPECT_FALSE(LoadRegistrySnapshot(c.files, error)) << ToUtf8(c.message);
    EXPECT_NE(error.find(c.message), std::wstring::npos) << ToUtf8(error);
    // After each refusal the keys of the good file must be absent from the store.
    EXPECT_FALSE(RegKeyExists(platform::kHkeyLocalMachine, L"SOFTWARE\\Big")) << ToUtf8(c.message);
  }
  std::wstring error;
  // The same good file loads on its own, down to its last key K39999.
  ASSERT_TRUE(LoadRegistrySnapshot({good}, error)) << ToUtf8(error);
  EXPECT_TRUE(RegKeyExists(platform::kHkeyLocalMachine, L"SOFTWARE\\Big\\K39999"));
}

// Running out of memory half-way through an export is a message naming
// the file, never an abort, and the store keeps what it held.
TEST_F(RegSnapshot, RunningOutOfMemoryWhileLoadingNamesTheFile) {
  const std::wstring file = Write(L"many.reg",
                                  L"Windows Registry Editor Version 5.00\r\n\r\n"
                                  L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n\"v\"=\"1\"\r\n\r\n"
                                  L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\B]\r\n\"v\"=\"2\"\r\n");
  // The reader is used directly so that the store it builds can be told to fail its allocations.
  RegSnapshotReader reader;
  // Allocations after the third fail, which happens partway through the two keys of the file.
  reader.Built().FailAllocationsAfter(3);
  std::wstring error;
  EXPECT_FALSE(reader.Read({file}, error));
  EXPECT_EQ(error, file + L": there is not enough memory to load it");
  // The key of the file's first section is absent as well, so a half-built store is discarded.
  EXPECT_FALSE(RegKeyExists(platform::kHkeyLocalMachine, L"SOFTWARE\\A"));
}

TEST_F(RegSnapshot, KeepsValuesOfTheRootsAndSiblingsInAnyOrder) {
  // Values of a root itself are kept and saved; sub-keys listed in
  // reverse order enumerate sorted, as on Windows.
  const std::wstring file = Write(L"root.reg",
                                  L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE]\r\n"
                                  L"\"RootVal\"=\"x\"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Z]\r\n"
                                  L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\b]\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n"
                                  L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\B\\Sub]\r\n");
  std::wstring error;
  ASSERT_TRUE(LoadRegistrySnapshot({file}, error)) << ToUtf8(error);
  std::vector<std::wstring> names;
  ASSERT_TRUE(GetRegSubKeys(platform::kHkeyLocalMachine, L"SOFTWARE", names, true));
  // Names come back sorted without regard to case, and the "B\Sub" line lands under the existing
  // key "b", so only three names are listed.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"b", L"Z"}));
  EXPECT_TRUE(RegKeyExists(platform::kHkeyLocalMachine, L"SOFTWARE\\b\\Sub"));

  const std::wstring saved = host_.TempFile(L"saved-root.reg");
  files_.push_back(saved);
  ASSERT_TRUE(SaveRegistrySnapshot(saved, error)) << ToUtf8(error);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadRegFileBytes(saved, bytes, error)) << ToUtf8(error);
  // The root's own value is written back under a section for the bare root.
  EXPECT_NE(DecodeText(bytes).text.find(L"\r\n[HKEY_LOCAL_MACHINE]\r\n\"RootVal\"=\"x\"\r\n"), std::wstring::npos);
}

TEST_F(RegSnapshot, KeepsCharactersBeyondTheFirstPlaneInNamesAndData) {
  // The export holds them as surrogate pairs; names and data keep them.
  const std::wstring file = Write(L"plane.reg",
                                  L"Windows Registry Editor Version 5.00\r\n\r\n"
                                  L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Smile \U0001F600]\r\n"
                                  L"\"\U0001F600 name\"=\"text \U0001F600\"\r\n");
  std::wstring error;
  ASSERT_TRUE(LoadRegistrySnapshot({file}, error)) << ToUtf8(error);
  std::vector<std::wstring> names;
  ASSERT_TRUE(GetRegSubKeys(platform::kHkeyLocalMachine, L"SOFTWARE", names, true));
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Smile \U0001F600"}));
  std::wstring text;
  // Name, key and data are compared with the original wide strings, so any loss or split of the
  // surrogate pair fails here.
  EXPECT_TRUE(ReadRegData(platform::kHkeyLocalMachine, L"SOFTWARE\\Smile \U0001F600", L"\U0001F600 name", true, text));
  EXPECT_EQ(text, L"text \U0001F600");
}

}  // namespace
}  // namespace kelvara

#endif  // _WIN32
