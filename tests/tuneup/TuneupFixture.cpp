/*
 * Builds a snapshot machine with the requested Windows version and memory size, creates its data
 * folder and loads the built-in catalogue text. The process-wide ignore list is cleared both on
 * construction and on destruction, so entries from one test never reach the next. Each Engine call
 * makes a fresh TOptSettingsHelper over the same catalogue and data folder. Only the journal and
 * other files there carry state from one engine to the next. DumpRegistry joins four subtree dumps
 * in a fixed order, so two dumps compare equal only when every key and value matches.
 */
#include "TuneupFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "CleanFixture.h"
#include "platform/Platform.h"
#include "tuneup/OptCatalogueText.h"
#include "tuneup/OptIgnoreList.h"

namespace kelvara::test {

TuneupFixture::TuneupFixture(TuneupMachine machine) {
  machine_ = std::make_unique<ScanFixture>([&](platform::SnapshotSettings& settings) {
    settings.system.version = {2, machine.major, machine.minor, 1000, L""};
    // Shifting by 20 turns MiB into bytes: 768 becomes 805306368.
    settings.system.totalMemory = machine.memoryMiB << 20;
  });
  std::filesystem::create_directories(machine_->DataFolder());
  catalogue_.SetText(BuiltInOptCatalogue());
  OptIgnoreList().clear();
}

TuneupFixture::~TuneupFixture() { OptIgnoreList().clear(); }

void TuneupFixture::Load(const std::wstring& sections) {
  machine_->LoadReg(L"Windows Registry Editor Version 5.00\r\n" + sections);
}

// Appending an empty component leaves a trailing separator, so callers can add a file name
// directly.
std::wstring TuneupFixture::DataPath() const { return (machine_->DataFolder() / "").wstring(); }

std::unique_ptr<TOptSettingsHelper> TuneupFixture::Engine(bool ssdPresent) const {
  return std::make_unique<TOptSettingsHelper>(catalogue_, DataPath(), ssdPresent);
}

std::vector<std::wstring> TuneupFixture::DumpRegistry() {
  std::vector<std::wstring> out;
  for (const auto& [root, path] :
       {std::pair{platform::kHkeyLocalMachine, L"SOFTWARE"}, std::pair{platform::kHkeyLocalMachine, L"SYSTEM"},
        std::pair{platform::kHkeyCurrentUser, L"Control Panel"}, std::pair{platform::kHkeyCurrentUser, L"Software"}}) {
    const std::vector<std::wstring> part = DumpTree(root, path);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

std::vector<std::wstring> ItemNames(TOptSettingsHelper& engine) {
  std::vector<std::wstring> names;
  for (int i = 0; i < engine.Count(); ++i) names.push_back(engine.Items(i)->TranName);
  return names;
}

TOptItem& ItemNamed(TOptSettingsHelper& engine, const std::wstring& tranName) {
  for (int i = 0; i < engine.Count(); ++i) {
    if (engine.Items(i)->TranName == tranName) return *engine.Items(i);
  }
  ADD_FAILURE() << "no item " << std::string(tranName.begin(), tranName.end());
  // A shared static item lets the caller keep a reference after the failure has been recorded.
  static TOptItem none;
  return none;
}

}  // namespace kelvara::test
