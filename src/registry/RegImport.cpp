/*
 * Imports .reg data in two passes over the same bytes. ParseRegFile first runs with CheckOnly, a
 * sink that drops every operation, so a syntax error is reported with file and line before the
 * registry is touched. Only then does a second parse feed a RegistryApplier, whose Succeeded gives
 * the result. ImportRegFile reads the whole file first and then imports its bytes.
 */
#include "registry/RegImport.h"

#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/NefoRegistry.h"
#include "registry/RegFileParser.h"
#include "registry/RegFun.h"
#include "registry/RegPaths.h"
#include "registry/RegistryApplier.h"

namespace kelvara {

using platform::HKey;

namespace {

class CheckOnly final : public RegFileSink {
 public:
  void BeginKey(std::size_t, HKey, std::wstring_view) override {}
  void DeleteKey(std::size_t, HKey, std::wstring_view) override {}
  void SetValue(std::size_t, std::wstring_view, std::uint32_t, std::span<const std::uint8_t>) override {}
  void DeleteValue(std::size_t, std::wstring_view) override {}
};

}  // namespace

bool CheckRegData(std::span<const std::uint8_t> bytes, const std::wstring& sourceName, std::wstring& error) {
  CheckOnly sink;
  RegSyntaxError syntax;
  if (ParseRegFile(bytes, sink, syntax)) return true;
  error = AtLine(sourceName, syntax.line) + syntax.what;
  return false;
}

bool ImportRegData(std::span<const std::uint8_t> bytes, const std::wstring& sourceName, std::wstring& error) {
  if (!CheckRegData(bytes, sourceName, error)) return false;
  RegistryApplier applier(platform::Registry(), sourceName);
  RegSyntaxError syntax;
  // The bytes already passed the check, so this parse's result is not looked at; errors come from
  // the applier.
  ParseRegFile(bytes, applier, syntax);
  return applier.Succeeded(error);
}

bool ReadRegFileBytes(const std::wstring& fileName, std::vector<std::uint8_t>& bytes, std::wstring& error) {
  platform::HostFileError failure;
  if (platform::HostFiles().ReadFile(fileName, bytes, failure)) return true;
  // The file name goes in front only when the message lacks it.
  error = failure.message.find(fileName) != std::wstring::npos ? failure.message : fileName + L": " + failure.message;
  return false;
}

bool ImportRegFile(const std::wstring& fileName, std::wstring& error) {
  std::vector<std::uint8_t> bytes;
  return ReadRegFileBytes(fileName, bytes, error) && ImportRegData(bytes, fileName, error);
}

}  // namespace kelvara
