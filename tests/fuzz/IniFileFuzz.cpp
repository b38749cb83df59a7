// The INI reader (TMemIniFile), as the configuration file (ANSI unless
// marked) and as a language file (UTF-16LE unless marked): every key is
// read with every typed read, the object saved and loaded again, which
// must give the same sections and keys; then the interactive mode reads
// the input as its Config.ini.
#include <string>

#include "FuzzPlatform.h"
#include "config/ConfigFile.h"
#include "config/MemIniFile.h"

namespace {

using kelvara::TIniEntry;
using kelvara::TMemIniFile;
using kelvara::fuzz::Require;

constexpr wchar_t kConfigFile[] = L"C:\\Users\\User\\AppData\\Roaming\\Kelvara\\Config.ini";

bool SameEntries(const std::vector<TIniEntry>& a, const std::vector<TIniEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].value != b[i].value) return false;
  }
  return true;
}

void ReadEveryKey(const TMemIniFile& ini) {
  for (const std::wstring& section : ini.ReadSections()) {
    for (const std::wstring& key : ini.ReadSection(section)) {
      (void)ini.ReadString(section, key, L"");
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ReadFloat(section, key, 0);
      (void)ini.ReadFloatDate(section, key, 0);
      (void)ini.ReadDateText(section, key, 0);
      (void)ini.ReadColor(section, key, 0);
    }
  }
}

void LoadSaveLoad(const std::vector<std::uint8_t>& bytes, kelvara::TextEncoding defaultEncoding) {
  kelvara::test::ConfigTestPlatform platform;
  platform.files->PutText(kConfigFile, std::string(bytes.begin(), bytes.end()));
  TMemIniFile ini = TMemIniFile::Load(kConfigFile, defaultEncoding);
  ReadEveryKey(ini);
  kelvara::platform::HostFileError error;
  if (!ini.LoadError().empty()) {
    // A file that is no text is never replaced.
    Require(!ini.UpdateFile(error), "a file that is no text is not saved");
    Require(platform.files->Bytes(kConfigFile) == std::string(bytes.begin(), bytes.end()),
            "a file that is no text is kept as it was");
    return;
  }
  Require(ini.UpdateFile(error), "a loaded file is saved");
  const TMemIniFile again = TMemIniFile::Load(kConfigFile, defaultEncoding);
  const std::vector<std::wstring> sections = ini.ReadSections();
  Require(again.ReadSections() == sections, "a saved file has the sections it was loaded with");
  for (const std::wstring& section : sections) {
    Require(SameEntries(again.ReadSectionValues(section), ini.ReadSectionValues(section)),
            "a saved file has the keys it was loaded with");
  }
}

void ReadAsConfiguration(const std::vector<std::uint8_t>& bytes) {
  kelvara::test::ConfigTestPlatform platform;
  platform.files->PutText(kConfigFile, std::string(bytes.begin(), bytes.end()));
  kelvara::TConfig config;
  config.Path = kelvara::fuzz::kProgramFolder;
  config.DataPath = kelvara::fuzz::kDataFolder;
  config.ConfigFile = kConfigFile;
  kelvara::TWindowState window;
  window.Width = 850;
  window.Height = 580;
  kelvara::ReadConfigFile(config, window, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes = kelvara::fuzz::Bytes(data, size);
  LoadSaveLoad(bytes, kelvara::TextEncoding::Ansi);
  LoadSaveLoad(bytes, kelvara::TextEncoding::Utf16Le);
  ReadAsConfiguration(bytes);
  return 0;
}
