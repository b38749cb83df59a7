// Full backups and restores against a stand-in for the registry editor:
// only a complete export becomes a ".rbk"; a failed, cancelled or
// disk-full run leaves no archive, no temporary export and no import.
#include "repair/FullBackup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/SnapshotTestFolder.h"
#include "platform/Text.h"
#include "platform/snapshot/SnapshotPlatform.h"
#include "sysutil/ZipArchive.h"

namespace kelvara::test {
namespace {

namespace fs = std::filesystem;

// Turns ASCII text into UTF-16 LE with a byte-order mark: FF FE, then each character followed by a
// zero byte, so "AB" gives FF FE 41 00 42 00.
std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// Builds an export as a complete run of the editor writes it: a header, a blank line, and per key
// a section with one value and a closing blank line. For keys = 3 the values are "0", "7919" and
// "15838", so each section differs.
std::string CompleteExport(std::size_t keys = 3) {
  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
  for (std::size_t i = 0; i < keys; ++i)
    text += "[HKEY_CURRENT_USER\\Software\\Planted\\K" + std::to_string(i) + "]\r\n\"V\"=\"" +
            std::to_string(i * 7919) + "\"\r\n\r\n";
  return Utf16(text);
}

// On non-Windows hosts the wide path is converted to UTF-8 for the file system.
fs::path HostPath(const std::wstring& path) {
#ifdef _WIN32
  return fs::path(path);
#else
  return fs::path(ToUtf8(path));
#endif
}

// The quoted path of "regedit /e \"PATH\"" or "regedit /s \"PATH\"".
fs::path QuotedPath(const std::wstring& commandLine) {
  // Takes the text between the first and the last double quote, so `regedit /e "C:\x.reg"` gives
  // C:\x.reg.
  const std::size_t open = commandLine.find(L'"');
  return HostPath(commandLine.substr(open + 1, commandLine.rfind(L'"') - open - 1));
}

// Counts the program's temporary exports in the temporary folder.
std::size_t TemporaryExports() {
  std::size_t count = 0;
  // rfind with position 0 matches only at the start, so this counts names beginning with "Kelvara
  // FullReg".
  for (const auto& item : fs::directory_iterator(HostPath(platform::HostFiles().TempFolder()))) {
    if (item.path().filename().string().rfind("Kelvara FullReg", 0) == 0) ++count;
  }
  return count;
}

// The window's side: records the messages and can cancel on one of them.
class Recorder final : public TMessageTarget {
 public:
  // Cancels the running thread when a WM_BACKTHREAD message with the code in `cancelOn` arrives.
  // The cancel happens inside the notification, while the thread is in the middle of that step.
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) override {
    messages.emplace_back(message, wParam);
    if (thread != nullptr && message == WM_BACKTHREAD && wParam == cancelOn) thread->Cancel();
    return 0;
  }
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> messages;
  TBackThread* thread = nullptr;
  std::uintptr_t cancelOn = 0;
};

// Each test gets a fresh snapshot platform. The number of temporary exports already present is
// recorded so each check compares against it rather than against zero.
class FullBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SnapshotSettings settings;
    facilities_ = platform::MakeSnapshotFacilities(std::move(settings));
    platform::Install(facilities_.Platform());
    exportBefore_ = TemporaryExports();
  }
  // The registry editor: /e writes `exportBytes`, /s records the import.
  void Regedit(std::string exportBytes, std::function<void()> during = {}) {
    // A command containing "/e" is an export and writes `exportBytes` to the quoted path. Any
    // other command is taken as an import, and its file is read into `imported_`. The bytes and
    // callback are captured by value, so the handler keeps its own copies.
    facilities_.process->SetRunHandler([this, exportBytes, during](const std::wstring& command) {
      if (command.find(L"/e") != std::wstring::npos) {
        std::ofstream(QuotedPath(command), std::ios::binary) << exportBytes;
      } else {
        std::ifstream in(QuotedPath(command), std::ios::binary);
        imported_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ++imports_;
      }
      if (during) during();
      return 0;
    });
  }
  std::vector<std::string> BackupFolder() const {
    std::vector<std::string> names;
    // A run that never created the Backup folder counts as one with no files.
    if (!fs::exists(folder_.Path() / "Backup")) return names;
    for (const auto& item : fs::directory_iterator(folder_.Path() / "Backup"))
      names.push_back(item.path().filename().string());
    return names;
  }
  // Runs a backup synchronously into the Backup folder under a fixed archive name. Every run,
  // failed or not, must end with WM_BACKTHREADEND. `recorder.thread` points at the local thread
  // only for this call.
  bool Backup(Recorder& recorder, std::wstring& error) {
    TBackThread thread(folder_.Wide("Backup"), L"PC 2026-1-2 3-4-5-6", true, &recorder);
    recorder.thread = &thread;
    thread.Execute();
    error = thread.ErrorText();
    archive_ = thread.ArchivePath();
    EXPECT_EQ(recorder.messages.back().first, WM_BACKTHREADEND);
    return thread.Succeeded();
  }
  // The empty folder and false select a restore of `archive`.
  bool Restore(const std::wstring& archive, Recorder& recorder, std::wstring& error) {
    TBackThread thread(L"", archive, false, &recorder);
    recorder.thread = &thread;
    thread.Execute();
    error = thread.ErrorText();
    return thread.Succeeded();
  }

  SnapshotTestFolder folder_;
  platform::SnapshotFacilities facilities_;
  std::size_t exportBefore_ = 0;
  std::string imported_;
  int imports_ = 0;
  std::wstring archive_;
};

