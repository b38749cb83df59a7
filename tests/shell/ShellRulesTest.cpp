/*
 * Tests shell rules against in-memory or snapshot platforms: deleting old registry backups by age
 * and name, moving a window rectangle back onto a screen, reading a help address from the
 * registry, and checking the English language file against the captions and texts the program
 * looks up. Each table-driven test builds fresh state for every case under SCOPED_TRACE, so a
 * failure names its case. The backup test puts files and creation times on a ConfigTestPlatform.
 * The address test writes registry values through SetAddress into a snapshot registry. The
 * localisation tests load Languages/English.ini with LoadEnglishIni before reading keys.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/ConfigTestPlatform.h"
#include "config/MemIniFile.h"
#include "platform/Encoding.h"
#include "platform/snapshot/SnapshotPlatform.h"
#include "shell/BackupRetention.h"
#include "shell/Localize.h"
#include "shell/UrlOverride.h"
#include "shell/WindowPlacement.h"
#include "support/TestData.h"

namespace kelvara {
namespace {

using test::ConfigTestPlatform;

// Each case fills one folder with files of given ages and checks which files RemoveOldBackups
// deletes, how many it reports, and that each deleted name also leaves the RestoreData section.
TEST(BackupRetention, DeletesOnlyTheProgramsOldBackups) {
  constexpr wchar_t kData[] = L"C:\\Data\\";
  struct File {
    const wchar_t* name;
    int daysOld;  // 0: no creation time
    bool deleted;
  };
  struct Case {
    const char* name;
    TDelBackupMode mode;
    std::wstring folder;
    std::vector<File> files;
  };
  const std::vector<Case> cases = {
      {"weekly in the default folder: every old .reg",
       dbWeekly,
       L"C:\\Data\\Backup\\",
       {{L"PC 2020-1-2 3-4-5-6.reg", 8, true},
        {L"PC 2020-1-9 3-4-5-6.reg", 6, false},
        {L"mine.REG", 8, true},
        {L"notes.txt", 40, false},
        {L"PC 2020-1-1 1-1-1-1.reg", 0, false}}},
      {"monthly", dbMonthly, L"C:\\Data\\Backup\\", {{L"a.reg", 31, true}, {L"b.reg", 29, false}}},
      {"never", dbNever, L"C:\\Data\\Backup\\", {{L"a.reg", 400, false}}},
      {"a folder the user chose keeps the user's own exports",
       dbWeekly,
       L"D:\\Exports\\",
       {{L"My Computer 2021-12-31 23-59-59-999.reg", 8, true},
        {L"2021-3-4 5-6-7-8.reg", 8, true},
        {L"Indexed backup.reg", 8, true},
        {L"my settings.reg", 8, false},
        {L"PC 2021-3-4.reg", 8, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigTestPlatform platform;
    // The same clock value goes to RemoveOldBackups, so ages are measured from exactly the times
    // set below.
    const std::int64_t now = std::time(nullptr);
    // Drops the trailing backslash to register the folder itself, e.g. "C:\Data\Backup\" becomes
    // "C:\Data\Backup".
    std::wstring folder = c.folder.substr(0, c.folder.size() - 1);
    platform.files->folders.insert(folder);
    for (const auto& f : c.files) {
      const std::wstring path = c.folder + f.name;
      platform.files->PutText(path, "x");
      // An age of 8 days gives a creation time of now - 8 * 86400 = now - 691200 seconds.
      if (f.daysOld > 0) platform.files->creationTimes[path] = now - f.daysOld * 86400LL;
    }
    TConfig config;
    // The first three cases use the Backup folder under this DataPath, which their names call the
    // default folder.
    config.DataPath = kData;
    config.BackupDir = c.folder;
    config.ClearBackup = c.mode;
    TMemIniFile ini;
    // "Indexed backup" is what lets the user-folder case delete a file whose name is not dated.
    // The second entry belongs to the weekly case's dated backup that must be deleted.
    ini.WriteInteger(L"RestoreData", L"Indexed backup", 3);
    ini.WriteInteger(L"RestoreData", L"PC 2020-1-2 3-4-5-6", 3);
    int expectedDeleted = 0;
    for (const auto& f : c.files) expectedDeleted += f.deleted ? 1 : 0;
    // The return value is the number of files deleted, so it must equal the count of cases marked
    // deleted.
    EXPECT_EQ(RemoveOldBackups(config, ini, now), expectedDeleted);
    for (const auto& f : c.files) {
      const std::wstring name = f.name;
      EXPECT_EQ(!platform.files->FileExists(c.folder + name), f.deleted) << std::string(name.begin(), name.end());
      // A deleted backup leaves the backup index too.
      if (f.deleted) {
        EXPECT_FALSE(ini.ValueExists(L"RestoreData", RestoreDataKey(name)));
      }
    }
  }
  // A seven-character name keeps its ".reg" as the key, while "abcd.reg" loses it.
  EXPECT_EQ(RestoreDataKey(L"abc.reg"), L"abc.reg");
  EXPECT_EQ(RestoreDataKey(L"abcd.reg"), L"abcd");
}

// KeepOnScreen leaves alone a window that shows at least 100 by 50 pixels on some screen.
// Otherwise it moves the window onto the nearest screen, shrinking it if it is larger than that
// screen.
TEST(WindowPlacement, AWindowWithLessThan100By50PixelsOnAScreenMovesOntoTheNearest) {
  // Two side-by-side screens, each 1280 by 1000, given as left, top, right, bottom.
  const std::vector<TRect> screens = {{0, 0, 1280, 1000}, {1280, 0, 2560, 1000}};
  struct Case {
    const char* name;
    TRect window, expected;
  };
  // {-800,-530,100,50} shows exactly 0..100 by 0..50 and stays. {-801,100,99,700} shows only 99
  // columns, so it slides right to left 0 and keeps its 900 width. A window at 5000 moves to the
  // second screen with its right edge at 2560, giving left 2560 - 900 = 1660. A 2000 by 2000
  // window shrinks to the first screen's 1280 by 1000.
  const std::vector<Case> cases = {
      {"fully visible", {100, 100, 1000, 700}, {100, 100, 1000, 700}},
      {"100 x 50 visible is enough", {-800, -530, 100, 50}, {-800, -530, 100, 50}},
      {"99 wide is not", {-801, 100, 99, 700}, {0, 100, 900, 700}},
      {"far right goes to the second screen", {5000, 100, 5900, 700}, {1660, 100, 2560, 700}},
      {"larger than the screen shrinks", {-5000, -5000, -3000, -3000}, {0, 0, 1280, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeepOnScreen(c.window, screens), c.expected);
  }
}

// Writes the HelpUrl string value under HKEY_LOCAL_MACHINE, always through the 64-bit view. A
// 32-bit-view value is therefore written by passing the Wow6432Node path. An ASSERT failure
// returns only from this helper, not from the calling test.
void SetAddress(const wchar_t* key, const std::wstring& value) {
  auto& registry = platform::Registry();
  platform::HKey raw = 0;
  ASSERT_EQ(
      registry.CreateKey(platform::kHkeyLocalMachine, key, platform::kKeyAllAccess | platform::kKeyWow64_64Key, raw),
      0);
  // Ties the created key handle to this helper's scope.
  platform::UniqueKey handle(registry, raw);
  const auto bytes = ToUtf16LeBytes(value, true);
  ASSERT_EQ(
      registry.SetValue(raw, L"HelpUrl", platform::kRegSz, bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
}

TEST(UrlOverride, AcceptsOnlyValuesThatStartWithAWebOrMailAddressAndReadsThe32BitViewFirst) {
  constexpr wchar_t kKey64[] = L"SOFTWARE\\Nefolab\\KLV";
  constexpr wchar_t kKey32[] = L"SOFTWARE\\Wow6432Node\\Nefolab\\KLV";
  struct Case {
    const char* name;
    std::wstring in32, in64, expected;
  };
  const std::wstring fallback = L"https://default/";
  const std::vector<Case> cases = {
      {"none", L"", L"", fallback},
      {"64-bit view only", L"", L"https://help64/", L"https://help64/"},
      {"32-bit view first", L"http://help32/", L"https://help64/", L"http://help32/"},
      {"upper case scheme", L"HTTPS://HELP/", L"", L"HTTPS://HELP/"},
      {"mail", L"mailto:x@y", L"", L"mailto:x@y"},
      {"ftp is ignored", L"ftp://help/", L"", fallback},
      {"containing http:// is not enough", L"calc.exe http://x", L"", fallback},
      {"mailto without colon", L"mailtox", L"", fallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new snapshot registry for each case keeps values written by earlier cases out of this one.
    platform::SnapshotSettings settings;
    auto snapshot = platform::MakeSnapshotFacilities(settings);
    ConfigTestPlatform platform(snapshot.registry);
    if (!c.in32.empty()) SetAddress(kKey32, c.in32);
    if (!c.in64.empty()) SetAddress(kKey64, c.in64);
    EXPECT_EQ(UrlOverride(L"HelpUrl", fallback), c.expected);
  }
}

// Climbs three levels above the fixture folder to the folder that holds Languages, reads
// English.ini as raw bytes and decodes them as UTF-16LE into the in-memory ini.
void LoadEnglishIni(TMemIniFile& english) {
  const std::filesystem::path root =
      std::filesystem::path(test::FixturePath(L"")).parent_path().parent_path().parent_path();
  std::ifstream in(root / "Languages" / "English.ini", std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string bytes = buffer.str();
  const DecodedText text = DecodeText(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), TextEncoding::Utf16Le);
  english.SetText(text.text);
}

// Every component caption a window localises is in Languages/English.ini
// with the window's own English caption.
TEST(Localize, EveryComponentTableIsHeldByEnglishIni) {
  TMemIniFile english;
  LoadEnglishIni(english);
  for (const TFormComponents* form : AllFormComponents()) {
    for (const auto& component : form->Components) {
      // CaptionKey builds the Translation key from the form and component names; the key is
      // printed on failure.
      const std::wstring key = CaptionKey(form->FormName, component.Name);
      // "<missing>" as the default tells a missing key apart from one whose value is empty.
      EXPECT_EQ(english.ReadString(L"Translation", key, L"<missing>"), component.Caption)
          << std::string(key.begin(), key.end());
    }
  }
}

// The messages and choices the settings pages look up, with the English
// defaults the pages use.
TEST(Localize, TheSettingsPagesTextsAreInEnglishIni) {
  TMemIniFile english;
  LoadEnglishIni(english);
  struct Text {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* english;
  };
  // Section, key and the exact English text each page falls back to; the file must hold the same
  // text.
  const Text texts[] = {
      {L"Message", L"Daily", L"Daily"},
      {L"Message", L"Weekly", L"Weekly"},
      {L"Message", L"Monthly", L"Monthly"},
      {L"Message", L"Never", L"Never"},
      {L"Message", L"KeyWord", L"Please enter your keyword:"},
      {L"Message", L"DupItem", L"The item has listed in the lst."},
      {L"Message", L"ExImport", L"The exclusion list has been Exported to:"},
      {L"Translation", L"Information", L"Information"},
  };
  for (const Text& text : texts) {
    const std::wstring key = text.key;
    EXPECT_EQ(english.ReadString(text.section, key, L"<missing>"), text.english) << std::string(key.begin(), key.end());
  }
}

}  // namespace
}  // namespace kelvara
