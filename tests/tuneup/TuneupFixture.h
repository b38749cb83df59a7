// A machine for the tune-up tests: the snapshot platform with a chosen
// Windows version and memory size, the built-in catalogue, a data folder,
// and a dump of every key the catalogue touches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/MemIniFile.h"
#include "support/ScanFixture.h"
#include "tuneup/OptUtility.h"

namespace kelvara::test {

struct TuneupMachine {
  unsigned major = 6;
  unsigned minor = 1;
  std::uint64_t memoryMiB = 8192;
};

class TuneupFixture {
 public:
  explicit TuneupFixture(TuneupMachine machine = {});
  ~TuneupFixture();
  // Applies registry sections (a .reg text without its header line).
  void Load(const std::wstring& sections);
  [[nodiscard]] std::wstring DataPath() const;
  [[nodiscard]] const TMemIniFile& Catalogue() const { return catalogue_; }
  [[nodiscard]] ScanFixture& Machine() { return *machine_; }
  // A new engine over the built-in catalogue.
  [[nodiscard]] std::unique_ptr<TOptSettingsHelper> Engine(bool ssdPresent) const;
  // HKLM\SOFTWARE, HKLM\SYSTEM and the user's hive, one line per key and
  // per value with its type and bytes, sorted.
  [[nodiscard]] static std::vector<std::wstring> DumpRegistry();

 private:
  std::unique_ptr<ScanFixture> machine_;
  TMemIniFile catalogue_;
};

// The TranNames of the engine's items, in order.
std::vector<std::wstring> ItemNames(TOptSettingsHelper& engine);
// The item named `tranName`; fails the test when there is none.
TOptItem& ItemNamed(TOptSettingsHelper& engine, const std::wstring& tranName);

}  // namespace kelvara::test