// With 5000 keys the archive must hold exactly one entry, FullReg.rbk, of the export's byte size.
// The restore must import those same bytes once, and neither run may leave a temporary export.
TEST_F(FullBackupTest, BackupHoldsExactlyTheExportAndRestoreImportsIt) {
  const std::string exported = CompleteExport(5000);
  Regedit(exported);
  Recorder recorder;
  std::wstring error;
  ASSERT_TRUE(Backup(recorder, error)) << ToUtf8(error);
  EXPECT_EQ(BackupFolder(), std::vector<std::string>{"PC 2026-1-2 3-4-5-6.rbk"});
  EXPECT_EQ(TemporaryExports(), exportBefore_);
  TZipError zipError;
  auto reader = TZipReader::Open(archive_, zipError);
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->Entries().size(), 1u);
  EXPECT_EQ(reader->Entries()[0].name, L"FullReg.rbk");
  EXPECT_EQ(reader->Entries()[0].size, exported.size());

  Recorder restoring;
  ASSERT_TRUE(Restore(archive_, restoring, error)) << ToUtf8(error);
  EXPECT_EQ(imports_, 1);
  EXPECT_EQ(imported_, exported);
  EXPECT_EQ(TemporaryExports(), exportBefore_);
}

TEST_F(FullBackupTest, AnIncompleteExportBecomesNoBackup) {
  struct Case {
    const char* label;
    std::string bytes;
  };
  const std::string whole = CompleteExport();
  // Cutting 7 bytes ends the text mid-character, and cutting 4 removes one UTF-16 CR LF, so the
  // last blank line is missing. The third case has no header and the fourth has no bytes. Each
  // must fail with the same message and leave no archive and no temporary export.
  for (const Case& c : {Case{"truncated", whole.substr(0, whole.size() - 7)},
                        Case{"no blank line at the end", whole.substr(0, whole.size() - 4)},
                        Case{"no header", Utf16("[HKEY_CURRENT_USER\\X]\r\n\r\n")}, Case{"empty", ""}}) {
    Regedit(c.bytes);
    Recorder recorder;
    std::wstring error;
    EXPECT_FALSE(Backup(recorder, error)) << c.label;
    EXPECT_NE(error.find(L"did not export the whole registry"), std::wstring::npos) << ToUtf8(error);
    EXPECT_TRUE(BackupFolder().empty()) << c.label;
    EXPECT_EQ(TemporaryExports(), exportBefore_) << c.label;
  }
  // An editor that writes nothing at all and still exits with 0.
  facilities_.process->SetRunHandler([](const std::wstring&) { return 0; });
  Recorder recorder;
  std::wstring error;
  EXPECT_FALSE(Backup(recorder, error));
  EXPECT_TRUE(BackupFolder().empty());
}

