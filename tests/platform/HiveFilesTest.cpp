// Offline hive files (Linux build): their header checks, loading every
// value byte for byte, and writing the registry's changes back into the
// hives that changed. The hives are made here from the empty fixture hive
// through hivex itself.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <hivex.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SnapshotTestFolder.h"
#include "platform/Text.h"
#include "platform/hives/HiveHandle.h"
#include "platform/hives/HiveHeader.h"
#include "platform/hives/HiveSet.h"
#include "platform/hives/HiveUpdate.h"
#include "platform/snapshot/RegistryStore.h"
#include "platform/snapshot/SnapshotRegistry.h"

namespace kelvara::platform {
namespace {

namespace fs = std::filesystem;

// One value as MakeHive writes it. The type is passed through unchecked, so odd types such as
// 0x1234 reach the hive as given, and the data may be any length, including empty.
struct Value {
  std::string name;  // UTF-8, as hivex takes it
  std::uint32_t type;
  std::vector<std::uint8_t> data;
};
// A key to create, named by its path components. MakeHive reuses components that already exist, so
// several keys may share a prefix.
struct Key {
  std::vector<std::string> path;  // below the hive's root
  std::vector<Value> values;
};

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
// Encodes without a terminating NUL. Utf16(L"k") is the two bytes 'k', 0, which is why the
// expected write-back lines end in "k\0" and the classes default is exactly 14 bytes.
std::vector<std::uint8_t> Utf16(const std::wstring& text) { return ToUtf16LeBytes(text, false); }
// Deterministic filler for large values. Byte i is (i*7 + i/251) mod 256: i=1 gives 7, i=37 gives
// 259 mod 256 = 3, and i=251 gives 1758 mod 256 = 222. The i/251 term shifts the sequence every
// 251 bytes, so it does not repeat with period 256 and a chunk stored at a wrong offset changes
// the bytes.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return data;
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector rather
// than an error.
std::vector<std::uint8_t> FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A copy of the empty fixture hive at `file` holding `keys` (parents first).
void MakeHive(const fs::path& file, const std::vector<Key>& keys) {
  // Starts from a fresh copy each time and overwrites any earlier hive at the same path, so
  // repeated calls on one path do not accumulate keys.
  fs::copy_file(fs::path(KELVARA_TEST_DATA) / "hives" / "empty.hiv", file, fs::copy_options::overwrite_existing);
  // HiveCloser closes the handle on every exit, including the early return that a failed ASSERT
  // makes from this void function.
  std::unique_ptr<hive_h, HiveCloser> hive(hivex_open(file.c_str(), HIVEX_OPEN_WRITE));
  ASSERT_TRUE(hive) << file;
  for (const Key& key : keys) {
    hive_node_h node = hivex_root(hive.get());
    for (const std::string& part : key.path) {
      const hive_node_h child = hivex_node_get_child(hive.get(), node, part.c_str());
      // hivex_node_get_child returns 0 when no child has that name, and only then is a child
      // added. A 0 from the add means failure and stops the helper.
      node = child != 0 ? child : hivex_node_add_child(hive.get(), node, part.c_str());
      ASSERT_NE(node, 0u) << part;
    }
    std::vector<hive_set_value> values;
    for (const Value& v : key.values) {
      values.push_back(HiveSetValue(v.name, v.type, v.data.data(), v.data.size()));
    }
    // hivex_node_set_values replaces every value of the node at once, so a key listed twice keeps
    // only the values of its last entry.
    ASSERT_EQ(hivex_node_set_values(hive.get(), node, values.size(), values.data(), 0), 0);
  }
  // Committing with a null name writes the changes back into the file that was opened.
  ASSERT_EQ(hivex_commit(hive.get(), nullptr, 0), 0);
}

// What a hive holds, read back through hivex: "path|name|type|bytes" lines.
std::vector<std::string> HiveLines(const fs::path& file) {
  std::wstring error;
  const HiveHandle hive = OpenHive(FromUtf8(file.string()), false, error);
  EXPECT_TRUE(hive) << ToUtf8(error);
  std::vector<std::string> lines;
  if (!hive) return lines;
  // Depth-first walk with an explicit stack of (node, path) pairs. The root's path is the empty
  // string, so its line is "" and every child path starts with a backslash.
  std::vector<std::pair<hive_node_h, std::string>> pending{{hivex_root(hive.get()), ""}};
  while (!pending.empty()) {
    const auto [node, path] = pending.back();
    pending.pop_back();
    lines.push_back(path);
    std::vector<HiveValue> values;
    EXPECT_TRUE(HiveValues(hive.get(), node, values));
    for (const HiveValue& v : values) {
      // The value data is appended as raw bytes, not as text, so embedded NULs and binary patterns
      // compare exactly.
      lines.push_back(path + "|" + ToUtf8(FromUtf16(v.name)) + "|" + std::to_string(v.type) + "|" +
                      std::string(v.data.begin(), v.data.end()));
    }
    HiveList children;
    EXPECT_TRUE(HiveChildren(hive.get(), node, children));
    std::u16string name;
    // The child list ends at the first 0 handle, and a null list means the key has no children.
    for (std::size_t i = 0; children && children[i] != 0; ++i) {
      EXPECT_TRUE(HiveNodeName(hive.get(), children[i], name));
      pending.emplace_back(children[i], path + "\\" + ToUtf8(FromUtf16(name)));
    }
  }
  // Sorting makes the result independent of the stack order and of the order hivex lists children
  // in. Callers sort their expected lines the same way.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Edge cases for a byte-exact round trip: the unnamed default value, a name holding a backslash, a
// DWORD with only 3 bytes, an unknown type, an empty value, and a multi-string whose wstring is
// built with an explicit length of 5 so its embedded NULs survive. The list ends with a non-ASCII
// name and 100000 bytes, far above kLargestCellValue.
const std::vector<Value> kOddValues = {
    {"", kRegSz, Utf16(L"default without NUL")},
    {"x\\y", kRegDword, {1, 0, 0, 0}},
    {"short dword", kRegDword, {1, 2, 3}},
    {"odd type", 0x1234, Bytes("abc")},
    {"none", kRegNone, {}},
    {"multi", kRegMultiSz, Utf16(std::wstring(L"a\0b\0\0", 5))},
    {"\xC3\x9Cn\xC3\xAF\xE2\x98\x83", kRegExpandSz, Utf16(L"%x%")},
    {"huge", kRegBinary, Pattern(100000)},
};

// A machine with two hives loaded as SOFTWARE and SYSTEM, in a store.
struct Machine {
  // Temporary folder that holds the hive files. Each mount's file is named after the last part of
  // the mount's path.
  test::SnapshotTestFolder folder;
  HiveSet hives;
  // Shared, so that every SnapshotRegistry and WriteBack work on the same trees.
  std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>(kDefaultUserSid, true);

  // Every mount is loaded into one builder, and the store adopts all the trees in a single call
  // only after each Load succeeded. A failed ASSERT returns before AdoptTrees.
  void Load(const std::vector<std::pair<std::vector<std::u16string>, KeyBase>>& mounts) {
    StoreBuilder builder;
    for (const auto& [parts, base] : mounts) {
      HiveMount mount;
      mount.base = base;
      mount.parts = parts;
      // For {sid, Software, Classes} the last part gives the file "Classes", and for {SOFTWARE} it
      // gives "SOFTWARE", the same names the tests pass to MakeHive.
      mount.fileName = folder.Wide(ToUtf8(FromUtf16(parts.back())));
      std::wstring error;
      ASSERT_TRUE(hives.Load(mount, builder, error)) << ToUtf8(error);
    }
    ASSERT_EQ(store->AdoptTrees(builder), kErrorSuccess);
  }
};

TEST(HiveFiles, LoadsEveryKeyAndValueByteForByte) {
  Machine m;
  MakeHive(m.folder.Path() / "SOFTWARE", {{{"A"}, {}}, {{"A", "B"}, kOddValues}, {{"A", "\xC3\x9C key"}, {}}});
  m.Load({{{u"SOFTWARE"}, KeyBase::Machine}});
  SnapshotRegistry registry(m.store);
  HKey key = 0;
  ASSERT_EQ(registry.OpenKey(kHkeyLocalMachine, L"SOFTWARE\\A\\B", kKeyRead, key), kErrorSuccess);
  for (const Value& v : kOddValues) {
    std::uint32_t type = 0;
    // 200000 bytes leaves room for the 100000-byte value. The size goes in as the buffer's
    // capacity and comes back as the value's length, which the resize then keeps.
    std::vector<std::uint8_t> data(200000);
    std::uint32_t size = static_cast<std::uint32_t>(data.size());
    ASSERT_EQ(registry.QueryValue(key, FromUtf8(v.name), type, &data, size), kErrorSuccess) << v.name;
    data.resize(size);
    EXPECT_EQ(type, v.type) << v.name;
    EXPECT_EQ(data, v.data) << v.name;
  }
  RegKeyStats stats;
  ASSERT_EQ(registry.QueryInfoKey(key, stats), kErrorSuccess);
  EXPECT_EQ(stats.values, kOddValues.size());
  // The loaded key carries a last-write time taken from the hive, not zero.
  EXPECT_NE(stats.lastWriteTime, 0u);
  registry.CloseKey(key);
  // Lookups ignore letter case: "a" opens the key made as "A", and the last component is given in
  // upper case.
  EXPECT_EQ(registry.OpenKey(kHkeyLocalMachine, L"SOFTWARE\\a\\\u00DC KEY", kKeyRead, key), kErrorSuccess);
  registry.CloseKey(key);
}

TEST(HiveFiles, WritesRemovalsAndAdditionsIntoTheChangedHiveOnly) {
  Machine m;
  const fs::path software = m.folder.Path() / "SOFTWARE";
  const fs::path system = m.folder.Path() / "SYSTEM";
  MakeHive(software, {{{"A"}, {{"keep", kRegSz, Utf16(L"k")}, {"drop", kRegDword, {1, 0, 0, 0}}}},
                      {{"A", "Gone"}, {{"", kRegSz, Utf16(L"g")}}},
                      {{"A", "Gone", "Deeper"}, {}},
                      {{"Big"}, {{"huge", kRegBinary, Pattern(100000)}}}});
  MakeHive(system, {{{"Select"}, {{"Current", kRegDword, {1, 0, 0, 0}}}}});
  // The bytes and modification time are taken before loading. The later checks then show that
  // WriteBack neither changed nor rewrote SYSTEM, whose keys are left untouched.
  const std::vector<std::uint8_t> systemBefore = FileBytes(system);
  const auto systemTime = fs::last_write_time(system);
  m.Load({{{u"SOFTWARE"}, KeyBase::Machine}, {{u"SYSTEM"}, KeyBase::Machine}});

  SnapshotRegistry registry(m.store);
  HKey key = 0;
  ASSERT_EQ(registry.OpenKey(kHkeyLocalMachine, L"SOFTWARE\\A", kKeyAllAccess, key), kErrorSuccess);
  ASSERT_EQ(registry.DeleteValue(key, L"drop"), kErrorSuccess);
  registry.CloseKey(key);
  // Deleting Deeper first leaves Gone without subkeys. Both keys, together with Gone's unnamed
  // value, must be absent from the rewritten file.
  ASSERT_EQ(registry.DeleteKey(kHkeyLocalMachine, L"SOFTWARE\\A\\Gone\\Deeper", 0), kErrorSuccess);
  ASSERT_EQ(registry.DeleteKey(kHkeyLocalMachine, L"SOFTWARE\\A\\Gone", 0), kErrorSuccess);
  // Creating Sub also creates the missing New between A and Sub, and both appear as key lines.
  ASSERT_EQ(registry.CreateKey(kHkeyLocalMachine, L"SOFTWARE\\A\\New\\Sub", kKeyAllAccess, key), kErrorSuccess);
  const std::vector<std::uint8_t> odd = Bytes("xyz");
  // The name holds a backslash and 0x99 is not a known type. The hive must keep both as given, and
  // 0x99 shows up as 153 in the expected line.
  ASSERT_EQ(registry.SetValue(key, L"a\\b", 0x99, odd.data(), 3), kErrorSuccess);
  registry.CloseKey(key);

  std::vector<std::wstring> written;
  std::wstring error;
  // Only hives whose trees changed are written, and their file paths are reported in written.
  ASSERT_TRUE(m.hives.WriteBack(*m.store, nullptr, written, error)) << ToUtf8(error);
  EXPECT_EQ(written, std::vector<std::wstring>{FromUtf8(software.string())});
  EXPECT_EQ(FileBytes(system), systemBefore);
  EXPECT_EQ(fs::last_write_time(system), systemTime);
  const std::vector<std::uint8_t> huge = Pattern(100000);
  // "drop" and the whole Gone branch are gone, and "keep" keeps its 2 UTF-16 bytes with type 1.
  // The 100000-byte value under Big, untouched by the changes, must survive the rewrite byte for
  // byte.
  std::vector<std::string> expected = {"",
                                       "\\A",
                                       "\\A\\New",
                                       "\\A\\New\\Sub",
                                       "\\A\\New\\Sub|a\\b|153|xyz",
                                       "\\A|keep|1|" + std::string("k\0", 2),
                                       "\\Big",
                                       "\\Big|huge|3|" + std::string(huge.begin(), huge.end())};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(HiveLines(software), expected);
  // Nothing is left beside the hive but the hives themselves.
  EXPECT_EQ(std::distance(fs::directory_iterator(m.folder.Path()), fs::directory_iterator()), 2);

  // A second write-back has nothing to write.
  written.clear();
  // The first write-back leaves the store with nothing pending, so the same store now gives an
  // empty list.
  ASSERT_TRUE(m.hives.WriteBack(*m.store, nullptr, written, error)) << ToUtf8(error);
  EXPECT_TRUE(written.empty());
}

TEST(HiveFiles, NeverRewritesAKeyHoldingAValueWindowsKeepsAsBigData) {
  Machine m;
  const fs::path software = m.folder.Path() / "SOFTWARE";
  // The huge value is one byte past kLargestCellValue, the size the test's name calls big data.
  // Deleting "small" then marks the key as changed.
  MakeHive(software, {{{"Big"}, {{"huge", kRegBinary, Pattern(kLargestCellValue + 1)}, {"small", kRegSz, {}}}}});
  const std::vector<std::uint8_t> before = FileBytes(software);
  m.Load({{{u"SOFTWARE"}, KeyBase::Machine}});
  SnapshotRegistry registry(m.store);
  HKey key = 0;
  ASSERT_EQ(registry.OpenKey(kHkeyLocalMachine, L"SOFTWARE\\Big", kKeyAllAccess, key), kErrorSuccess);
  ASSERT_EQ(registry.DeleteValue(key, L"small"), kErrorSuccess);
  registry.CloseKey(key);
  std::vector<std::wstring> written;
  std::wstring error;
  // WriteBack refuses to rewrite the key at all. The error names the key and the value with its
  // size, 16345 being kLargestCellValue + 1 as the test expects. Nothing is reported as written,
  // and the file keeps every byte.
  EXPECT_FALSE(m.hives.WriteBack(*m.store, nullptr, written, error));
  EXPECT_NE(error.find(L"\\Big"), std::wstring::npos) << ToUtf8(error);
  EXPECT_NE(error.find(L"\"huge\" holds 16345 bytes"), std::wstring::npos) << ToUtf8(error);
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(FileBytes(software), before);
}

TEST(HiveFiles, KeepsTheUserClassesHiveApartFromTheUserHive) {
  Machine m;
  const std::u16string sid = u"S-1-5-21-1-2-3-1001";
  const fs::path user = m.folder.Path() / ToUtf8(FromUtf16(sid));
  const fs::path classes = m.folder.Path() / "Classes";
  // The user hive's own Software\Classes is hidden by the classes hive.
  MakeHive(user, {{{"Software"}, {}}, {{"Software", "Classes"}, {}}, {{"Software", "Classes", "Stale"}, {}}});
  // The classes hive is mounted below the user hive's Software\Classes, so that path shows the
  // classes hive's keys instead of the user hive's Stale.
  MakeHive(classes, {{{".txt"}, {{"", kRegSz, Utf16(L"txtfile")}}}, {{".old"}, {}}});
  const std::vector<std::uint8_t> userBefore = FileBytes(user);
  m.Load({{{sid}, KeyBase::Users}, {{sid, u"Software", u"Classes"}, KeyBase::Users}});

  SnapshotRegistry registry(m.store);
  HKey key = 0;
  // Stale exists in the user hive file but is hidden behind the classes mount, so opening it fails
  // as not found.
  EXPECT_EQ(registry.OpenKey(kHkeyUsers, L"S-1-5-21-1-2-3-1001\\Software\\Classes\\Stale", kKeyRead, key),
            kErrorFileNotFound);
  // HKU\<sid>_Classes reaches the same classes hive. Deleting .old through it changes only the
  // Classes file, which is all WriteBack reports, while the user file stays byte-identical.
  ASSERT_EQ(registry.DeleteKey(kHkeyUsers, L"S-1-5-21-1-2-3-1001_Classes\\.old", 0), kErrorSuccess);
  std::vector<std::wstring> written;
  std::wstring error;
  ASSERT_TRUE(m.hives.WriteBack(*m.store, nullptr, written, error)) << ToUtf8(error);
  EXPECT_EQ(written, std::vector<std::wstring>{FromUtf8(classes.string())});
  EXPECT_EQ(FileBytes(user), userBefore);
  // The remaining default value is the 14 bytes of "txtfile" in UTF-16LE with no terminator, type
  // 1.
  EXPECT_EQ(HiveLines(classes),
            (std::vector<std::string>{"", "\\.txt", "\\.txt||1|" + std::string("t\0x\0t\0f\0i\0l\0e\0", 14)}));
}

TEST(HiveFiles, GivesAUserHiveOnlyItsOwnKeysOnTheWayToTheClassesHive) {
  Machine m;
  const std::u16string sid = u"S-1-5-21-1-2-3-1001";
  const fs::path user = m.folder.Path() / ToUtf8(FromUtf16(sid));
  const fs::path classes = m.folder.Path() / "Classes";
  // A user hive without Software: the registry makes Software only to
  // reach the classes hive, which is nothing to write.
  MakeHive(user, {{{"Environment"}, {}}});
  MakeHive(classes, {{{".txt"}, {}}});
  m.Load({{{sid}, KeyBase::Users}, {{sid, u"Software", u"Classes"}, KeyBase::Users}});
  std::vector<std::wstring> written;
  std::wstring error;
  // The Software key made only to reach the mount point is not a change to the user hive, so
  // nothing is written.
  ASSERT_TRUE(m.hives.WriteBack(*m.store, nullptr, written, error)) << ToUtf8(error);
  EXPECT_TRUE(written.empty());
  // A key of the user's own beside the classes goes into the user hive
  // without the classes.
  SnapshotRegistry registry(m.store);
  HKey key = 0;
  // Vendor sits beside the mounted Classes. The user hive receives Software and Vendor but no
  // Software\Classes, as the expected lines show.
  ASSERT_EQ(registry.CreateKey(kHkeyUsers, L"S-1-5-21-1-2-3-1001\\Software\\Vendor", kKeyAllAccess, key),
            kErrorSuccess);
  registry.CloseKey(key);
  // written is still empty from the previous call, so the check sees only this call's file.
  ASSERT_TRUE(m.hives.WriteBack(*m.store, nullptr, written, error)) << ToUtf8(error);
  EXPECT_EQ(written, std::vector<std::wstring>{FromUtf8(user.string())});
  EXPECT_EQ(HiveLines(user), (std::vector<std::string>{"", "\\Environment", "\\Software", "\\Software\\Vendor"}));
}

// A hive's bytes with the given sequence numbers and a right or wrong
// header checksum.
std::vector<std::uint8_t> WithSequence(std::vector<std::uint8_t> block, std::uint32_t sequence1,
                                       std::uint32_t sequence2, bool goodChecksum = true) {
  // Stores v little-endian at byte offset at.
  const auto put = [&block](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) block[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // The two sequence numbers live at offsets 4 and 8. Equal values mean the last write finished,
  // and the cut-off cases use 8 and 7 or 9 and 8.
  put(4, sequence1);
  put(8, sequence2);
  // The checksum XORs the 127 little-endian 32-bit words before offset 0x1FC (0x1FC / 4 = 127) and
  // is stored at 0x1FC. It is computed after the sequence numbers are set, so a good checksum
  // covers them too.
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < 0x1FC; at += 4) {
    // The top byte is widened to 32 bits before the shift by 24, because as a promoted int 0xFF <<
    // 24 would not fit.
    sum ^= block[at] | (block[at + 1] << 8) | (block[at + 2] << 16) | (static_cast<std::uint32_t>(block[at + 3]) << 24);
  }
  // A bad checksum differs from the right one only in its lowest bit.
  put(0x1FC, goodChecksum ? sum : sum ^ 1);
  return block;
}

// The first 4 KiB of the empty hive, changed as WithSequence.
std::vector<std::uint8_t> BaseBlock(std::uint32_t sequence1, std::uint32_t sequence2, bool goodChecksum = true) {
  // Only the first 4096 bytes, the base block, are kept; resize drops the rest of the fixture.
  std::vector<std::uint8_t> block = FileBytes(fs::path(KELVARA_TEST_DATA) / "hives" / "empty.hiv");
  block.resize(4096);
  return WithSequence(std::move(block), sequence1, sequence2, goodChecksum);
}

TEST(HiveHeader, TellsIntactDamagedAndForeignFilesApart) {
  std::vector<std::uint8_t> text = Bytes("Windows Registry Editor Version 5.00\r\n");
  // Padding the text to a full 4096 bytes makes it fail on its content, not its length, unlike the
  // 4-byte case.
  text.resize(4096, ' ');
  const struct {
    const char* what;
    std::vector<std::uint8_t> block;
    HiveHeader::State state;
    bool cleanlyClosed;
  } cases[] = {
      {"closed cleanly", BaseBlock(7, 7), HiveHeader::State::Intact, true},
      {"cut off in a write", BaseBlock(8, 7), HiveHeader::State::Intact, false},
      {"checksum wrong", BaseBlock(7, 7, false), HiveHeader::State::Damaged, true},
      {"a registry export", text, HiveHeader::State::NotAHive, true},
      {"shorter than a base block", Bytes("regf"), HiveHeader::State::NotAHive, true},
  };
  for (const auto& c : cases) {
    const HiveHeader header = ParseHiveHeader(c.block.data(), c.block.size());
    EXPECT_EQ(header.state, c.state) << c.what;
    // CleanlyClosed is checked only for an intact header. The other states must carry a nonempty
    // fault message instead.
    if (c.state == HiveHeader::State::Intact) {
      EXPECT_EQ(header.CleanlyClosed(), c.cleanlyClosed) << c.what;
    } else {
      EXPECT_FALSE(header.fault.empty()) << c.what;
    }
  }
}

TEST(HiveSet, RefusesFilesThatAreNoIntactHive) {
  test::SnapshotTestFolder folder;
  MakeHive(folder.Path() / "good", {{{"A"}, {}}});
  std::vector<std::uint8_t> damagedBody = FileBytes(folder.Path() / "good");
  // The 64 bytes at offset 4096, right after the base block, are overwritten while the header
  // stays as written. This case must therefore be caught by checking the body, not the header.
  std::fill(damagedBody.begin() + 4096, damagedBody.begin() + 4096 + 64, std::uint8_t{0xEE});
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const wchar_t* reason;
  } cases[] = {
      {"text", Bytes("not a hive at all"), L"not a registry hive"},
      {"header", BaseBlock(1, 1, false), L"checksum"},
      {"body", damagedBody, L"damaged"},
  };
  for (const auto& c : cases) {
    std::ofstream(folder.Path() / c.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    HiveSet hives;
    StoreBuilder builder;
    HiveMount mount;
    mount.parts = {u"SOFTWARE"};
    mount.fileName = folder.Wide(c.name);
    std::wstring error;
    EXPECT_FALSE(hives.Load(mount, builder, error)) << c.name;
    // Every refusal names the file and contains the case's reason.
    EXPECT_NE(error.find(mount.fileName), std::wstring::npos) << ToUtf8(error);
    EXPECT_NE(error.find(c.reason), std::wstring::npos) << ToUtf8(error);
  }
}

TEST(HiveSet, RefusesToReplaceAHiveWithPendingLogOrWithoutWriteAccess) {
  const struct {
    const char* what;
    std::string log;        // content of SOFTWARE.LOG1, none when empty
    const wchar_t* reason;  // null when the hive may be replaced
    bool cutOff;
    bool readOnly;
  } cases[] = {
      {"intact", "", nullptr, false, false},
      {"cut off, no log", "", nullptr, true, false},
      {"closed cleanly, stale log", "old", nullptr, false, false},
      {"cut off, log holds data", "changes", L"transaction log", true, false},
      {"read-only file", "", L"read-only", false, true},
  };
  for (const auto& c : cases) {
    test::SnapshotTestFolder folder;
    const fs::path file = folder.Path() / "SOFTWARE";
    MakeHive(file, {{{"A"}, {}}});
    // WithSequence on the whole file sets sequence numbers 9 and 8 and recomputes the checksum.
    // That leaves an intact header that reports an unfinished write.
    if (c.cutOff) {
      const std::vector<std::uint8_t> bytes = WithSequence(FileBytes(file), 9, 8);
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The log is written with a lower-case name. The "cut off, log holds data" case is still
    // refused because of it, so the lookup finds the log regardless of case.
    if (!c.log.empty()) folder.File("software.log1", c.log);
    // Removes every write bit. Load still succeeds, and only CheckReplaceable refuses.
    if (c.readOnly) fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    HiveSet hives;
    StoreBuilder builder;
    HiveMount mount;
    mount.parts = {u"SOFTWARE"};
    mount.fileName = folder.Wide("SOFTWARE");
    std::wstring error;
    ASSERT_TRUE(hives.Load(mount, builder, error)) << c.what << ": " << ToUtf8(error);
    // A log matters only when the sequence numbers differ. A stale log beside a cleanly closed
    // hive and a cut-off hive without a log are both replaceable.
    EXPECT_EQ(hives.CheckReplaceable(error), c.reason == nullptr) << c.what;
    if (c.reason != nullptr) {
      EXPECT_NE(error.find(c.reason), std::wstring::npos) << c.what << ": " << ToUtf8(error);
    }
  }
}

}  // namespace
}  // namespace kelvara::platform

#endif
