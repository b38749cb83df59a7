// Undo is exact for class registrations too: HKEY_CLASSES_ROOT merges the
// running user's classes with the machine's, and the backup of a clean
// through it names each key by the hive that holds it, so importing it
// puts every key back in its own hive and none into the other.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CleanFixture.h"
#include "platform/Text.h"
#include "registry/NefoRegistry.h"
#include "registry/RegFun.h"
#include "repair/BackupRestore.h"
#include "repair/RegCleaner.h"

namespace kelvara::test {
namespace {

using platform::kHkeyClassesRoot;
using platform::kHkeyCurrentUser;
using platform::kHkeyLocalMachine;

constexpr wchar_t kUserClasses[] = L"Software\\Classes\\";
constexpr wchar_t kMachineClasses[] = L"SOFTWARE\\Classes\\";

// One class registration as a hive holds it; "{name}" stands for the
// class name, "{hive}" for the hive's own word, so that the two differ.
constexpr wchar_t kClass[] =
    LR"(
[ROOT{name}]
@="{hive} class"
"{hive}Only"="x"
[ROOT{name}\shell\open\command]
@="C:\\Gone\\{hive}.exe \"%1\""
"Kept"="{hive} kept"
[ROOT{name}\Empty{hive}]
[ROOT{name}\Empty]
[ROOT{name}.ext]
)";

// Keys of the real registry that a case plants, removed whatever happens.
class RemovedAtEnd {
 public:
  explicit RemovedAtEnd(std::vector<std::pair<platform::HKey, std::wstring>> keys) : keys_(std::move(keys)) {}
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
  ~RemovedAtEnd() {
    for (const auto& [root, key] : keys_) {
      TNefoRegistry reg;
      reg.SetRootKey(root);
      reg.DeleteKey(key);
    }
  }

 private:
  std::vector<std::pair<platform::HKey, std::wstring>> keys_;
};

struct ClassesCase {
  const char* name;
  bool inUser;
  bool inMachine;
  TestRegistry registry;
  bool useRegistryEditor;
};

class ClassesUndoIsExact : public ::testing::TestWithParam<ClassesCase> {};

TEST_P(ClassesUndoIsExact, EachKeyComesBackInItsOwnHive) {
  const ClassesCase& c = GetParam();
  CleanFixture fixture(c.registry);
  // The scratch key's own name serves as the class name, unique per run.
  const std::wstring name = fixture.Scratch().substr(fixture.Scratch().rfind(L'\\') + 1);
  const auto hive = [&](const wchar_t* root, const wchar_t* word) {
    return ReplaceAll(ReplaceAll(ReplaceAll(kClass, L"ROOT", root), L"{name}", name), L"{hive}", word);
  };
  std::wstring body;
  if (c.inUser) body += hive(L"HKEY_CURRENT_USER\\Software\\Classes\\", L"User");
  if (c.inMachine) body += hive(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\", L"Machine");
  fixture.Load(body);
  const std::wstring userKey = kUserClasses + name;
  const std::wstring machineKey = kMachineClasses + name;
  const RemovedAtEnd cleanup({{kHkeyCurrentUser, userKey},
                              {kHkeyCurrentUser, userKey + L".ext"},
                              {kHkeyLocalMachine, machineKey},
                              {kHkeyLocalMachine, machineKey + L".ext"}});
  const auto dump = [&] {
    std::vector<std::wstring> lines = DumpTree(kHkeyCurrentUser, userKey);
    const std::vector<std::wstring> more = DumpTree(kHkeyCurrentUser, userKey + L".ext");
    lines.insert(lines.end(), more.begin(), more.end());
    for (const std::wstring& key : {machineKey, machineKey + L".ext"}) {
      const std::vector<std::wstring> machine = DumpTree(kHkeyLocalMachine, key);
      lines.insert(lines.end(), machine.begin(), machine.end());
    }
    return lines;
  };
  const std::vector<std::wstring> before = dump();
  ASSERT_FALSE(before.empty()) << "the fixture was not applied";
  // Wine's registry shows only the machine's classes through the merged
  // view, so there the user's are neither found nor removed.
  const bool visible = RegKeyExistsEx(kHkeyClassesRoot, name);

  std::vector<TResultData> findings{
      Finding(name + L"\\shell\\open\\command", L"", rfValue),
      Finding(name + L"\\Empty", L"", rfKey),
      Finding(name + L".ext", L"", rfKey),
  };
  for (TResultData& finding : findings) finding.RegData.root = kHkeyClassesRoot;
  TRegCleaner cleaner;
  cleaner.SetEntriesList(Pointers(findings));
  cleaner.SetCreateData(true);
  cleaner.SetAppPath(fixture.Folder().wstring());
  cleaner.SetBackupPath((fixture.Folder() / "Backup").wstring());
  cleaner.Execute();
  ASSERT_TRUE(cleaner.BackupError().empty()) << ToUtf8(cleaner.BackupError());
  EXPECT_EQ(cleaner.DelInfo().FailRemove, 0);
  if (visible) {
    EXPECT_NE(dump(), before) << "the clean removed nothing";
  }

  const std::wstring backup = (fixture.Folder() / "Backup" / (cleaner.BackupFile() + L".reg")).wstring();
  const std::vector<std::wstring> lines = Lines(ReadText(backup));
  std::vector<std::wstring> sections;
  for (const std::wstring& line : lines) {
    if (line.starts_with(L"[")) sections.push_back(line);
  }
  ASSERT_FALSE(sections.empty());
  for (const std::wstring& section : sections) {
    const bool user = section.starts_with(L"[HKEY_CURRENT_USER\\Software\\Classes\\" + name);
    const bool machine = section.starts_with(L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\" + name);
    EXPECT_TRUE((user && c.inUser) || (machine && c.inMachine)) << ToUtf8(section);
  }

  const TBackupRestoreResult restored = RestoreRegBackup(backup, c.useRegistryEditor);
  ASSERT_TRUE(restored.succeeded) << ToUtf8(restored.error);
  EXPECT_EQ(dump(), before);
}

// The snapshot imports with the program's own reader; the real registry
// (Wine's under test) with the registry editor.
const std::vector<ClassesCase> kClassesCases{
    {"SnapshotUserOnly", true, false, TestRegistry::Snapshot, false},
    {"SnapshotMachineOnly", false, true, TestRegistry::Snapshot, false},
    {"SnapshotBoth", true, true, TestRegistry::Snapshot, false},
#ifdef _WIN32
    {"RealUserOnly", true, false, TestRegistry::Real, true},
    {"RealMachineOnly", false, true, TestRegistry::Real, true},
    {"RealBoth", true, true, TestRegistry::Real, true},
#endif
};

INSTANTIATE_TEST_SUITE_P(Hives, ClassesUndoIsExact, ::testing::ValuesIn(kClassesCases),
                         [](const ::testing::TestParamInfo<ClassesCase>& param) { return param.param.name; });

}  // namespace
}  // namespace kelvara::test
