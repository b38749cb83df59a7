/*
 * Wraps a source's hive files around a command that changes the registry: they are checked before
 * the command and written back after it, with any error printed to standard error. A source
 * without hives passes both steps unchanged.
 */
#include "cli/HiveWriteBack.h"

#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliOutput.h"

namespace kelvara::cli {

bool CheckHivesReplaceable(const RegistrySource& source, const std::wstring& nothingDone) {
  std::wstring error;
  if (!source.hives || source.hives->CheckReplaceable(error)) return true;
  Print(stderr, L"kelvara-cli: " + error + L"; " + nothingDone + L"\n");
  return false;
}

int WriteHivesBack(const RegistrySource& source, bool quiet) {
  if (!source.hives) return kExitDone;
  std::vector<std::wstring> written;
  std::wstring error;
  const bool ok = source.hives->WriteBack(written, error);
  if (!quiet) {
    for (const std::wstring& file : written) Print(stdout, L"Hive written: " + file + L"\n");
  }
  // The written list is printed before ok is tested, so hives written before a failure still show.
  if (ok) return kExitDone;
  Print(stderr, L"kelvara-cli: " + error + L"\n");
  return kExitBadInput;
}

}  // namespace kelvara::cli
