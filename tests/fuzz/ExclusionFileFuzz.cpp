// The exclusion list file: Exclusion.dat is read into the list of
// patterns, which the scanner prepares and matches against a few
// locations; the list written back must read as the same patterns, and a
// file that is no text must be kept as it was.
#include <string>

#include "FuzzPlatform.h"
#include "config/ExclusionFile.h"
#include "config/MemIniFile.h"
#include "platform/Text.h"
#include "scanner/ExclusionList.h"

namespace {

using kelvara::fuzz::Require;

const wchar_t* const kLocations[] = {
    L"hkey_local_machine\\software\\classes\\clsid\\{00000000-0000-0000-0000-000000000000}\\inprocserver32",
    L"hkey_current_user\\software\\microsoft\\windows\\currentversion\\run\\updater",
    L"",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kelvara::test::ConfigTestPlatform platform;
  const std::wstring fileName = std::wstring(kelvara::fuzz::kDataFolder) + kelvara::kExclusionFileName;
  platform.files->PutText(fileName, std::string(reinterpret_cast<const char*>(data), size));
  kelvara::TConfig config;
  config.DataPath = kelvara::fuzz::kDataFolder;
  kelvara::ReadExclusionFile(config);
  const std::vector<std::wstring> patterns = config.ExList;

  kelvara::TExclusionList list;
  list.Assign(patterns);
  for (const wchar_t* location : kLocations) (void)list.Matches(location);

  kelvara::platform::HostFileError error;
  const std::string before = platform.files->Bytes(fileName);
  if (!kelvara::TMemIniFile::Load(fileName).LoadError().empty()) {
    // A file that is no text is never replaced: its unreadable part may be
    // the user's exclusions.
    Require(!kelvara::WriteExclusionFile(config, error), "a list that is no text is not replaced");
    Require(platform.files->Bytes(fileName) == before, "a list that is no text is kept as it was");
    return 0;
  }
  Require(kelvara::WriteExclusionFile(config, error), "a list that was read is written");
  config.ExList.clear();
  kelvara::ReadExclusionFile(config);
  std::vector<std::wstring> expected;
  for (const std::wstring& pattern : patterns) {
    if (!pattern.empty()) expected.push_back(pattern);
  }
  Require(config.ExList == expected, "a written list reads back as the same patterns");
  return 0;
}
