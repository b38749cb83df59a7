// kelvara-cli end to end on the bundled sample machine: the planted
// problems are reported and the healthy entries are not; a clean with its
// backup, then the restore of that backup, gives back the machine as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ProgramVersion.h"
#include "cli/CliCommands.h"
#include "cli/RestoreCommand.h"
#include "config/ConfigObject.h"
#include "config/MemIniFile.h"
#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/snapshot/SnapshotRegistry.h"
#include "scanner/RegScannerExport.h"
#include "support/ScanFixture.h"
#include "support/TestData.h"

namespace kelvara::cli {
namespace {

namespace fs = std::filesystem;

// Repository root, reached by climbing three levels from a path inside the test fixture folder;
// the samples folder under it holds the sample machine.
fs::path Repository() { return fs::path(test::FixturePath(L"x")).parent_path().parent_path().parent_path(); }

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // str() copies the buffer, so the file stream can close when the function returns.
  return text.str();
}

// A registry export as its sections, each with its value lines sorted:
// equal exactly when the same keys hold the same values with the same data.
std::map<std::wstring, std::vector<std::wstring>> ExportContent(const fs::path& file) {
  const std::string bytes = ReadBytes(file);
  // Comparing decoded text rather than bytes keeps the comparison about content, not about how the
  // export was encoded.
  const std::wstring text = DecodeText(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).text;
  std::map<std::wstring, std::vector<std::wstring>> sections;
  // section stays empty until the first [ line, so the version header and anything else before a
  // section are ignored.
  std::wstring section;
  std::wistringstream lines(text);
  // getline splits only at LF, which is why the CR of each CRLF line end is removed on the next
  // line.
  for (std::wstring line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == L'[') {
      section = line;
      // Creating the entry makes an empty key count as a section with no values, so removing or
      // restoring an empty key changes the result.
      sections[section];
    } else if (!section.empty()) {
      sections[section].push_back(line);
    }
  }
  // Sorting makes value order irrelevant, so two exports of the same keys compare equal whatever
  // order they wrote their values in.
  for (auto& [name, values] : sections) std::sort(values.begin(), values.end());
  return sections;
}

// Each finding of a --json output as "category | root | key | value".
std::multiset<std::string> FindingLocations(const std::string& jsonLines) {
  std::multiset<std::string> out;
  std::istringstream lines(jsonLines);
  for (std::string line; std::getline(lines, line);) {
    // Only lines that begin with the finding object prefix count; summary and clean records are
    // skipped.
    if (line.rfind("{\"type\":\"finding\",", 0) != 0) continue;
    const std::size_t from = line.find("\"category\":");
    const std::size_t to = line.find(",\"data\":");
    // Takes the text from "category": up to the comma before "data":, which relies on category,
    // root, key and value coming in that order ahead of data; the data itself is left out of the
    // comparison.
    out.insert(line.substr(from, to - from));
  }
  return out;
}

// Builds the same text FindingLocations extracts; the arguments must already be JSON-escaped,
// which is why the expectations below double every backslash.
std::string Finding(const std::string& category, const std::string& root, const std::string& key,
                    const std::string& value = "") {
  return "\"category\":\"" + category + "\",\"root\":\"" + root + "\",\"key\":\"" + key + "\",\"value\":\"" + value +
         "\"";
}

class CliSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter keeps two fixtures made at the same clock tick apart within one process, and the
    // clock value makes the name differ between runs.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ =
        fs::temp_directory_path() / ("kelvara-cli-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(folder_ / "data");
    // Configuration is reset before and after each test, and Run resets it again, so every command
    // starts from the same configuration state.
    ResetConfigObject();
  }
  void TearDown() override {
    ResetConfigObject();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(folder_, ignored);
  }

  // The source options of the sample machine, or of another export of it.
  std::vector<std::wstring> Source(const fs::path& registry = Repository() / "samples" / "sample.reg") const {
    // Registry export, drive C mapped to samples/C and a data folder inside this test's temp
    // folder; passing another export, such as a cleaned one, checks that state against the same
    // drive.
    return {L"--registry", registry.wstring(),          L"--drive", L"C=" + (Repository() / "samples" / "C").wstring(),
            L"--data-dir", (folder_ / "data").wstring()};
  }
  // head is taken by value, so the caller's list stays unchanged.
  static std::vector<std::wstring> Args(std::vector<std::wstring> head, const std::vector<std::wstring>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
  // Runs a command line, keeping what it prints.
  int Run(const std::vector<std::wstring>& args) {
    ResetConfigObject();
    // Both streams are captured so messages can be checked and the test output stays quiet; the
    // GetCaptured calls end each capture.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunCli(args);
    out_ = testing::internal::GetCapturedStdout();
    err_ = testing::internal::GetCapturedStderr();
    return code;
  }

  fs::path folder_;
  std::string out_;
  std::string err_;
};

