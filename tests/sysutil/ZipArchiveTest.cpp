// The zip container: archives it writes pass Info-ZIP's and Python's
// checks and read back byte for byte; damaged, foreign and encrypted
// archives are refused; a stop or a full disk leaves no file behind.
#include "sysutil/ZipArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/SnapshotTestFolder.h"
#include "platform/Text.h"
#include "platform/snapshot/SnapshotPlatform.h"

namespace kelvara::test {
namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes; if the file cannot be opened the result is an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the parent folders first, so a test can write into a path such as tree/Backup/deep in
// one call.
void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Text that deflates well, followed by bytes that do not.
std::string Sample(std::size_t size) {
  // The first half repeats registry-style lines numbered by length modulo 977, which deflate well.
  // The second half comes from a linear congruential generator, keeping the top byte of each
  // state. resize() cuts off the overshoot of the last line, so the result is exactly size bytes
  // and identical on every run.
  std::string text;
  std::uint32_t state = 12345;
  while (text.size() < size) {
    if (text.size() < size / 2) {
      text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Key" + std::to_string(text.size() % 977) + "]\r\n";
    } else {
      state = state * 1103515245u + 12345u;
      text.push_back(static_cast<char>(state >> 24));
    }
  }
  text.resize(size);
  return text;
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  // Every test installs a fresh snapshot platform, whose host files can later be told to fill the
  // disk and then be cleared of faults.
  void SetUp() override {
    platform::SnapshotSettings settings;
    facilities_ = platform::MakeSnapshotFacilities(std::move(settings));
    platform::Install(facilities_.Platform());
  }
  // W and P turn a path relative to the test folder into a wide string for the zip API and into a
  // full path for std::filesystem.
  [[nodiscard]] std::wstring W(const fs::path& relative) const { return folder_.Wide(relative); }
  [[nodiscard]] fs::path P(const fs::path& relative) const { return folder_.Path() / relative; }
  // Sorted top-level names of the test folder. These show that a failed write left nothing beside
  // the source.
  [[nodiscard]] std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_.Path())) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Writes `files` (entry name -> relative path) into `archive`.
  bool Pack(const fs::path& archive, const std::vector<std::pair<std::wstring, fs::path>>& files, TZipOptions options,
            TZipError& error) {
    // Stops at the first failing step and returns false, with error filled by that step; Commit
    // runs only after every file was added.
    auto writer = TZipWriter::Create(W(archive), std::move(options), error);
    if (!writer) return false;
    for (const auto& [name, path] : files) {
      if (!writer->AddFile(name, W(path), error)) return false;
    }
    return writer->Commit(error);
  }

  std::string Unpack(const fs::path& archive, const std::wstring& entry) {
    TZipError error;
    auto reader = TZipReader::Open(W(archive), error);
    EXPECT_TRUE(reader) << ToUtf8(error.message);
    if (!reader) return {};
    const TZipEntryInfo* found = reader->Find(entry);
    EXPECT_NE(found, nullptr);
    if (found == nullptr) return {};
    const fs::path out = P("unpacked.bin");
    // The file is removed before and after extraction, so a stale copy cannot be read back and the
    // folder listing stays clean.
    fs::remove(out);
    EXPECT_TRUE(reader->Extract(*found, W("unpacked.bin"), {}, error)) << ToUtf8(error.message);
    std::string bytes = ReadAll(out);
    fs::remove(out);
    return bytes;
  }

  SnapshotTestFolder folder_;
  platform::SnapshotFacilities facilities_;
};

