/*
 * Checks that a TConfig's exclusion patterns survive a write to and a read from Exclusion.dat
 * under the data path, on the in-memory files. The file holds one [Exclusion] section with one
 * pattern per key. A write needs C:\Data to exist, which only some tests add, and reading a
 * missing file leaves the list as it was. The failure cases show that a write leaves alone a file
 * it could not read or decode.
 */
#include "config/ExclusionFile.h"

#include <gtest/gtest.h>

#include "ConfigTestPlatform.h"

namespace kelvara {
namespace {

using test::ConfigTestPlatform;

// The trailing backslash is kept; the file is this path plus Exclusion.dat.
constexpr wchar_t kDataPath[] = L"C:\\Data\\";
constexpr wchar_t kFile[] = L"C:\\Data\\Exclusion.dat";

TConfig DataConfig(std::vector<std::wstring> patterns = {}) {
  TConfig config;
  config.DataPath = kDataPath;
  config.ExList = std::move(patterns);
  return config;
}

TEST(ExclusionFile, APlainPatternIsItsOwnKeyWithAnEmptyValue) {
  ConfigTestPlatform platform;
  // ConfigTestPlatform seeds only two other folders, and a write needs its parent folder.
  platform.files->folders.insert(L"C:\\Data");
  platform::HostFileError error;
  ASSERT_TRUE(WriteExclusionFile(DataConfig({L"HKEY_CURRENT_USER\\Software\\Test*", L"HKLM\\A?B"}), error));
  // Plain patterns are written as key= lines ending in CRLF, with a blank line closing the
  // section; ASCII text gets no byte-order mark.
  EXPECT_EQ(platform.files->Bytes(kFile), "[Exclusion]\r\nHKEY_CURRENT_USER\\Software\\Test*=\r\nHKLM\\A?B=\r\n\r\n");

  TConfig read = DataConfig();
  ReadExclusionFile(read);
  EXPECT_EQ(read.ExList, (std::vector<std::wstring>{L"HKEY_CURRENT_USER\\Software\\Test*", L"HKLM\\A?B"}));
}

TEST(ExclusionFile, PatternsNoKeyCanHoldSurviveASaveAndReload) {
  ConfigTestPlatform platform;
  platform.files->folders.insert(L"C:\\Data");
  // Each entry holds something a plain key line would lose or misread: an '=', a leading ';',
  // brackets, surrounding blanks, control characters, quotes and a percent sign, a text of the
  // #KelvaraPattern form, and characters beyond the code page.
  const std::vector<std::wstring> patterns = {
      L"HKCU\\Software\\A=B", L";HKCU\\Comment",          L"[HKCU\\Section]",
      L"  HKCU\\Blanks  ",    L"HKCU\\Tab\tand\r\nbreak", L"HKCU\\Percent%41\"quoted'",
      L"HKCU\\Plain",
      L"hkcu\\plain",  // differs only in case from the one before
      L"#KelvaraPattern1",    L"HKCU\\\u5F20\u4E09",
  };
  platform::HostFileError error;
  ASSERT_TRUE(WriteExclusionFile(DataConfig(patterns), error));
  TConfig read = DataConfig();
  ReadExclusionFile(read);
  EXPECT_EQ(read.ExList, patterns);
  // Characters beyond the ANSI code page make the file UTF-16.
  EXPECT_EQ(platform.files->Bytes(kFile).substr(0, 2), "\xFF\xFE");
  // An empty pattern is dropped: encoding a list of one empty text decodes to no pattern.
  EXPECT_TRUE(DecodeExclusions(EncodeExclusions({L""})).empty());
}

TEST(ExclusionFile, OlderFilesReadAsBefore) {
  ConfigTestPlatform platform;
  // A hand-written file: the comment line, the empty "=" key and the [Other] section add nothing,
  // a line without '=' is still a pattern, a value is ignored, and a #KelvaraPattern key is read
  // as written.
  platform.files->PutText(kFile,
                          "; written by hand\r\n[Exclusion]\r\nHKCU\\One*=\r\nHKCU\\NoEquals\r\n"
                          "HKCU\\WithValue=ignored\r\n#KelvaraPattern7=\r\n=\r\n[Other]\r\nx=1\r\n");
  // The read replaces the earlier list.
  TConfig config = DataConfig({L"stale"});
  ReadExclusionFile(config);
  EXPECT_EQ(config.ExList,
            (std::vector<std::wstring>{L"HKCU\\One*", L"HKCU\\NoEquals", L"HKCU\\WithValue", L"#KelvaraPattern7"}));

  platform.files->files.clear();
  TConfig missing = DataConfig({L"kept"});
  // With no file, the list is left untouched.
  ReadExclusionFile(missing);
  EXPECT_EQ(missing.ExList, std::vector<std::wstring>{L"kept"});
}

TEST(ExclusionFile, AFailedRewriteKeepsThePreviousList) {
  ConfigTestPlatform platform;
  const std::string previous = "[Exclusion]\r\nHKCU\\Keep=\r\n";
  platform.files->PutText(kFile, previous);
  platform.files->failWrites = true;
  platform::HostFileError error;
  EXPECT_FALSE(WriteExclusionFile(DataConfig({L"HKCU\\New"}), error));
  EXPECT_NE(error.message.find(kFile), std::wstring::npos);
  EXPECT_EQ(platform.files->Bytes(kFile), previous);
  // No delete came before the failed write.
  EXPECT_EQ(platform.files->deletes, 0);

  // A file that cannot be read is not replaced by a list that never saw it.
  platform.files->failWrites = false;
  platform.files->unreadable.insert(kFile);
  // Even an empty list is refused while the current file cannot be read.
  EXPECT_FALSE(WriteExclusionFile(DataConfig(), error));
  EXPECT_EQ(platform.files->Bytes(kFile), previous);

  // Nor is one that is no text: UTF-16 without its mark reads as no
  // pattern at all, and replacing it would lose them all.
  platform.files->unreadable.clear();
  // The explicit length of 30 bytes (15 characters at two bytes each) keeps the embedded NULs,
  // where conversion from a plain literal would stop at the first one.
  const std::string unmarked("[\0E\0x\0c\0l\0u\0s\0i\0o\0n\0]\0\r\0\n\0K\0=\0", 30);
  platform.files->PutText(kFile, unmarked);
  EXPECT_FALSE(WriteExclusionFile(DataConfig({L"HKCU\\New"}), error));
  EXPECT_EQ(platform.files->Bytes(kFile), unmarked);
}

TEST(ExclusionFile, KeepsTheEncodingOfTheExistingFile) {
  ConfigTestPlatform platform;
  platform.files->PutText(kFile, test::Utf16File(L"[Exclusion]\r\nHKCU\\Old=\r\n"));
  platform::HostFileError error;
  ASSERT_TRUE(WriteExclusionFile(DataConfig({L"HKCU\\New"}), error));
  // The rewrite keeps UTF-16 with its mark, although the new text is ASCII.
  EXPECT_EQ(platform.files->Bytes(kFile), test::Utf16File(L"[Exclusion]\r\nHKCU\\New=\r\n\r\n"));
}

}  // namespace
}  // namespace kelvara