// The problems planted in the sample, each a reference to something that
// is not on its drive C: (or an empty key, or a history list).
const std::multiset<std::string>& PlantedFindings() {
  // A multiset like FindingLocations returns, so a finding reported twice shows up as a difference
  // instead of merging; its 24 entries are the counts the summaries below expect.
  static const std::multiset<std::string> planted = {
      Finding("Activex", "HKEY_CLASSES_ROOT", "Applications\\\\oldviewer.exe\\\\shell\\\\open\\\\command"),
      Finding("Activex", "HKEY_CLASSES_ROOT", "OldGame.Save\\\\shell\\\\open\\\\command"),
      Finding("SoftwareSection", "HKEY_LOCAL_MACHINE", "SOFTWARE\\\\EmptyVendor"),
      Finding("SoftwareSection", "HKEY_LOCAL_MACHINE", "SOFTWARE\\\\OldGame", "Executable"),
      Finding("SoftwareSection", "HKEY_CURRENT_USER", "Software\\\\EmptyTool"),
      Finding("SoftwareSection", "HKEY_CURRENT_USER", "Software\\\\OldChat", "Program"),
      Finding("ApplicationPaths", "HKEY_LOCAL_MACHINE",
              "SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\oldeditor.exe"),
      Finding("ApplicationPaths", "HKEY_CURRENT_USER",
              "Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\AppCompatFlags\\\\Layers",
              "C:\\\\Games\\\\OldGame\\\\game.exe"),
      Finding("FileTypes", "HKEY_CLASSES_ROOT", "OldGame.Save\\\\shell\\\\open\\\\command"),
      Finding("HelpFiles", "HKEY_LOCAL_MACHINE", "SOFTWARE\\\\Microsoft\\\\Windows\\\\Help", "oldgame.hlp"),
      Finding(
          "Firewall", "HKEY_LOCAL_MACHINE",
          "SYSTEM\\\\CurrentControlSet\\\\Services\\\\SharedAccess\\\\Parameters\\\\FirewallPolicy\\\\FirewallRules",
          "{A1B2C3D4-0002-0000-0000-000000000002}"),
      Finding("Fonts", "HKEY_LOCAL_MACHINE", "SOFTWARE\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\Fonts",
              "Lost Sans (TrueType)"),
      Finding("SharedDLL", "HKEY_LOCAL_MACHINE", "SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\SharedDlls\\\\",
              "C:\\\\Program Files\\\\Common Files\\\\Gone\\\\gone.dll"),
      Finding("MRULists", "HKEY_CURRENT_USER",
              "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\RunMRU", "a"),
      Finding("MRULists", "HKEY_CURRENT_USER",
              "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\RunMRU", "MRUList"),
      Finding("UninstallSection", "HKEY_LOCAL_MACHINE",
              "SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\OldGame", "UninstallString"),
      Finding("UninstallSection", "HKEY_CURRENT_USER",
              "SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\OldChat", "UninstallString"),
      Finding("StartupProgram", "HKEY_LOCAL_MACHINE", "SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run",
              "OldUpdater"),
      Finding("StartupProgram", "HKEY_CURRENT_USER", "SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run",
              "OldChat"),
      Finding("SoundandAppEvents", "HKEY_CURRENT_USER",
              "AppEvents\\\\Schemes\\\\Apps\\\\.Default\\\\SystemHand\\\\.Current"),
      Finding("IFEO", "HKEY_LOCAL_MACHINE",
              "SOFTWARE\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\Image File Execution Options\\\\notepad.exe",
              "Debugger"),
      Finding("App", "HKEY_CLASSES_ROOT", "Applications\\\\oldviewer.exe\\\\shell\\\\open\\\\command"),
      Finding("Services", "HKEY_LOCAL_MACHINE", "SYSTEM\\\\CurrentControlSet\\\\services\\\\OldGameSvc", "ImagePath"),
      Finding("MUICache", "HKEY_CURRENT_USER",
              "Software\\\\Classes\\\\Local Settings\\\\Software\\\\Microsoft\\\\Windows\\\\Shell\\\\MuiCache",
              "C:\\\\Games\\\\OldGame\\\\game.exe.FriendlyAppName"),
  };
  return planted;
}

TEST_F(CliSampleTest, ScanReportsThePlantedProblemsAndNothingElse) {
  // The sample yields exactly the planted findings and no others.
  ASSERT_EQ(Run(Args({L"scan", L"--json"}, Source())), kExitDone) << err_;
  EXPECT_EQ(FindingLocations(out_), PlantedFindings()) << out_;
  // Of the 24 findings one is judged unsafe, and the finished status shows the scan ran to its
  // end.
  EXPECT_NE(out_.find("{\"type\":\"summary\",\"findings\":24,\"safe\":23,\"unsafe\":1,\"status\":\"finished\"}"),
            std::string::npos)
      << out_;
}

