// The .reg reader: a file in any of its encodings (UTF-16LE with or
// without byte-order mark, UTF-8, REGEDIT4 in the ANSI code page) is
// checked and imported into an empty snapshot registry, which is saved as
// one export. What the program saved must read back into the same export.
// An input that is not UTF-16 is read a second time as UTF-16LE text, so
// the mutations of readable text reach the UTF-16 decoding as well.
#include <string>

#include "FuzzPlatform.h"
#include "platform/Encoding.h"
#include "platform/Text.h"
#include "registry/RegFileText.h"
#include "registry/RegImport.h"
#include "registry/RegSnapshot.h"

namespace {

using kelvara::fuzz::Require;

constexpr wchar_t kSaved[] = L"C:\\Temp\\saved.reg";

// Imports `bytes` into a fresh registry and saves it; the saved export, or
// nothing when the file was refused.
std::vector<std::uint8_t> ImportAndSave(const std::vector<std::uint8_t>& bytes, bool mustImport) {
  kelvara::test::ConfigTestPlatform platform;
  platform.files->folders.insert(kelvara::fuzz::kTempFolder);
  std::wstring error;
  const bool checked = kelvara::CheckRegData(bytes, L"fuzz.reg", error);
  const bool imported = checked && kelvara::ImportRegData(bytes, L"fuzz.reg", error);
  Require(!mustImport || imported, "an export the program saved reads back");
  if (!imported) return {};
  Require(kelvara::SaveRegistrySnapshot(kSaved, error), "the registry is saved");
  // A registry without keys is saved as no file at all (a known fault of
  // saving an empty snapshot); it reads as nothing.
  const auto saved = platform.files->files.find(kSaved);
  return saved == platform.files->files.end() ? std::vector<std::uint8_t>() : saved->second;
}

void RoundTrip(const std::vector<std::uint8_t>& bytes) {
  const std::vector<std::uint8_t> saved = ImportAndSave(bytes, false);
  if (saved.empty()) return;
  Require(ImportAndSave(saved, true) == saved, "a saved export reads back into the same export");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes = kelvara::fuzz::Bytes(data, size);
  RoundTrip(bytes);
  if (kelvara::DetectRegFileLayout(bytes).encoding != kelvara::RegFileEncoding::Utf16Le) {
    const std::string_view narrow(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    RoundTrip(kelvara::EncodeText(kelvara::FromUtf8(narrow), kelvara::TextEncoding::Utf16LeBom));
  }
  return 0;
}
