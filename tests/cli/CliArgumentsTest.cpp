/*
 * Checks three parts of the command-line front end against tables of inputs and expected results.
 * ParseArguments turns argument words into a CliArguments or a usage message, JsonString quotes
 * text for the --json output, and FixScriptText writes the registry script that removes chosen
 * findings. ParseArguments signals failure with an empty optional plus a message in its
 * out-parameter, so each parse row expects either a parsed value that its lambda checks or that
 * exact message.
 */
#include "cli/CliArguments.h"

#include <gtest/gtest.h>

#include <functional>

#include "cli/JsonText.h"
#include "platform/RegistryApi.h"
#include "platform/Text.h"
#include "repair/FixScript.h"

namespace kelvara::cli {
namespace {

TEST(CliArgumentsTest, ParsesCommandsAndOptionsOrNamesTheUsageError) {
  using Check = std::function<void(const CliArguments&)>;
  // error and check never both apply: a row with an error text leaves check empty, and the loop
  // below only calls check when error is empty.
  const struct {
    std::vector<std::wstring> args;
    std::wstring error;  // empty: parses, and `check` holds
    Check check;
  } cases[] = {
      {{}, L"a command is needed", {}},
      {{L"help"}, L"", [](const CliArguments& a) { EXPECT_EQ(a.command, Command::Help); }},
      {{L"scan"},
       L"",
       [](const CliArguments& a) {
         EXPECT_EQ(a.command, Command::Scan);
         // With no options scan takes the normal level, an empty category list (every category)
         // and text output.
         EXPECT_EQ(a.level, slNormal);
         EXPECT_TRUE(a.categories.empty());
         EXPECT_FALSE(a.json);
       }},
      {{L"scan", L"--registry", L"a.reg", L"--registry", L"b.reg", L"--drive", L"c=/mnt/c", L"--drive", L"D=/d",
        L"--user", L"Anna", L"--os", L"6.1", L"--arch", L"x86", L"--no-admin", L"--json", L"--data-dir", L"/tmp/k"},
       L"",
       [](const CliArguments& a) {
         // Repeated --registry and --drive options accumulate in the order given; the drive letter
         // is upper-cased, so c becomes C, while the folder is kept as written.
         EXPECT_EQ(a.registryFiles, (std::vector<std::wstring>{L"a.reg", L"b.reg"}));
         ASSERT_EQ(a.drives.size(), 2U);
         EXPECT_EQ(a.drives[0].letter, L'C');
         EXPECT_EQ(a.drives[0].folder, L"/mnt/c");
         EXPECT_EQ(a.drives[1].letter, L'D');
         EXPECT_EQ(a.user, L"Anna");
         // --os 6.1 splits at the dot into major 6 and minor 1, and --arch x86 leaves x64 false.
         EXPECT_EQ(a.os, (std::pair<unsigned, unsigned>{6, 1}));
         EXPECT_EQ(a.x64, false);
         EXPECT_TRUE(a.noAdmin);
         EXPECT_TRUE(a.json);
         EXPECT_EQ(a.dataDir, L"/tmp/k");
       }},
      {{L"scan", L"--level", L"deep", L"--category", L"activex", L"--category", L"STARTUPPROGRAM", L"--exclude",
        L"*Vendor*", L"--users", L"Ben, Carl,,"},
       L"",
       [](const CliArguments& a) {
         EXPECT_EQ(a.level, slDeep);
         ASSERT_EQ(a.categories.size(), 2U);
         // Category names match regardless of case: activex and STARTUPPROGRAM both resolve, to
         // the enumerators cast from 0 and 11.
         EXPECT_EQ(a.categories[0], static_cast<TScanType>(0));
         EXPECT_EQ(a.categories[1], static_cast<TScanType>(11));
         EXPECT_EQ(a.excludes, std::vector<std::wstring>{L"*Vendor*"});
         // --users splits at commas, trims spaces and drops empty items, so "Ben, Carl,," yields
         // two names.
         EXPECT_EQ(a.users, (std::vector<std::wstring>{L"Ben", L"Carl"}));
       }},
      {{L"clean", L"--all", L"--no-backup", L"--backup-dir", L"B", L"--out", L"o.reg", L"--fix-script", L"f.reg"},
       L"",
       [](const CliArguments& a) {
         EXPECT_EQ(a.command, Command::Clean);
         EXPECT_TRUE(a.all);
         EXPECT_TRUE(a.noBackup);
         EXPECT_EQ(a.backupDir, L"B");
         EXPECT_EQ(a.outFile, L"o.reg");
         EXPECT_EQ(a.fixScript, L"f.reg");
       }},
      {{L"restore", L"--out", L"o.reg", L"backup.reg"},
       L"",
       [](const CliArguments& a) {
         EXPECT_EQ(a.command, Command::Restore);
         // restore takes its backup files as bare words, which scan rejects as unknown options;
         // --out may come before them.
         EXPECT_EQ(a.backupsToRestore, std::vector<std::wstring>{L"backup.reg"});
         EXPECT_EQ(a.outFile, L"o.reg");
       }},
      {{L"restore", L"a.reg", L"b.reg"},
       L"",
       [](const CliArguments& a) {
         EXPECT_EQ(a.backupsToRestore, (std::vector<std::wstring>{L"a.reg", L"b.reg"}));
       }},
      {{L"clean"},
       L"",
       [](const CliArguments& a) {
         EXPECT_FALSE(a.untilStable);
         // Without --until-stable, maxRounds still holds its default of 5.
         EXPECT_EQ(a.maxRounds, 5);
       }},
      {{L"clean", L"--until-stable", L"--max-rounds", L"12"},
       L"",
       [](const CliArguments& a) {
         EXPECT_TRUE(a.untilStable);
         // --max-rounds must be a whole number from 1 to 100, is accepted only together with
         // --until-stable, and both belong to clean; 0 and x fail with the value quoted in the
         // message.
         EXPECT_EQ(a.maxRounds, 12);
       }},
      {{L"--version"}, L"", [](const CliArguments& a) { EXPECT_EQ(a.command, Command::Version); }},
      {{L"clean", L"--until-stable", L"--max-rounds", L"0"},
       L"--max-rounds expects a number from 1 to 100, not \"0\"",
       {}},
      {{L"clean", L"--until-stable", L"--max-rounds", L"x"},
       L"--max-rounds expects a number from 1 to 100, not \"x\"",
       {}},
      {{L"clean", L"--max-rounds", L"3"}, L"--max-rounds needs --until-stable", {}},
      {{L"scan", L"--until-stable"}, L"--until-stable and --max-rounds belong to clean", {}},
      {{L"auto", L"--all"},
       L"",
       [](const CliArguments& a) {
         EXPECT_EQ(a.command, Command::Auto);
         EXPECT_TRUE(a.all);
       }},
      {{L"scan", L"--all-users"}, L"", [](const CliArguments& a) { EXPECT_TRUE(a.allUsers); }},
      {{L"purge"}, L"unknown command \"purge\"", {}},
      {{L"scan", L"--registry"}, L"--registry needs a value", {}},
      {{L"scan", L"--frobnicate"}, L"unknown option \"--frobnicate\"", {}},
      {{L"scan", L"extra.reg"}, L"unknown option \"extra.reg\"", {}},
      {{L"scan", L"--drive", L"C:/mnt"}, L"--drive expects LETTER=DIR, not \"C:/mnt\"", {}},
      {{L"scan", L"--drive", L"1=/mnt"}, L"--drive expects LETTER=DIR, not \"1=/mnt\"", {}},
      {{L"scan", L"--drive", L"C="}, L"--drive expects LETTER=DIR, not \"C=\"", {}},
      {{L"scan", L"--os", L"10"}, L"--os expects MAJOR.MINOR, not \"10\"", {}},
      {{L"scan", L"--os", L"10.x"}, L"--os expects MAJOR.MINOR, not \"10.x\"", {}},
      {{L"scan", L"--arch", L"arm64"}, L"--arch expects x64 or x86, not \"arm64\"", {}},
      {{L"scan", L"--level", L"paranoid"}, L"--level expects safe, normal or deep, not \"paranoid\"", {}},
      {{L"scan", L"--category", L"Nope"}, L"unknown category \"Nope\" (see: kelvara-cli categories)", {}},
      {{L"scan", L"--users", L"Ben", L"--all-users"}, L"--users and --all-users exclude each other", {}},
      {{L"restore"}, L"restore needs the backup file to import", {}},
      {{L"scan", L"--no-backup"}, L"--no-backup, --backup-dir and --fix-script belong to clean", {}},
      {{L"auto", L"--fix-script", L"f.reg"}, L"--no-backup, --backup-dir and --fix-script belong to clean", {}},
      {{L"scan", L"--out", L"o.reg"}, L"--out belongs to clean and restore", {}},
      {{L"scan", L"--user", L"Nobody"},
       L"--user \"Nobody\" chooses the running user of a snapshot and needs --registry, --hive or --windows",
       {}},
      {{L"clean", L"--windows", L"/mnt/win", L"--user", L"Anna", L"--hive", L"HKU\\S-1-5-21-9_Classes=/x/a=b.dat"},
       L"",
       [](const CliArguments& a) {
         // --hive splits at the first '=', so the file keeps any later '=' while the root has
         // none; a value with no '=' or an empty root is refused.
         EXPECT_EQ(a.windowsDir, L"/mnt/win");
         ASSERT_EQ(a.hives.size(), 1u);
         EXPECT_EQ(a.hives[0].root, L"HKU\\S-1-5-21-9_Classes");
         EXPECT_EQ(a.hives[0].file, L"/x/a=b.dat");
       }},
      {{L"scan", L"--hive", L"HKLM\\SOFTWARE"}, L"--hive expects ROOT=FILE, not \"HKLM\\SOFTWARE\"", {}},
      {{L"scan", L"--hive", L"=SOFTWARE"}, L"--hive expects ROOT=FILE, not \"=SOFTWARE\"", {}},
      {{L"scan", L"--registry", L"a.reg", L"--windows", L"/mnt/win"},
       L"--registry reads exports, --hive and --windows hive files: use one kind",
       {}},
      {{L"scan", L"--users", L",,"}, L"", [](const CliArguments& a) { EXPECT_TRUE(a.users.empty()); }},
      // A pattern that matches every location would hide every finding.
      {{L"scan", L"--exclude", L""}, L"--exclude \"\" matches every location and would hide every finding", {}},
      {{L"scan", L"--exclude", L"*"}, L"--exclude \"*\" matches every location and would hide every finding", {}},
      {{L"clean", L"--exclude", L"?"}, L"--exclude \"?\" matches every location and would hide every finding", {}},
      {{L"scan", L"--exclude", L"\\"}, L"--exclude \"\\\" matches every location and would hide every finding", {}},
      {{L"scan", L"--exclude", L"Vendor", L"--exclude", L"hkey_*"},
       L"--exclude \"hkey_*\" matches every location and would hide every finding",
       {}},
      {{L"auto", L"--exclude", std::wstring(1'700'000, L'*')},
       L"--exclude \"" + std::wstring(60, L'*') +
           L"...\" (1700000 characters) matches every location and would hide every finding",
       {}},
      {{L"scan", L"--exclude", L"HKEY_USERS", L"--exclude", L"x**"},
       L"",
       [](const CliArguments& a) {
         // Patterns that leave some location unmatched pass, such as a plain key name or x**,
         // which still needs its x. The rows above reject an empty pattern, *, ?, a lone backslash
         // and hkey_*, and name a 1,700,000-star pattern by its first 60 characters, an ellipsis
         // and its length.
         EXPECT_EQ(a.excludes, (std::vector<std::wstring>{L"HKEY_USERS", L"x**"}));
       }},
  };
  for (const auto& c : cases) {
    // Prints each row's arguments with any failure, so a broken row can be found in the table.
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::wstring error;
    const std::optional<CliArguments> parsed = ParseArguments(c.args, error);
    if (c.error.empty()) {
      // ASSERT leaves the test before check could dereference an empty optional, and prints the
      // parser's message in UTF-8.
      ASSERT_TRUE(parsed.has_value()) << ToUtf8(error);
      c.check(*parsed);
    } else {
      EXPECT_FALSE(parsed.has_value());
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST(CliArgumentsTest, JsonStringsArePureAsciiWithEveryOtherUnitEscaped) {
  const struct {
    std::wstring text;
    std::string json;
  } cases[] = {
      {L"", "\"\""},
      {L"plain text", "\"plain text\""},
      {L"say \"hi\"", "\"say \\\"hi\\\"\""},
      {L"C:\\Windows\\notepad.exe", "\"C:\\\\Windows\\\\notepad.exe\""},
      {L"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {std::wstring(L"nul\0x", 5), "\"nul\\u0000x\""},
      {L"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
      {L"caf\u00e9 \u20ac", "\"caf\\u00e9 \\u20ac\""},
      {L"\U0001F600", "\"\\ud83d\\ude00\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << ToUtf8(c.text);

  // Unpaired surrogates, which registry names may hold, come out as they are.
  std::wstring lone;
  // Built unit by unit because a wide literal cannot hold an unpaired surrogate.
  lone.push_back(static_cast<wchar_t>(0xD800));
  lone.push_back(L'x');
  lone.push_back(static_cast<wchar_t>(0xDC01));
  EXPECT_EQ(JsonString(lone), "\"\\ud800x\\udc01\"");
}

TEST(CliArgumentsTest, FixScriptRemovesKeysNamedAndDefaultValuesLastEntryFirst) {
  // Builds a finding with only its registry location and removal type set; every other field keeps
  // TResultData's defaults.
  auto entry = [](platform::HKey root, const std::wstring& key, const std::wstring& value, TRegFixType type) {
    TResultData e;
    e.RegData.root = root;
    e.RegData.key = key;
    e.RegData.value = value;
    e.RegData.RemoveType = type;
    return e;
  };
  const TResultData entries[] = {
      entry(platform::kHkeyLocalMachine, L"SOFTWARE\\Old\\", L"", rfKey),
      entry(platform::kHkeyCurrentUser, L"Software\\Run", L"Old \"quoted\" C:\\x", rfValue),
      entry(platform::kHkeyLocalMachine, L"SOFTWARE\\Classes\\OldGame.Save\\shell\\open\\command", L"", rfValue),
      entry(platform::kHkeyLocalMachine, L"SOFTWARE\\Node", L"", rfNode),
  };
  // FixScriptText takes pointers, so the list points into entries, which must outlive the call.
  std::vector<const TResultData*> list;
  for (const auto& e : entries) list.push_back(&e);
  EXPECT_EQ(FixScriptText(list),
            L"Windows Registry Editor Version 5.00\r\n"
            L"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\OldGame.Save\\shell\\open\\command]\r\n"
            L"@=-\r\n"
            L"\r\n[HKEY_CURRENT_USER\\Software\\Run]\r\n"
            L"\"Old \\\"quoted\\\" C:\\\\x\"=-\r\n"
            L"\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n");
}

}  // namespace
}  // namespace kelvara::cli