#ifndef _WIN32
// Info-ZIP's test of the whole archive and Python's reading of it: CRC of
// every entry, names with flag bit 11, host NTFS, sizes.
void ExpectForeignToolsAccept(const fs::path& archive, const std::vector<std::string>& names) {
  // The script asserts that names come back in the order they were added. It also requires each
  // entry to carry the UTF-8 name flag 0x800, host system 10 and method 8 (deflate), so even level
  // 0 must write deflate entries.
  const std::string quoted = "'" + archive.string() + "'";
  EXPECT_EQ(std::system(("unzip -tqq " + quoted + " >/dev/null").c_str()), 0) << archive;
  std::string expected = "[";
  for (const auto& n : names) expected += "'" + n + "',";
  expected += "]";
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "names = [i.filename for i in z.infolist()]\n"
      "assert names == " +
      expected +
      ", names\n"
      "for i in z.infolist():\n"
      "    assert i.flag_bits & 0x800 and i.create_system == 10 and i.compress_type == 8, i\n";
  WriteAll(archive.parent_path() / "check.py", script);
  const std::string command = "python3 '" + (archive.parent_path() / "check.py").string() + "' " + quoted;
  EXPECT_EQ(std::system(command.c_str()), 0) << archive;
  fs::remove(archive.parent_path() / "check.py");
}
#endif

struct RoundTripCase {
  const char* label;
  std::vector<std::size_t> sizes;  // one entry per size
  bool zip64;
  int level;
};

class ZipRoundTrip : public ZipArchiveTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ZipRoundTrip, ForeignToolsAcceptAndReaderGivesTheBytesBack) {
  std::vector<std::pair<std::wstring, fs::path>> files;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < GetParam().sizes.size(); ++i) {
    // The first entry has a plain name, and the rest sit under dir/ with non-ASCII characters,
    // which exercise the UTF-8 name flag.
    const std::string name = i == 0 ? "FullReg.rbk" : "dir/Sicherung \u00e4\u20ac " + std::to_string(i) + ".reg";
    const fs::path source = "src" + std::to_string(i);
    WriteAll(P(source), Sample(GetParam().sizes[i]));
    files.emplace_back(FromUtf8(name), source);
    names.push_back(name);
  }
  TZipOptions options;
  options.level = GetParam().level;
  options.forceZip64 = GetParam().zip64;
  TZipError error;
  ASSERT_TRUE(Pack("a.zip", files, options, error)) << ToUtf8(error.message);
#ifndef _WIN32
  ExpectForeignToolsAccept(P("a.zip"), names);
#endif
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(Unpack("a.zip", files[i].first), ReadAll(P(files[i].second))) << names[i];
  }
}

// The four cases are: Empty writes a zero-byte entry; SeveralBuffers writes 3 MiB, then 100 bytes;
// Zip64 forces the 64-bit format over three files including an empty one; LevelZero packs 1 MiB at
// level 0.
INSTANTIATE_TEST_SUITE_P(Cases, ZipRoundTrip,
                         ::testing::Values(RoundTripCase{"Empty", {0}, false, 9},
                                           RoundTripCase{"SeveralBuffers", {3u << 20, 100}, false, 9},
                                           RoundTripCase{"Zip64", {5000, 0, 70000}, true, 6},
                                           RoundTripCase{"LevelZero", {1u << 20}, false, 0}),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(ZipArchiveTest, FolderTreeKeepsRelativeNamesAndWriteTimes) {
  WriteAll(P("tree/Config.ini"), "[General]\r\n");
  WriteAll(P("tree/Backup/one.reg"), Sample(4000));
  WriteAll(P("tree/Backup/deep/two.reg"), "x");
  // The stamp is 400 days back, so it can only match if the writer took the time from the file
  // rather than from the clock.
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(P("tree/Config.ini"), stamp);
  TZipError error;
  auto writer = TZipWriter::Create(W("t.zip"), {}, error);
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->AddFolder(W("tree"), L"Kelvara/", error)) << ToUtf8(error.message);
  ASSERT_TRUE(writer->Commit(error)) << ToUtf8(error.message);
#ifndef _WIN32
  // AddFolder names entries by their path under tree, with '/' separators and the given prefix.
  // The script checks this exact order.
  ExpectForeignToolsAccept(P("t.zip"), {"Kelvara/Backup/deep/two.reg", "Kelvara/Backup/one.reg", "Kelvara/Config.ini"});
#endif
  auto reader = TZipReader::Open(W("t.zip"), error);
  ASSERT_TRUE(reader);
  const TZipEntryInfo* config = reader->Find(L"Kelvara/Config.ini");
  ASSERT_NE(config, nullptr);
  platform::HostFileInfo info;
  ASSERT_TRUE(platform::HostFiles().GetFileInfo(W("tree/Config.ini"), info));
  // The entry's DOS stamp must equal the conversion of the host's write time.
  EXPECT_EQ(config->dosDateTime, DosDateTimeFromUnix(info.writeTimeUnix));
  EXPECT_EQ(Unpack("t.zip", L"Kelvara/Backup/one.reg"), ReadAll(P("tree/Backup/one.reg")));
}