TEST_F(CliSampleTest, CleanWithBackupThenRestoreGivesBackTheMachine) {
  const fs::path empty = folder_ / "empty.reg";
  // An export holding only the header: restoring it imports nothing, so --out writes the machine
  // as it is, the baseline every later export is compared with.
  std::ofstream(empty, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n";
  const fs::path before = folder_ / "before.reg";
  ASSERT_EQ(Run(Args({L"restore", empty.wstring(), L"--out", before.wstring()}, Source())), kExitDone) << err_;

  const fs::path cleaned = folder_ / "cleaned.reg";
  const fs::path fixes = folder_ / "fixes.reg";
  // --all selects the unsafe finding too, so the clean summary reports all 24 removed and none
  // failed.
  ASSERT_EQ(Run(Args({L"clean", L"--all", L"--json", L"--out", cleaned.wstring(), L"--fix-script", fixes.wstring()},
                     Source())),
            kExitDone)
      << err_;
  ASSERT_NE(out_.find("{\"type\":\"clean\",\"total\":24,\"safe\":23,\"unsafe\":1,\"failed\":0,\"backup\":"),
            std::string::npos)
      << out_;
  std::vector<fs::path> backups;
  // One clean writes exactly one backup into data/Backup, even with --out and --fix-script also
  // given.
  for (const auto& file : fs::directory_iterator(folder_ / "data" / "Backup")) backups.push_back(file.path());
  ASSERT_EQ(backups.size(), 1U);
  const TMemIniFile config = TMemIniFile::Load((folder_ / "data" / "Config.ini").wstring());
  // Config.ini records the backup under its file stem with 24, the number removed; -1 as the
  // default makes a missing record fail the check.
  EXPECT_EQ(config.ReadInteger(L"RestoreData", backups[0].stem().wstring(), -1), 24);
  // A clean stamps its time under Clean/LastTime; 0 is what reads back when nothing was recorded.
  EXPECT_GT(config.ReadFloatDate(L"Clean", L"LastTime", 0), 0);
  // --out wrote the registry after the clean, which must differ from the baseline.
  EXPECT_NE(ExportContent(cleaned), ExportContent(before));
  EXPECT_TRUE(fs::exists(fixes));

  // The cleaned findings are gone (emptied parents may show up as empty keys).
  ASSERT_EQ(Run(Args({L"scan", L"--json"}, Source(cleaned))), kExitDone) << err_;
  for (const std::string& finding : FindingLocations(out_)) EXPECT_EQ(PlantedFindings().count(finding), 0U) << finding;

  const fs::path restored = folder_ / "restored.reg";
  // The backup is imported into the cleaned export, not the original, and has to rebuild the
  // baseline exactly.
  ASSERT_EQ(Run(Args({L"restore", backups[0].wstring(), L"--out", restored.wstring()}, Source(cleaned))), kExitDone)
      << err_;
  EXPECT_EQ(ExportContent(restored), ExportContent(before));
  ASSERT_EQ(Run(Args({L"scan", L"--json"}, Source(restored))), kExitDone) << err_;
  // After the restore the scan finds the planted problems again, one for one.
  EXPECT_EQ(FindingLocations(out_), PlantedFindings());
}

TEST_F(CliSampleTest, UsageErrorsAndMalformedExportsHaveTheirExitCodes) {
  // Usage errors are caught before any export is read and name the offending option; --registry
  // without --drive is one of them.
  EXPECT_EQ(Run({L"scan", L"--level", L"extreme"}), kExitUsage);
  EXPECT_NE(err_.find("--level"), std::string::npos) << err_;
  EXPECT_EQ(Run({L"scan", L"--registry", (Repository() / "samples" / "sample.reg").wstring()}), kExitUsage);
  EXPECT_NE(err_.find("--drive"), std::string::npos) << err_;

  const fs::path bad = folder_ / "bad.reg";
  std::ofstream(bad, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n\r\n"
                                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n\"a\"=dword:zz\r\n";
  // A malformed export is bad input rather than a usage error, and the message names the file and
  // its line.
  EXPECT_EQ(Run(Args({L"scan"}, Source(bad))), kExitBadInput);
  EXPECT_NE(err_.find(ToUtf8(bad.wstring())), std::string::npos) << err_;
  EXPECT_NE(err_.find("line 4"), std::string::npos) << err_;
  const fs::path missing = folder_ / "missing.reg";
  // A registry file that does not exist is also bad input, named in the message.
  EXPECT_EQ(Run(Args({L"scan"}, Source(missing))), kExitBadInput);
  EXPECT_NE(err_.find(ToUtf8(missing.wstring())), std::string::npos) << err_;
  // restore reads the backup with the same export reader, so the same line is reported.
  EXPECT_EQ(Run(Args({L"restore", bad.wstring()}, Source())), kExitBadInput);
  EXPECT_NE(err_.find("line 4"), std::string::npos) << err_;
}

TEST_F(CliSampleTest, CleanUntilStableEndsWithAScanThatSelectsNothingAndItsBackupsUndoEveryRound) {
  const fs::path empty = folder_ / "empty.reg";
  std::ofstream(empty, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n";
  const fs::path before = folder_ / "before.reg";
  ASSERT_EQ(Run(Args({L"restore", empty.wstring(), L"--out", before.wstring()}, Source())), kExitDone) << err_;

  // Cleaning the sample once leaves keys emptied by the clean; the later
  // rounds take those.
  const fs::path cleaned = folder_ / "cleaned.reg";
  // Without --all each round selects only safe findings, and rounds repeat until one selects
  // nothing.
  ASSERT_EQ(Run(Args({L"clean", L"--until-stable", L"--json", L"--out", cleaned.wstring()}, Source())), kExitDone)
      << err_;
  const std::size_t clean = out_.find("{\"type\":\"clean\",");
  ASSERT_NE(clean, std::string::npos) << out_;
  const std::string object = out_.substr(clean);
  EXPECT_NE(object.find("\"stable\":true"), std::string::npos) << object;
  // The first round sees all 24 findings and selects the 23 safe ones.
  EXPECT_NE(object.find("\"rounds\":[{\"findings\":24,\"selected\":23,"), std::string::npos) << object;
  // The last round selected nothing, so it removed nothing and wrote no backup, which shows as an
  // empty backup name.
  EXPECT_NE(object.find(",\"selected\":0,\"total\":0,\"safe\":0,\"unsafe\":0,\"failed\":0,\"backup\":\"\"}]}"),
            std::string::npos)
      << object;
  std::vector<std::wstring> backups;
  for (const auto& file : fs::directory_iterator(folder_ / "data" / "Backup")) backups.push_back(file.path().wstring());
  // At least two rounds removed something, each leaving its own backup.
  ASSERT_GE(backups.size(), 2U) << object;
  const TMemIniFile config = TMemIniFile::Load((folder_ / "data" / "Config.ini").wstring());
  for (const std::wstring& backup : backups) {
    // Every backup has its own Config.ini record with a positive count.
    EXPECT_GT(config.ReadInteger(L"RestoreData", fs::path(backup).stem().wstring(), -1), 0) << ToUtf8(backup);
  }

  ASSERT_EQ(Run(Args({L"scan", L"--json"}, Source(cleaned))), kExitDone) << err_;
  // A rescan of the result finds no safe finding left; the unsafe one may remain.
  EXPECT_NE(out_.find("\"safe\":0,"), std::string::npos) << out_;

  // Given in any order, the backups are imported newest first.
  const fs::path restored = folder_ / "restored.reg";
  std::vector<std::wstring> restore{L"restore"};
  restore.insert(restore.end(), backups.begin(), backups.end());
  restore.insert(restore.end(), {L"--out", restored.wstring()});
  ASSERT_EQ(Run(Args(restore, Source(cleaned))), kExitDone) << err_;
  // The result matches the baseline only if every round's removals were undone.
  EXPECT_EQ(ExportContent(restored), ExportContent(before));
}

TEST_F(CliSampleTest, RestoreImportsTheNewestBackupFirst) {
  const std::vector<std::wstring> given{L"/b/PC-1 2026-3-9 10-0-0-5.reg", L"/b/2026-12-1 9-59-59-999.reg",
                                        L"/b/PC 1 2026-12-1 10-0-0-0.reg", L"/b/PC-1 2026-3-9 10-0-0-40.reg"};
  // Order comes from the time stamp at the end of each name, compared field by field as numbers:
  // 10-0-0-0 beats 9-59-59-999 on the hour, and milliseconds 40 beat 5, although as text 9 and 5
  // would sort higher. The part before the stamp, with a space, a hyphen or nothing at all, plays
  // no part.
  EXPECT_EQ(NewestFirst(given), (std::vector<std::wstring>{given[2], given[1], given[3], given[0]}));
}

// A clean that cannot write one of its outputs does nothing at all: no
// removal, no backup, no record in Config.ini, no clean summary.
TEST_F(CliSampleTest, ACleanThatCannotWriteAnOutputChangesNothing) {
  // A plain file, so no folder can ever be created below it.
  std::ofstream(folder_ / "a-file") << "x";
  const std::wstring missing = (folder_ / "no-such-folder" / "x.reg").wstring();
  const std::wstring underFile = (folder_ / "a-file" / "backup").wstring();
  // Outputs that cannot be written: a file in a missing folder for --out and for --fix-script, a
  // fix script path that is a folder, and a backup folder under a file.
  const std::vector<std::vector<std::wstring>> cases = {
      {L"--out", missing},
      {L"--fix-script", missing},
      {L"--fix-script", (folder_ / "data").wstring()},
      {L"--backup-dir", underFile},
  };
  for (const auto& option : cases) {
    SCOPED_TRACE(ToUtf8(option[0] + L" " + option[1]));
    const fs::path fixes = folder_ / "fixes.reg";
    std::vector<std::wstring> args = Args({L"clean", L"--json"}, option);
    // When the failing option is not --fix-script, a writable fix script is added, to show that
    // even an output that could be written is not written once another fails.
    if (option[0] != L"--fix-script") args.insert(args.end(), {L"--fix-script", fixes.wstring()});
    // The failure is reported before anything is removed, so the exit code is bad input rather
    // than done.
    EXPECT_EQ(Run(Args(args, Source())), kExitBadInput);
    EXPECT_NE(err_.find("nothing was removed"), std::string::npos) << err_;
    EXPECT_EQ(out_.find("\"type\":\"clean\""), std::string::npos) << out_;
    // No Config.ini at all: the data folder starts empty, so any record of the clean would have
    // created it.
    EXPECT_FALSE(fs::exists(folder_ / "data" / "Config.ini"));
    EXPECT_FALSE(fs::exists(fixes));
    // A Backup folder may exist, but it must hold no file.
    EXPECT_TRUE(!fs::exists(folder_ / "data" / "Backup") || fs::is_empty(folder_ / "data" / "Backup"));
  }
}

TEST_F(CliSampleTest, ACleanKeepsAConfigurationItCannotReadAndRemovesNothing) {
  fs::create_directories(folder_ / "data");
  // Config.ini written as UTF-16 without its byte-order mark.
  const std::string settings("[\0G\0e\0n\0e\0r\0a\0l\0]\0\r\0\n\0", 22);
  std::ofstream(folder_ / "data" / "Config.ini", std::ios::binary) << settings;
  const fs::path fixes = folder_ / "fixes.reg";
  // The clean stops on the unreadable configuration before scanning results are acted on.
  EXPECT_EQ(Run(Args({L"clean", L"--json", L"--fix-script", fixes.wstring()}, Source())), kExitBadInput);
  EXPECT_NE(err_.find("Config.ini cannot be read (it holds control characters"), std::string::npos) << err_;
  EXPECT_NE(err_.find("nothing was removed"), std::string::npos) << err_;
  EXPECT_EQ(out_.find("\"type\":\"clean\""), std::string::npos) << out_;
  EXPECT_FALSE(fs::exists(fixes));
  EXPECT_TRUE(!fs::exists(folder_ / "data" / "Backup") || fs::is_empty(folder_ / "data" / "Backup"));
  std::ifstream kept(folder_ / "data" / "Config.ini", std::ios::binary);
  // The unreadable file is left byte for byte as it was, not rewritten with the clean's record.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), settings);
}

TEST_F(CliSampleTest, CleanMakesAMissingDataFolderAndWritesAnEmptyRegistryAsItsHeader) {
  const fs::path empty = folder_ / "empty.reg";
  std::ofstream(empty, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n";
  const fs::path out = folder_ / "out.reg";
  const fs::path data = folder_ / "new" / "data";
  for (const std::wstring command : {L"clean", L"restore"}) {
    // Stale content shows that --out replaces the file even when there is nothing to remove or
    // import.
    std::ofstream(out, std::ios::binary) << "stale content of an older run";
    std::vector<std::wstring> args{command,
                                   L"--registry",
                                   empty.wstring(),
                                   L"--drive",
                                   L"C=" + (Repository() / "samples" / "C").wstring(),
                                   L"--data-dir",
                                   data.wstring(),
                                   L"--out",
                                   out.wstring()};
    // restore needs a backup to import; the empty export serves, so neither command changes
    // anything.
    if (command == L"restore") args.push_back(empty.wstring());
    ASSERT_EQ(Run(args), kExitDone) << ToUtf8(command) << err_;
    const std::string bytes = ReadBytes(out);
    // The output is exactly the export header, with nothing left of the stale content.
    EXPECT_EQ(DecodeText(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).text,
              L"Windows Registry Editor Version 5.00\r\n")
        << ToUtf8(command);
  }
  // The data folder, missing before, was created together with its Backup folder.
  EXPECT_TRUE(fs::is_directory(data / "Backup"));
  // Nothing was selected, so no clean ran and none is recorded.
  EXPECT_EQ(TMemIniFile::Load((data / "Config.ini").wstring()).ReadFloatDate(L"Clean", L"LastTime", 0), 0);
}

TEST_F(CliSampleTest, VersionAndDriveFolderChecks) {
  EXPECT_EQ(Run({L"--version"}), kExitDone);
  // --version prints only the program name and its version, with one newline, on standard output.
  EXPECT_EQ(out_, "kelvara-cli " + ToUtf8(kVersionText) + "\n");

  const std::wstring sample = (Repository() / "samples" / "sample.reg").wstring();
  const struct {
    std::wstring drive;
    int code;
    std::string message;
  } cases[] = {
      {L"C=" + (folder_ / "no-such-folder").wstring(), kExitUsage, "does not exist"},
      {L"C=" + sample, kExitUsage, "is a file, not a folder"},
      {L"C=" + folder_.wstring(), kExitDone, "warning: drive C: has no Windows folder"},
      {L"C=" + (Repository() / "samples" / "C").wstring(), kExitDone, ""},
  };
  // A drive mapped to a missing folder or to a file is a usage error; a folder without a Windows
  // folder only warns and the scan still finishes; the sample drive scans with nothing at all on
  // standard error.
  for (const auto& c : cases) {
    EXPECT_EQ(Run({L"scan", L"--registry", sample, L"--drive", c.drive, L"--data-dir", (folder_ / "data").wstring()}),
              c.code)
        << ToUtf8(c.drive);
    if (c.message.empty()) {
      EXPECT_EQ(err_, "") << ToUtf8(c.drive);
    } else {
      EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    }
  }
}

// A snapshot knows only the drives given to it: a file on any other letter
// may be on a drive that was not mapped, so its entry is never safe.
TEST_F(CliSampleTest, AFileOnAnUnmappedDriveIsNeverSafe) {
  const fs::path registry = folder_ / "run.reg";
  // The only entry points to drive D, which Source() does not map; C is the one mapped drive.
  std::ofstream(registry, std::ios::binary)
      << "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
         "\"Tool\"=\"D:\\\\Tools\\\\x.exe\"\r\n";
  ASSERT_EQ(Run(Args({L"clean", L"--json", L"--category", L"StartupProgram"}, Source(registry))), kExitDone) << err_;
  // The finding is reported unsafe with a message calling drive D a removable disk, and its
  // removal would take the value.
  EXPECT_NE(out_.find("\"value\":\"Tool\",\"data\":\"D:\\\\Tools\\\\x.exe\",\"remove\":\"value\",\"safe\":false,"
                      "\"message\":\"File(Folder) does not exist, but drive \\\"D\\\" is Removable Disk"),
            std::string::npos)
      << out_;
  // Without --all the unsafe finding is not selected, so the clean removes nothing.
  EXPECT_NE(out_.find("{\"type\":\"clean\",\"total\":0,"), std::string::npos) << out_;
}

// Class registrations of the running user, of the machine and of both:
// scanned through HKEY_CLASSES_ROOT, cleaned and restored, each comes back
// in the hive it was found in.
TEST_F(CliSampleTest, ClassesComeBackInTheHiveTheyWereFoundIn) {
  const std::string user = "[HKEY_USERS\\S-1-5-21-1-2-3-1001\\Software\\Classes\\";
  const std::string machine = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\";
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"user only", user + "UserOnlyEmpty]\r\n"},
      {"machine only", machine + "MachineOnlyEmpty]\r\n"},
      {"both", user + "BothEmpty]\r\n\r\n" + machine + "BothEmpty]\r\n\r\n" + user +
                   "Both.Tool\\shell\\open\\command]\r\n@=\"C:\\\\Gone\\\\user.exe\"\r\n\r\n" + machine +
                   "Both.Tool\\shell\\open\\command]\r\n@=\"C:\\\\Gone\\\\machine.exe\"\r\n\"Kept\"=\"x\"\r\n"},
  };
  // In the both case the same class names exist under the user's and the machine's Classes, and
  // the machine's command key also holds Kept, so an entry restored into the wrong hive shows as a
  // difference from the baseline.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared each round so the Backup folder holds only this case's backup.
    fs::remove_all(folder_ / "data");
    const fs::path registry = folder_ / "classes.reg";
    std::ofstream(registry, std::ios::binary)
        << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS\\S-1-5-21-1-2-3-1001\\Software]\r\n\r\n"
        << c.body;
    const fs::path empty = folder_ / "empty.reg";
    std::ofstream(empty, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n";
    const fs::path before = folder_ / "before.reg";
    ASSERT_EQ(Run(Args({L"restore", empty.wstring(), L"--out", before.wstring()}, Source(registry))), kExitDone);
    const fs::path cleaned = folder_ / "cleaned.reg";
    // --all with only the Activex category, so the class entries are what gets removed.
    ASSERT_EQ(Run(Args({L"clean", L"--all", L"--category", L"Activex", L"--out", cleaned.wstring()}, Source(registry))),
              kExitDone)
        << err_;
    // Something was removed in every case, so the restore below has work to do.
    EXPECT_NE(ExportContent(cleaned), ExportContent(before));
    std::vector<std::wstring> backups;
    for (const auto& file : fs::directory_iterator(folder_ / "data" / "Backup"))
      backups.push_back(file.path().wstring());
    ASSERT_EQ(backups.size(), 1U);
    const fs::path restored = folder_ / "restored.reg";
    ASSERT_EQ(Run(Args({L"restore", backups[0], L"--out", restored.wstring()}, Source(cleaned))), kExitDone) << err_;
    // Equal to the baseline only if each restored key is back under the hive it came from.
    EXPECT_EQ(ExportContent(restored), ExportContent(before));
  }
}

// Usage errors and input faults that show once the command runs, each
// with its exit code and a message naming what is wrong.
TEST_F(CliSampleTest, ArgumentsTheRegistryOrTheFoldersRefuseHaveTheirExitCodes) {
  const fs::path file = folder_ / "a-file";
  std::ofstream(file) << "x";
  const fs::path crOnly = folder_ / "cr-only.reg";
  std::ofstream(crOnly, std::ios::binary)
      << "Windows Registry Editor Version 5.00\r\r[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\"v\"=\"x\"\r";
  const fs::path empty = folder_ / "empty.reg";
  std::ofstream(empty, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n";
  // The message expected from every command that is given a file as its --data-dir.
  const std::wstring notAFolder = L"--data-dir \"" + file.wstring() + L"\" is a file, not a folder";
  const struct {
    std::vector<std::wstring> args;
    int code;
    std::wstring message;  // in standard error; none at all when empty
  } cases[] = {
      {{}, kExitUsage, L"kelvara-cli: a command is needed\nUsage:\n"},
      {Args({L"scan", L"--user", L"Nobody"}, Source()), kExitUsage,
       L"--user: no user profile is named \"Nobody\" (profiles: systemprofile, Anna, Ben)"},
      {Args({L"scan", L"--users", L"Nobody,,"}, Source()), kExitUsage,
       L"--users: no user profile is named \"Nobody\" (profiles: Anna, Ben)"},
      {Args({L"scan", L"--users", L",ben,"}, Source()), kExitDone, L""},
      {Args({L"scan", L"--user", L"ANNA", L"--all-users"}, Source()), kExitDone, L""},
      {Args({L"scan", L"--exclude", L"?"}, Source()), kExitUsage, L"--exclude \"?\" matches every location"},
      {Args({L"scan"}, Source(crOnly)), kExitBadInput,
       crOnly.wstring() + L", line 1: the file has no line ends (CR only)"},
      {Args(Args({L"scan"}, Source()), {L"--data-dir", file.wstring()}), kExitUsage, notAFolder},
      {Args(Args({L"clean"}, Source()), {L"--data-dir", file.wstring()}), kExitUsage, notAFolder},
      {Args(Args({L"restore", empty.wstring()}, Source()), {L"--data-dir", file.wstring()}), kExitUsage, notAFolder},
      {Args(Args({L"auto"}, Source()), {L"--data-dir", file.wstring()}), kExitUsage, notAFolder},
      {Args(Args({L"backups"}, Source()), {L"--data-dir", file.wstring()}), kExitUsage, notAFolder},
  };
  // The --user message lists systemprofile, Anna and Ben, while --users offers only Anna and Ben;
  // names match regardless of case, as ,ben, and ANNA show, and empty items in --users are
  // dropped.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Run(c.args), c.code) << err_;
    if (c.message.empty()) {
      // An empty expected message means standard error must stay completely empty.
      EXPECT_EQ(err_, "");
    } else {
      EXPECT_NE(err_.find(ToUtf8(c.message)), std::string::npos) << err_;
    }
  }
}

// A "*" in the user's exclusion list hides every finding: each command
// says so once, however many scans it runs, and nothing is removed that
// the list excludes.
TEST_F(CliSampleTest, AnExclusionOfEveryLocationInTheFileIsWarnedOfOnceAndStillApplied) {
  // Exclusion.dat holds two patterns, * and OldChat; * alone is enough to hide every finding.
  std::ofstream(folder_ / "data" / "Exclusion.dat", std::ios::binary) << "[Exclusion]\r\n*=\r\nOldChat=\r\n";
  const std::string warning = "kelvara-cli: warning: " + ToUtf8((folder_ / "data" / "Exclusion.dat").wstring()) +
                              ": the pattern \"*\" matches every location and hides every finding\n";
  ASSERT_EQ(Run(Args({L"scan", L"--json"}, Source())), kExitDone) << err_;
  EXPECT_EQ(err_, warning);
  // The pattern is still applied even though it is warned of.
  EXPECT_TRUE(FindingLocations(out_).empty()) << out_;
  // clean --until-stable may scan more than once and auto also scans, yet each run must warn only
  // once.
  const std::vector<std::wstring> commands[] = {{L"clean", L"--until-stable", L"--json"}, {L"auto"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(ToUtf8(command[0]));
    ASSERT_EQ(Run(Args(command, Source())), kExitDone) << err_;
    EXPECT_EQ(err_, warning);
    // With every finding hidden nothing is selected, so no backup is written.
    EXPECT_TRUE(!fs::exists(folder_ / "data" / "Backup") || fs::is_empty(folder_ / "data" / "Backup"));
  }
}

// Memory that runs out in the middle of a category's rule (the snapshot
// failing to allocate a key's handle) ends the command with exit code 3
// and a message naming the category; nothing says the scan finished, and
// nothing is removed.
TEST_F(CliSampleTest, AScanThatRunsOutOfMemoryEndsWithExitCode3AndNeverSaysFinished) {
  const struct {
    std::vector<std::wstring> args;
    std::string expected;  // in standard output
  } cases[] = {
      {{L"scan", L"--json"}, "\"status\":\"out-of-memory\"}"},
      {{L"scan"}, "Findings: "},
      {{L"clean", L"--json"}, ""},
      {{L"auto"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    {
      // The process's one scanner, made before the command and then used
      // by it; its fonts rule runs on a store whose allocations fail.
      test::ScanFixture machine;
      // ScanFixture lives only for this block; the scanner set up inside it is what Scanner()
      // returns below and what RunCli uses.
      ASSERT_TRUE(SetupScanner(TConfig{}));
    }
    TCategoryBlock fonts;
    fonts.rules = [](TRegScanner& scanner, const TProfileContext&) {
      // With a count of 0 the store fails from its very next allocation, inside ScanFonts.
      dynamic_cast<platform::SnapshotRegistry&>(platform::Registry()).Store().FailAllocationsAfter(0);
      scanner.ScanFonts(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
    };
    // Replaces the rule of the Fonts category only; the categories before it scan normally.
    Scanner()->SetCategoryBlock(_Fonts, fonts);
    // Running out of memory ends every command with the bad input code, whether it only scans or
    // would also clean.
    EXPECT_EQ(Run(Args(c.args, Source())), kExitBadInput) << err_;
    EXPECT_NE(err_.find("kelvara-cli: out of memory while scanning Fonts; the scan is incomplete"), std::string::npos)
        << err_;
    EXPECT_EQ(out_.find("finished"), std::string::npos) << out_;
    // The plain scan still prints its findings line and the JSON one ends with an out-of-memory
    // status; clean and auto are held to no particular output.
    EXPECT_NE(out_.find(c.expected), std::string::npos) << out_;
    if (c.args[0] == L"scan") {
      // The categories before it keep their findings.
      EXPECT_NE(out_.find("EmptyVendor"), std::string::npos) << out_;
    } else {
      // Clean and auto refuse to remove anything after an incomplete scan.
      EXPECT_NE(err_.find("nothing was removed"), std::string::npos) << err_;
      EXPECT_EQ(out_.find("\"type\":\"clean\""), std::string::npos) << out_;
      EXPECT_FALSE(fs::exists(folder_ / "data" / "Backup") && !fs::is_empty(folder_ / "data" / "Backup"));
    }
  }
}

TEST_F(CliSampleTest, TuneupApplyThenDefaultGivesBackTheSampleAndListsTheItemsOfItsVersion) {
  const fs::path empty = folder_ / "empty.reg";
  std::ofstream(empty, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n";
  const fs::path before = folder_ / "before.reg";
  ASSERT_EQ(Run(Args({L"restore", empty.wstring(), L"--out", before.wstring()}, Source())), kExitDone) << err_;

  ASSERT_EQ(Run(Args({L"tuneup", L"--os", L"6.1", L"--json"}, Source())), kExitDone) << err_;
  // For OS 6.1 the JSON listing begins with the version, ssd false and 35 unoptimized items, and
  // BootDelay is not among that version's items.
  EXPECT_EQ(out_.rfind("{\"os\":\"6.1\",\"ssd\":false,\"unoptimized\":35,", 0), 0u) << out_;
  EXPECT_EQ(out_.find("\"BootDelay\""), std::string::npos);
  ASSERT_EQ(Run(Args({L"tuneup", L"--os", L"6.1", L"--ssd", L"yes"}, Source())), kExitDone) << err_;
  // --ssd yes adds the SSD Optimize group, where DisableDefragBoot is listed as unoptimized.
  EXPECT_NE(out_.find("SSD Optimize\n  Unoptimized\tDisableDefragBoot\t"), std::string::npos) << out_;

  const fs::path applied = folder_ / "applied.reg";
  // apply --unoptimized applies every unoptimized item and writes the changed registry to
  // applied.reg.
  ASSERT_EQ(Run(Args({L"tuneup", L"apply", L"--os", L"6.1", L"--unoptimized", L"--out", applied.wstring()}, Source())),
            kExitDone)
      << err_;
  EXPECT_NE(out_.find("applied\tTimeOut\n"), std::string::npos) << out_;
  // Once every item is applied the command reports that all items are optimized.
  EXPECT_NE(out_.find("Congratulate! All items have been optimized"), std::string::npos) << out_;
  EXPECT_NE(ExportContent(applied), ExportContent(before));

  const fs::path restored = folder_ / "restored.reg";
  // TimeOut is reset on its own first; the second run then resets all items from that partial
  // result, reading and writing restored.reg in the same run.
  ASSERT_EQ(Run(Args({L"tuneup", L"default", L"--os", L"6.1", L"--item", L"TimeOut", L"--out", restored.wstring()},
                     Source(applied))),
            kExitDone)
      << err_;
  ASSERT_EQ(
      Run(Args({L"tuneup", L"default", L"--os", L"6.1", L"--all", L"--out", restored.wstring()}, Source(restored))),
      kExitDone)
      << err_;
  // Resetting every applied item gives back the baseline exactly.
  EXPECT_EQ(ExportContent(restored), ExportContent(before));
  // No undo journal is left in the data folder once the defaults are back.
  EXPECT_FALSE(fs::exists(folder_ / "data" / "OptUndoJournal.txt"));

  struct UsageCase {
    std::vector<std::wstring> args;
    const char* message;
  };
  // Each row is a usage error: apply and default each need exactly one way of choosing items, a
  // plain listing accepts none of them, --ssd takes only yes or no, and an item the machine does
  // not offer is refused.
  const UsageCase usage[] = {
      {{L"tuneup", L"apply"}, "tuneup apply needs either --item NAME or --unoptimized"},
      {{L"tuneup", L"default", L"--item", L"TimeOut", L"--all"}, "tuneup default needs either --item NAME or --all"},
      {{L"tuneup", L"--unoptimized"}, "--item, --unoptimized and --all choose the items"},
      {{L"tuneup", L"--ssd", L"maybe"}, "--ssd expects yes or no"},
      {{L"tuneup", L"apply", L"--item", L"BootDelay"}, "this machine offers no tune-up item \"BootDelay\""},
  };
  for (const UsageCase& c : usage) {
    EXPECT_EQ(Run(Args(c.args, Source())), kExitUsage);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
  }
}

}  // namespace
}  // namespace kelvara::cli
