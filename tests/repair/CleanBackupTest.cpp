// The per-fix backup: which sections the gathered locations give, and how
// the file is prepared and written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CleanFixture.h"
#include "platform/Text.h"
#include "repair/BackupName.h"
#include "repair/CleanBackup.h"

namespace kelvara::test {
namespace {

// The tree every test loads: K with two values and a sub-key Sub with one value. Load turns each
// "$" into HKEY_CURRENT_USER\<scratch>.
constexpr wchar_t kTree[] =
    LR"(
[$\K]
"A"="a"
"B"="b"

[$\K\Sub]
"S"="s"
)";

// One parameter set. The locations are added in the order listed. The expected lines follow the
// header, with "$" turned into HKEY_CURRENT_USER\<scratch> before comparing, and the name becomes
// the test's suffix.
struct SectionCase {
  const char* name;
  std::vector<TRegData> added;         // in the order they are added
  std::vector<std::wstring> expected;  // lines after the header, "$" for the scratch key
};

wchar_t Separator() { return static_cast<wchar_t>(std::filesystem::path::preferred_separator); }

// A backup location as the cleaner's list holds it, always under HKEY_CURRENT_USER, taken from a
// full finding.
TRegData At(const std::wstring& key, const std::wstring& value, TRegFixType type) {
  return Finding(key, value, type).RegData;
}

class CleanBackupSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(CleanBackupSections, GivesOneSectionPerKey) {
  CleanFixture fixture;
  fixture.Load(kTree);
  const std::wstring root = L"HKEY_CURRENT_USER\\" + fixture.Scratch();
  TCleanBackup backup;
  // Locations hold keys relative to the root, so "$" becomes only the scratch key here. The
  // expected lines take the hive name as well.
  for (TRegData location : GetParam().added) {
    location.key = ReplaceAll(location.key, L"$", fixture.Scratch());
    backup.Add(location);
  }
  const std::wstring file = fixture.PathIn(L"sections.reg");
  std::wstring error;
  ASSERT_TRUE(backup.Write(file, error)) << ToUtf8(error);

  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  // The file must start with the UTF-16 little-endian byte-order mark FF FE.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  std::vector<std::wstring> expected{L"Windows Registry Editor Version 5.00"};
  for (const std::wstring& line : GetParam().expected) expected.push_back(ReplaceAll(line, L"$", root));
  EXPECT_EQ(Lines(ReadText(file)), expected);
}

// Both sections of the tree. A whole-key location gives the key and each sub-key, and each section
// follows a blank line.
const std::vector<std::wstring> kWholeK{L"", L"[$\\K]",      L"\"A\"=\"a\"", L"\"B\"=\"b\"",
                                        L"", L"[$\\K\\Sub]", L"\"S\"=\"s\""};

// The cases show the rules. A key covers its values whether they are added before or after it, and
// a trailing backslash or other letter case makes no new key. A value named twice in other case
// gives one line, and values keep their order of first addition. Sections come in order of first
// sight. A missing value keeps its section header, while a missing key gives no section, and a
// node gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanBackupSections,
    ::testing::Values(
        SectionCase{"ValueThenKey", {At(L"$\\K", L"A", rfValue), At(L"$\\K", L"", rfKey)}, kWholeK},
        SectionCase{"KeyThenValue", {At(L"$\\K", L"", rfKey), At(L"$\\K", L"A", rfValue)}, kWholeK},
        SectionCase{"TrailingBackslash", {At(L"$\\K\\", L"", rfKey), At(L"$\\k", L"B", rfValue)}, kWholeK},
        SectionCase{"TwoValues",
                    {At(L"$\\K", L"B", rfValue), At(L"$\\k", L"A", rfValue), At(L"$\\K", L"b", rfValue)},
                    {L"", L"[$\\K]", L"\"B\"=\"b\"", L"\"A\"=\"a\""}},
        SectionCase{"KeysInOrderOfFirstSight",
                    {At(L"$\\K\\Sub", L"S", rfValue), At(L"$\\K", L"A", rfValue), At(L"$\\K\\SUB", L"", rfKey)},
                    {L"", L"[$\\K\\Sub]", L"\"S\"=\"s\"", L"", L"[$\\K]", L"\"A\"=\"a\""}},
        SectionCase{"MissingValueLeftOut", {At(L"$\\K", L"Gone", rfValue)}, {L"", L"[$\\K]"}},
        SectionCase{"MissingKeysLeftOut",
                    {At(L"$\\Gone", L"", rfKey), At(L"$\\K", L"A", rfValue), At(L"$\\Gone\\Too", L"v", rfValue)},
                    {L"", L"[$\\K]", L"\"A\"=\"a\""}},
        SectionCase{"NodeAndNothingGiveTheHeaderAlone", {At(L"$\\K", L"", rfNode)}, {}}),
    [](const ::testing::TestParamInfo<SectionCase>& param) { return param.param.name; });