TEST(DosDateTimeTest, MomentsBefore1980AreClamped) {
  // 1970 lies before the DOS epoch, so it clamps to 1980-01-01 00:00. The date word has year 0,
  // month 1 in bits 5-8 and day 1, and sits in the high 16 bits above a zero time.
  EXPECT_EQ(DosDateTimeFromUnix(0), (1u << 5 | 1u) << 16);
  const std::uint32_t later = DosDateTimeFromUnix(1700000000);  // November 2023
  // The top seven bits hold the year minus 1980, which here is 43.
  EXPECT_EQ(later >> 25, 2023u - 1980u);
}

// A valid archive whose bytes a case then damages.
struct DamageCase {
  const char* label;
  // Offsets from the start of the central directory entry, and new bytes.
  std::size_t directoryOffset;
  std::string bytes;
  const char* expected;  // part of the error
};

class ZipDamage : public ZipArchiveTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ZipDamage, IsRefusedAndLeavesNoFile) {
  WriteAll(P("src"), Sample(20000));
  TZipError error;
  ASSERT_TRUE(Pack("a.zip", {{L"FullReg.rbk", "src"}}, {}, error));
  std::string archive = ReadAll(P("a.zip"));
  // The archive holds one entry, so the first central directory signature belongs to it.
  const std::size_t directory = archive.find("PK\x01\x02");
  ASSERT_NE(directory, std::string::npos);
  archive.replace(directory + GetParam().directoryOffset, GetParam().bytes.size(), GetParam().bytes);
  WriteAll(P("a.zip"), archive);
  // Open must still succeed, because the damage is only found when the entry is extracted. The
  // failed Extract must also leave no 'out' file.
  auto reader = TZipReader::Open(W("a.zip"), error);
  ASSERT_TRUE(reader) << ToUtf8(error.message);
  const TZipEntryInfo* entry = reader->Find(L"FullReg.rbk");
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(reader->Extract(*entry, W("out"), {}, error));
  EXPECT_NE(ToUtf8(error.message).find(GetParam().expected), std::string::npos) << ToUtf8(error.message);
  EXPECT_FALSE(fs::exists(P("out")));
}

