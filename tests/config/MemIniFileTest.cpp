/*
 * Exercises TMemIniFile: parsing and saving text, typed reads and writes under a chosen decimal
 * separator, keeping the encoding a file was read in, reading damaged or very large files, and
 * refusing to save over a file it failed to read. Most tests run on the in-memory files of
 * ConfigTestPlatform at C:\Data\Config.ini. The last one uses a real temporary folder through
 * DiskTestFolder. Once a load has failed, the tests show both UpdateFile and SaveChanges refusing
 * to write, and the file's bytes staying as they were.
 */
#include "config/MemIniFile.h"

#include <gtest/gtest.h>

#include <random>

#include "ConfigTestPlatform.h"

namespace kelvara {
namespace {

using test::ConfigTestPlatform;

constexpr wchar_t kFile[] = L"C:\\Data\\Config.ini";

TEST(MemIniFile, ParsesSectionsAndKeysWithoutCaseAndKeepsTheirOrder) {
  TMemIniFile ini;
  // Line ends may be CRLF, LF or a lone CR. Blanks around names and values and inside brackets are
  // trimmed, a value keeps any later '=', a line without '=' becomes a key with an empty value,
  // and an unclosed bracket line is a key too.
  ini.SetText(
      L"orphan=before any section\r\n"
      L"[General]\r\n"
      L"; a comment\r\n"
      L"\r\n"
      L"  Style  =  Magic  \r\n"
      L"BackupPath=C:\\B=x\r\n"
      L"bare line\r\n"
      L"Empty=\r\n"
      L"[ Users ]\n"
      L"AllUsers=1\r"
      L"[general]\r\n"
      L"style=ignored repeat\r\n"
      L"Later=added to the first General\r\n"
      L"[unclosed\r\n");
  // The repeated [general] merges into the first General: its repeated style keeps the first
  // value, while its new key joins the end.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"General", L"Users"}));
  EXPECT_EQ(ini.ReadSection(L"GENERAL"),
            (std::vector<std::wstring>{L"Style", L"BackupPath", L"bare line", L"Empty", L"Later", L"[unclosed"}));
  EXPECT_EQ(ini.ReadString(L"general", L"STYLE", L"x"), L"Magic");
  EXPECT_EQ(ini.ReadString(L"General", L"BackupPath", L"x"), L"C:\\B=x");
  EXPECT_EQ(ini.ReadString(L"General", L"Empty", L"default"), L"");
  EXPECT_EQ(ini.ReadString(L"General", L"Missing", L"default"), L"default");
  EXPECT_EQ(ini.ReadString(L"Users", L"AllUsers", L""), L"1");
  // A key before any section belongs to none.
  EXPECT_FALSE(ini.ValueExists(L"General", L"orphan"));

  // Saving drops comments, blank lines and orphans, and the blanks around "=".
  EXPECT_EQ(ini.Text(),
            L"[General]\r\nStyle=Magic\r\nBackupPath=C:\\B=x\r\nbare line=\r\nEmpty=\r\nLater=added to the first "
            L"General\r\n[unclosed=\r\n\r\n[Users]\r\nAllUsers=1\r\n\r\n");
}

TEST(MemIniFile, TypedReadsFallBackToTheirDefaults) {
  ConfigTestPlatform platform;
  // From here on, floats are written with a comma.
  platform.system->decimal = L',';
  TMemIniFile ini;
  ini.SetText(
      L"[T]\nBoolNo=0\nBoolYes=-7\nBoolText=true\nInt=42\nHex=$1F\nNegHex=$FFFFFFFF\nHuge=99999999999\n"
      L"Float=45356,5\nFloatDot=45356.25\nDateText=2024-03-05 14:07:09\nBadDate=soon\n"
      L"Color=$00382A21\nNamed=clRed\nBadColor=#fff\n");
  EXPECT_FALSE(ini.ReadBool(L"T", L"BoolNo", true));
  // Any nonzero integer is true; text that is no integer, such as true, returns the default either
  // way.
  EXPECT_TRUE(ini.ReadBool(L"T", L"BoolYes", false));
  EXPECT_TRUE(ini.ReadBool(L"T", L"BoolText", true));
  EXPECT_FALSE(ini.ReadBool(L"T", L"BoolText", false));
  EXPECT_EQ(ini.ReadInteger(L"T", L"Int", 0), 42);
  // $ marks hex, so $1F is 31 and $FFFFFFFF wraps to -1 in 32 bits, while 99999999999 does not fit
  // and yields the default.
  EXPECT_EQ(ini.ReadInteger(L"T", L"Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger(L"T", L"NegHex", 0), -1);
  EXPECT_EQ(ini.ReadInteger(L"T", L"Huge", 5), 5);
  EXPECT_EQ(ini.ReadInteger(L"T", L"Missing", 7), 7);
  EXPECT_EQ(ini.ReadFloatDate(L"T", L"Float", 0), 45356.5);
  // The dot is accepted too, although the separator is a comma.
  EXPECT_EQ(ini.ReadFloatDate(L"T", L"FloatDot", 0), 45356.25);
  // ReadFloatDate also takes date text, and the fraction .58829861111 is 50829 of 86400 seconds,
  // i.e. 14:07:09; ReadDateText takes only date text, so the plain float gives its default.
  EXPECT_NEAR(ini.ReadFloatDate(L"T", L"DateText", 0), 45356.58829861111, 1e-9);
  EXPECT_NEAR(ini.ReadDateText(L"T", L"DateText", 0), 45356.58829861111, 1e-9);
  EXPECT_EQ(ini.ReadDateText(L"T", L"Float", 3.0), 3.0);
  EXPECT_EQ(ini.ReadFloatDate(L"T", L"BadDate", 3.0), 3.0);
  // $00382A21 is 56*65536 + 42*256 + 33 = 3680801; clRed gives 0xFF, and the # notation is
  // refused.
  EXPECT_EQ(ini.ReadColor(L"T", L"Color", 0), 3680801u);
  EXPECT_EQ(ini.ReadColor(L"T", L"Named", 0), 0xFFu);
  EXPECT_EQ(ini.ReadColor(L"T", L"BadColor", 9), 9u);

  ini.WriteFloatDate(L"T", L"Out", 45356.5);
  ini.WriteDateText(L"T", L"When", 45356.58829861111);
  ini.WriteBool(L"T", L"Flag", true);
  ini.WriteColor(L"T", L"Colour", 3680801);
  // Writes use the locale's comma, the date text form shown, 1 for true, and $ with eight hex
  // digits for colours.
  EXPECT_EQ(ini.ReadString(L"T", L"Out", L""), L"45356,5");
  EXPECT_EQ(ini.ReadString(L"T", L"When", L""), L"2024-03-05 14:07:09");
  EXPECT_EQ(ini.ReadString(L"T", L"Flag", L""), L"1");
  EXPECT_EQ(ini.ReadString(L"T", L"Colour", L""), L"$00382A21");
}

TEST(MemIniFile, WritesReplaceInPlaceAppendAndCannotBreakLines) {
  TMemIniFile ini;
  ini.SetText(L"[A]\nx=1\ny=2\n[B]\nz=3\n");
  // The key matches without case and keeps its stored spelling x; a new key goes to the end of its
  // section, and a new section goes to the end of the text.
  ini.WriteString(L"a", L"X", L"10");
  ini.WriteString(L"A", L"w", L"new");
  // Each CR and each LF in a value becomes a space, so the value stays on one line and cannot open
  // a section.
  ini.WriteString(L"C", L"evil", L"1\r\n[General]\r\nStyle=Hacked");
  ini.DeleteKey(L"A", L"y");
  ini.EraseSection(L"b");
  EXPECT_EQ(ini.Text(), L"[A]\r\nx=10\r\nw=new\r\n\r\n[C]\r\nevil=1  [General]  Style=Hacked\r\n\r\n");
  EXPECT_EQ(ini.ReadString(L"A", L"w", L""), L"new");  // the index follows the deletion
}

TEST(MemIniFile, SavesInTheEncodingItWasReadWith) {
  ConfigTestPlatform platform;
  platform.files->folders.insert(L"C:\\Data");
  struct Case {
    const char* name;
    std::string bytes;
    std::string prefix;  // what the saved file starts with
  };
  // In each encoding, the saved file starts with the same bytes as the input: the ANSI byte E9,
  // UTF-8 with its mark, and UTF-16 with its mark.
  const Case cases[] = {
      {"ANSI", "[S]\r\nName=Caf\xE9\r\n", "[S]\r\nName=Caf\xE9\r\n"},
      {"UTF-8 with BOM", "\xEF\xBB\xBF[S]\r\nName=Caf\xC3\xA9\r\n", "\xEF\xBB\xBF[S]\r\nName=Caf\xC3\xA9\r\n"},
      {"UTF-16LE", test::Utf16File(L"[S]\r\nName=Caf\u00E9\r\n"), test::Utf16File(L"[S]\r\nName=Caf\u00E9\r\n")},
  };
  for (const Case& c : cases) {
    // The same path is overwritten for each case and loaded without an encoding, so the encoding
    // is detected.
    platform.files->PutText(kFile, c.bytes);
    TMemIniFile ini = TMemIniFile::Load(kFile);
    EXPECT_EQ(ini.ReadString(L"S", L"Name", L""), L"Caf\u00E9") << c.name;
    platform::HostFileError error;
    ASSERT_TRUE(ini.UpdateFile(error)) << c.name;
    EXPECT_EQ(platform.files->Bytes(kFile).substr(0, c.prefix.size()), c.prefix) << c.name;
  }

  // A new file is ANSI, unless its text needs more than the code page holds.
  platform.files->files.clear();
  // Built from the path without loading; after the clear, no file exists there.
  TMemIniFile fresh(kFile);
  fresh.WriteString(L"S", L"Name", L"Caf\u00E9");
  platform::HostFileError error;
  ASSERT_TRUE(fresh.UpdateFile(error));
  // The single byte E9 for the accented letter shows the ANSI save.
  EXPECT_EQ(platform.files->Bytes(kFile), "[S]\r\nName=Caf\xE9\r\n\r\n");
  fresh.WriteString(L"UserList", L"\u5F20\u4E09", L"1");
  ASSERT_TRUE(fresh.UpdateFile(error));
  // Reloading detects the UTF-16 mark and reads the key back.
  EXPECT_EQ(platform.files->Bytes(kFile).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(TMemIniFile::Load(kFile).ReadSection(L"UserList"), std::vector<std::wstring>{L"\u5F20\u4E09"});
}

TEST(MemIniFile, DamagedFilesKeepEveryReadableKey) {
  ConfigTestPlatform platform;
  // A fixed seed makes the 4096 bytes of garbage the same on every run.
  std::mt19937 random(7);
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>(random() & 0xFF));
  std::string truncated = test::Utf16File(L"[General]\r\nStyle=Magic\r\nScanLevel=2");
  // The extra byte leaves the UTF-16 text at an odd length.
  truncated.push_back('\x32');  // half of a code unit
  // The length 40 keeps the NULs: 9 + 1 + 2 + 11 + 1 + 11 + 2 + 3 bytes, where the lone CR still
  // ends the Style line.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated UTF-16", truncated},
      {"garbage around keys", garbage + "\r\n[General]\r\nStyle=Magic\r\n" + garbage + "\r\nScanLevel=2\r\n" + garbage},
      {"NULs and a lone CR", std::string("[General]\0\r\nStyle=Magic\rScanLevel=2\r\n\0\0\0", 40)},
      {"invalid UTF-8 after a BOM", "\xEF\xBB\xBF[General]\r\nBad=\xC3\x28\xFF\r\nStyle=Magic\r\nScanLevel=2\r\n"},
  };
  for (const auto& c : cases) {
    platform.files->PutText(kFile, c.bytes);
    const TMemIniFile ini = TMemIniFile::Load(kFile);
    // Every case must still yield both keys.
    EXPECT_EQ(ini.ReadString(L"General", L"Style", L""), L"Magic") << c.name;
    EXPECT_EQ(ini.ReadInteger(L"General", L"ScanLevel", 0), 2) << c.name;
  }
}

TEST(MemIniFile, ReadsAFiftyMegabyteFileWhole) {
  ConfigTestPlatform platform;
  std::string bytes = "[General]\r\nStyle=Magic\r\n[Big]\r\n";
  const std::string filler(480, 'x');
  int keys = 0;
  // Each key line is about 490 bytes, so roughly 107,000 keys fill 50 MiB; the [Tail] section
  // after them shows the read does not stop early.
  while (bytes.size() < 50u * 1024 * 1024) {
    bytes += "Key" + std::to_string(keys++) + "=" + filler + "\r\n";
  }
  bytes += "[Tail]\r\nLast=found\r\n";
  platform.files->PutText(kFile, bytes);
  const TMemIniFile ini = TMemIniFile::Load(kFile);
  EXPECT_EQ(ini.ReadString(L"General", L"Style", L""), L"Magic");
  EXPECT_EQ(ini.ReadString(L"Tail", L"Last", L""), L"found");
  EXPECT_EQ(ini.ReadSection(L"Big").size(), static_cast<std::size_t>(keys));
  // The upper-case KEY still finds the middle key, and its value keeps all 480 characters.
  EXPECT_EQ(ini.ReadString(L"Big", L"KEY" + std::to_wstring(keys / 2), L"").size(), filler.size());
}

TEST(MemIniFile, AFailedSaveLeavesThePreviousFile) {
  ConfigTestPlatform platform;
  platform.files->PutText(kFile, "[General]\r\nStyle=Old\r\n");
  TMemIniFile ini = TMemIniFile::Load(kFile);
  ini.WriteString(L"General", L"Style", L"New");
  // The failure is switched on after loading, so only the save fails.
  platform.files->failWrites = true;
  platform::HostFileError error;
  EXPECT_FALSE(ini.UpdateFile(error));
  EXPECT_TRUE(error.failed);
  EXPECT_NE(error.message.find(kFile), std::wstring::npos);
  EXPECT_EQ(platform.files->Bytes(kFile), "[General]\r\nStyle=Old\r\n");
  // The old file was not removed before the write.
  EXPECT_EQ(platform.files->deletes, 0);
}

TEST(MemIniFile, AFileThatCouldNotBeReadIsNeverOverwritten) {
  ConfigTestPlatform platform;
  platform.files->PutText(kFile, "[General]\r\nStyle=Precious\r\n");
  platform.files->unreadable.insert(kFile);
  TMemIniFile ini = TMemIniFile::Load(kFile);
  // The load keeps no keys and records the error, so reads give their defaults.
  EXPECT_FALSE(ini.LoadError().empty());
  EXPECT_EQ(ini.ReadString(L"General", L"Style", L"Magic"), L"Magic");
  ini.WriteString(L"General", L"Style", L"Magic");
  platform::HostFileError error;
  // A whole-file save is refused, although a value was written.
  EXPECT_FALSE(ini.UpdateFile(error));
  EXPECT_NE(error.message.find(kFile), std::wstring::npos);
  // Merging would keep the file's keys, but this object's settings are
  // defaults that would replace them.
  platform.files->unreadable.clear();
  EXPECT_FALSE(ini.SaveChanges(error));
  EXPECT_NE(error.message.find(kFile), std::wstring::npos);
  EXPECT_EQ(platform.files->Bytes(kFile), "[General]\r\nStyle=Precious\r\n");
}

TEST(MemIniFile, AFileThatIsNoTextIsReadAsUnreadableAndKept) {
  struct Case {
    const char* name;
    std::string bytes;
    bool readable;
  };
  // \x7f and ELF are split into two literals because E is a hex digit and would extend the escape;
  // the UTF-16 case is 8 characters at two bytes each, hence 16.
  const Case cases[] = {
      {"binary data",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0[General]\r\n",
                   19),
       false},
      {"UTF-16 without its byte-order mark", std::string("[\0G\0]\0\r\0\n\0S\0=\0x\0", 16), false},
      {"ANSI with accents and tabs", "[General]\r\nStyle=\tMagie \xe9t\xe9\r\n", true},
      {"UTF-8 without a mark", "[General]\r\nStyle=Magie \xc3\xa9\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh platform per case keeps each file alone in memory.
    ConfigTestPlatform platform;
    platform.files->PutText(kFile, c.bytes);
    TMemIniFile ini = TMemIniFile::Load(kFile);
    EXPECT_EQ(ini.LoadError().empty(), c.readable);
    // A readable file, accents, tabs and unmarked UTF-8 included, needs no further check.
    if (c.readable) continue;
    ini.WriteString(L"RestoreData", L"PC 2026-12-13 1-2-3-4", L"5");
    platform::HostFileError error;
    // Merging is refused as well, and the bytes stay as they were.
    EXPECT_FALSE(ini.SaveChanges(error));
    EXPECT_NE(error.message.find(kFile), std::wstring::npos);
    EXPECT_EQ(platform.files->Bytes(kFile), c.bytes);
  }
}

// The same on the disk, through the build's own backend: a save replaces
// the file whole, and on Linux a save that the disk refuses leaves it.
TEST(MemIniFile, SavesAndReloadsOnTheDisk) {
  // Installs the build's backend in place of any earlier platform and makes a fresh temporary
  // folder, removed when the test ends.
  const test::DiskTestFolder folder(L"kelvara-config-");
  const std::wstring path = folder.File(L"Config.ini");
  platform::HostFileError error;

  // A new object for a path with no file yet: the first save creates the file, the second replaces
  // it.
  TMemIniFile ini(path);
  ini.WriteString(L"General", L"Style", L"Old");
  ASSERT_TRUE(ini.UpdateFile(error));
  ini.WriteString(L"General", L"Style", L"New");
  ASSERT_TRUE(ini.UpdateFile(error));
  EXPECT_EQ(TMemIniFile::Load(path).ReadString(L"General", L"Style", L""), L"New");
#ifndef _WIN32
  // Linux only: the snapshot host files fail every write under the folder with this message.
  folder.Faults().FailWritesUnder(folder.Folder(), L"No space left on device");
  ini.WriteString(L"General", L"Style", L"Lost");
  EXPECT_FALSE(ini.UpdateFile(error));
  EXPECT_NE(error.message.find(L"Config.ini"), std::wstring::npos);
  folder.Faults().ClearFaults();
  // The file still holds the last value that was saved.
  EXPECT_EQ(TMemIniFile::Load(path).ReadString(L"General", L"Style", L""), L"New");
#endif
}

}  // namespace
}  // namespace kelvara