// ClaimBackupName reserves a name by creating an empty file, and Write must replace it. The four
// lines are the header, a blank line, [K] and its one value A.
TEST(CleanBackupFile, TheBackupIsWrittenOverTheEmptyFileThatClaimedItsName) {
  CleanFixture fixture;
  fixture.Load(kTree);
  const std::filesystem::path folder = fixture.Folder() / "Backup";
  std::filesystem::create_directories(folder);
  const std::wstring name = ClaimBackupName(folder.wstring() + Separator(), L".reg");
  const std::filesystem::path claimed = folder / (name + L".reg");
  ASSERT_TRUE(std::filesystem::exists(claimed));
  EXPECT_EQ(std::filesystem::file_size(claimed), 0u);

  std::wstring error;
  TCleanBackup backup;
  backup.Add(At(fixture.Key(L"K"), L"A", rfValue));
  ASSERT_TRUE(backup.Write(claimed.wstring(), error)) << ToUtf8(error);
  EXPECT_EQ(Lines(ReadText(claimed.wstring())).size(), 4u);
}

// PrepareBackupFolder creates each missing folder of a path ending in a separator. A plain file
// where a folder must be makes it fail with an error naming that file, and an empty path fails
// with some error text.
TEST(CleanBackupFile, MissingFoldersAreCreatedAndAFileInTheWayIsReported) {
  CleanFixture fixture;
  const wchar_t sep = Separator();
  std::wstring error;
  const std::wstring deep = fixture.PathIn(L"a") + sep + L"b" + sep;
  ASSERT_TRUE(PrepareBackupFolder(deep, error)) << ToUtf8(error);
  EXPECT_TRUE(std::filesystem::is_directory(deep));

  std::ofstream(fixture.Folder() / "file") << "x";
  const std::wstring blocked = fixture.PathIn(L"file") + sep + L"Backup" + sep;
  EXPECT_FALSE(PrepareBackupFolder(blocked, error));
  EXPECT_NE(error.find(L"file"), std::wstring::npos) << ToUtf8(error);
  EXPECT_FALSE(PrepareBackupFolder(L"", error));
  EXPECT_FALSE(error.empty());
}

// The host file layer fails writes after 10 bytes, so the export stops early. The error must name
// the path, and no partial file may remain.
TEST(CleanBackupFile, AFailedWriteNamesTheFileAndLeavesNoFile) {
  CleanFixture fixture;
  fixture.Load(kTree);
  fixture.Snapshot().Facilities().hostFiles->FillDiskAfter(10);
  TCleanBackup backup;
  backup.Add(At(fixture.Key(L"K"), L"", rfKey));
  const std::wstring file = fixture.PathIn(L"full.reg");
  std::wstring error;
  EXPECT_FALSE(backup.Write(file, error));
  EXPECT_NE(error.find(file), std::wstring::npos) << ToUtf8(error);
  EXPECT_FALSE(std::filesystem::exists(file));
  // With the fault lifted, the same backup writes the whole of K and K\Sub once, under a single
  // header.
  fixture.Snapshot().Facilities().hostFiles->ClearFaults();
  // The failed export is over: the next one starts with its own header.
  ASSERT_TRUE(backup.Write(file, error)) << ToUtf8(error);
  EXPECT_EQ(
      Lines(ReadText(file)),
      (std::vector<std::wstring>{L"Windows Registry Editor Version 5.00", L"",
                                 L"[HKEY_CURRENT_USER\\" + fixture.Key(L"K") + L"]", L"\"A\"=\"a\"", L"\"B\"=\"b\"",
                                 L"", L"[HKEY_CURRENT_USER\\" + fixture.Key(L"K\\Sub") + L"]", L"\"S\"=\"s\""}));
}

}  // namespace
}  // namespace kelvara::test