TEST_F(FullBackupTest, CancelOrFullDiskLeavesNoBackup) {
  struct Case {
    const char* label;
    std::uintptr_t cancelOn;  // 0: none
    std::uint64_t diskBytes;  // 0: no limit
    const wchar_t* expected;
  };
  for (const Case& c : {Case{"cancel during the export", BT_STATUS, 0, L"cancelled"},
                        Case{"cancel during compression", BT_COMPRESS, 0, L"cancelled"},
                        Case{"disk full during the archive", 0, 150000, L"No space"}}) {
    // 60000 keys make a large export. Two cases cancel on a BT_STATUS or BT_COMPRESS message, and
    // the third limits disk writes to 150000 bytes.
    Regedit(CompleteExport(60000));
    if (c.diskBytes != 0) facilities_.hostFiles->FillDiskAfter(c.diskBytes);
    Recorder recorder;
    recorder.cancelOn = c.cancelOn;
    std::wstring error;
    EXPECT_FALSE(Backup(recorder, error)) << c.label;
    // Faults are lifted at once, so the checks below and the next case write freely.
    facilities_.hostFiles->ClearFaults();
    EXPECT_NE(error.find(c.expected), std::wstring::npos) << c.label << ": " << ToUtf8(error);
    EXPECT_TRUE(BackupFolder().empty()) << c.label;
    EXPECT_EQ(TemporaryExports(), exportBefore_) << c.label;
  }
}

// A good archive is made first. Then come an archive whose only entry is Other.reg, a plain text
// file named .rbk, and a path that does not exist. Each failing restore, including a cancel on
// BT_EXTRACT and a disk limit during extraction, must import nothing and leave no temporary
// export.
TEST_F(FullBackupTest, ABadArchiveOrAStoppedExtractionImportsNothing) {
  Regedit(CompleteExport(60000));
  Recorder made;
  std::wstring error;
  ASSERT_TRUE(Backup(made, error));
  const std::wstring good = archive_;
  // An archive whose one entry has another name.
  fs::create_directories(folder_.Path() / "other");
  std::ofstream(folder_.Path() / "other" / "Other.reg", std::ios::binary) << CompleteExport();
  TZipError zipError;
  auto writer = TZipWriter::Create(folder_.Wide("other.rbk"), {}, zipError);
  ASSERT_TRUE(writer && writer->AddFile(L"Other.reg", folder_.Wide("other/Other.reg"), zipError) &&
              writer->Commit(zipError));
  std::ofstream(folder_.Path() / "garbage.rbk", std::ios::binary) << "Windows Registry Editor Version 5.00";

  struct Case {
    const char* label;
    std::wstring archive;
    std::uintptr_t cancelOn;
    std::uint64_t diskBytes;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"no FullReg.rbk", folder_.Wide("other.rbk"), 0, 0, L"holds no entry \"FullReg.rbk\""},
      {"not an archive", folder_.Wide("garbage.rbk"), 0, 0, L"not a readable zip archive"},
      {"missing", folder_.Wide("none.rbk"), 0, 0, L"none.rbk"},
      {"cancel during extraction", good, BT_EXTRACT, 0, L"cancelled"},
      {"disk full during extraction", good, 0, 100000, L"No space"},
  };
  for (const Case& c : cases) {
    // Reset so each case's import count stands alone.
    imports_ = 0;
    if (c.diskBytes != 0) facilities_.hostFiles->FillDiskAfter(c.diskBytes);
    Recorder recorder;
    recorder.cancelOn = c.cancelOn;
    EXPECT_FALSE(Restore(c.archive, recorder, error)) << c.label;
    facilities_.hostFiles->ClearFaults();
    EXPECT_NE(error.find(c.expected), std::wstring::npos) << c.label << ": " << ToUtf8(error);
    EXPECT_EQ(imports_, 0) << c.label;
    EXPECT_EQ(TemporaryExports(), exportBefore_) << c.label;
  }
}

// The folder gets a separator when it lacks one. ".rbk" is added unless the name already ends in
// it, in any letter case, so "Mine.RBK" stays while "x.rbk.zip" becomes "x.rbk.zip.rbk".
TEST_F(FullBackupTest, BackupPathGetsTheExtensionOnlyWhenMissing) {
  const wchar_t sep = static_cast<wchar_t>(fs::path::preferred_separator);
  const std::wstring dir = std::wstring(L"D") + sep;
  EXPECT_EQ(FullBackupPath(L"D", L"PC 2026-1-2"), dir + L"PC 2026-1-2.rbk");
  EXPECT_EQ(FullBackupPath(dir, L"Mine.RBK"), dir + L"Mine.RBK");
  EXPECT_EQ(FullBackupPath(L"D", L"x.rbk.zip"), dir + L"x.rbk.zip.rbk");
}

}  // namespace
}  // namespace kelvara::test