// Flags 0x0809 set bit 0, which marks encryption. A size of 16 is below the 20000-byte source and
// 65536 is above it, so the two size cases fail in opposite directions. A compressed size of 32
// cuts the deflate stream short.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipDamage,
    ::testing::Values(DamageCase{"Encrypted", 8, std::string("\x09\x08", 2), "encrypted"},
                      DamageCase{"Stored", 10, std::string("\x00\x00", 2), "method 0"},
                      DamageCase{"Bzip2", 10, std::string("\x0c\x00", 2), "method 12"},
                      DamageCase{"Crc", 16, "\x01\x02\x03\x04", "CRC-32"},
                      DamageCase{"SizeTooSmall", 24, std::string("\x10\x00\x00\x00", 4), "longer than"},
                      DamageCase{"SizeTooLarge", 24, std::string("\x00\x00\x01\x00", 4), "shorter than"},
                      DamageCase{"CompressedTooShort", 20, std::string("\x20\x00\x00\x00", 4), "truncated"},
                      DamageCase{"OffsetPastEnd", 42, std::string("\x00\x00\x00\x7f", 4), "local header"}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(ZipArchiveTest, NonArchivesAreRefusedWithTheFileName) {
  // The inputs are: empty, too short for a signature, no zip signature at all, and a plain
  // registry export. Each error must name the file.
  const std::string cases[] = {"", "PK", std::string(100, 'x'), "Windows Registry Editor Version 5.00\r\n"};
  for (const std::string& content : cases) {
    WriteAll(P("bad.zip"), content);
    TZipError error;
    EXPECT_FALSE(TZipReader::Open(W("bad.zip"), error));
    EXPECT_NE(error.message.find(W("bad.zip")), std::wstring::npos) << ToUtf8(error.message);
  }
  WriteAll(P("src"), Sample(5000));
  TZipError error;
  ASSERT_TRUE(Pack("a.zip", {{L"FullReg.rbk", "src"}}, {}, error));
  std::string archive = ReadAll(P("a.zip"));
  // Cutting 30 bytes removes the end-of-central-directory record, whose fixed part is 22 bytes.
  WriteAll(P("a.zip"), archive.substr(0, archive.size() - 30));
  EXPECT_FALSE(TZipReader::Open(W("a.zip"), error));
  TZipError missing;
  EXPECT_FALSE(TZipReader::Open(W("none.zip"), missing));
  EXPECT_NE(missing.message.find(W("none.zip")), std::wstring::npos);
}

TEST_F(ZipArchiveTest, StopOrFullDiskWhileWritingLeavesNoArchive) {
  WriteAll(P("src"), Sample(3u << 20));
  struct Case {
    const char* label;
    bool stop;
    std::uint64_t diskBytes;
  };
  for (const Case& c : {Case{"stop", true, 0}, Case{"disk full", false, 200000}}) {
    int buffers = 0;
    TZipOptions options;
    // The callback returns false on its first call and true from the second, so the stop comes
    // after some output was already written. buffers starts at zero for each case.
    options.stopRequested = [&] { return c.stop && ++buffers > 1; };
    if (!c.stop) facilities_.hostFiles->FillDiskAfter(c.diskBytes);
    TZipError error;
    EXPECT_FALSE(Pack("a.zip", {{L"FullReg.rbk", "src"}}, options, error)) << c.label;
    EXPECT_EQ(error.stopped, c.stop) << c.label;
    if (!c.stop) {
      EXPECT_NE(ToUtf8(error.message).find("No space"), std::string::npos) << ToUtf8(error.message);
    }
    // Faults are cleared before listing, and only src may remain: no archive and no partial file.
    facilities_.hostFiles->ClearFaults();
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"src"}) << c.label;
  }
}

TEST_F(ZipArchiveTest, StopOrFullDiskWhileExtractingLeavesNoFile) {
  WriteAll(P("src"), Sample(3u << 20));
  TZipError error;
  ASSERT_TRUE(Pack("a.zip", {{L"FullReg.rbk", "src"}}, {}, error));
  for (const bool stop : {true, false}) {
    int buffers = 0;
    TZipOptions options;
    options.stopRequested = [&] { return stop && ++buffers > 1; };
    if (!stop) facilities_.hostFiles->FillDiskAfter(100000);
    auto reader = TZipReader::Open(W("a.zip"), error);
    ASSERT_TRUE(reader);
    // Find is dereferenced unchecked because the archive was packed with this entry above.
    EXPECT_FALSE(reader->Extract(*reader->Find(L"FullReg.rbk"), W("out"), options, error));
    EXPECT_EQ(error.stopped, stop);
    facilities_.hostFiles->ClearFaults();
    EXPECT_FALSE(fs::exists(P("out")));
  }
}

TEST_F(ZipArchiveTest, ProgressReachesTheWholeSize) {
  WriteAll(P("src"), Sample(3u << 20));
  std::vector<std::uint64_t> seen;
  TZipOptions options;
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    // total is the source size, not the archive size. The test requires done values that never
    // fall and a last value equal to total.
    EXPECT_EQ(total, 3u << 20);
    seen.push_back(done);
  };
  TZipError error;
  ASSERT_TRUE(Pack("a.zip", {{L"FullReg.rbk", "src"}}, options, error));
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 3u << 20);
}

}  // namespace
}  // namespace kelvara::test
