/*
 * Restores per-fix .reg backups, or passes a single full .rbk backup to FullRestoreCommand. Every
 * backup is read and checked, and the --out file and the hive files are tested, before anything is
 * imported, so bad input leaves the registry untouched. The imports then run newest first. After
 * them, a snapshot's hives are written back and, with --out, the snapshot is saved.
 */
#include "cli/RestoreCommand.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "cli/CliBackupCommands.h"
#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/HiveWriteBack.h"
#include "cli/OutputCheck.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegImport.h"
#include "registry/RegSnapshot.h"
#include "repair/BackupRestore.h"

namespace kelvara::cli {
namespace {

using Stamp = std::array<std::int64_t, 7>;

// The numbers of "Y-M-D h-m-s-ms" at the end of a backup's file name.
std::optional<Stamp> NameStamp(const std::wstring& path) {
  // The folder and the extension are stripped, then the text from the second-to-last space onward
  // is parsed. "PC-1 2019-5-3 14-7-9-45.reg" gives "2019-5-3 14-7-9-45", which splits at '-' and '
  // ' into seven numbers.
  const std::size_t folderEnd = path.find_last_of(L"\\/");
  std::wstring name = path.substr(folderEnd == std::wstring::npos ? 0 : folderEnd + 1);
  if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
  const std::size_t timeStart = name.rfind(L' ');
  if (timeStart == std::wstring::npos) return std::nullopt;
  const std::size_t dateStart = name.rfind(L' ', timeStart - 1);
  const std::wstring text = name.substr(dateStart == std::wstring::npos ? 0 : dateStart + 1);
  Stamp stamp{};
  std::size_t part = 0;
  bool digits = false;
  for (const wchar_t c : text) {
    if (c >= L'0' && c <= L'9') {
      stamp[part] = stamp[part] * 10 + (c - L'0');
      digits = true;
    } else if ((c == L'-' || c == L' ') && digits && part + 1 < stamp.size()) {
      ++part;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  // Exactly seven numbers are needed, the last one ending in a digit; "2019-5-3 14-7-9" has six
  // and is rejected.
  if (part + 1 != stamp.size() || !digits) return std::nullopt;
  return stamp;
}

}  // namespace

std::vector<std::wstring> NewestFirst(const std::vector<std::wstring>& backups) {
  std::vector<std::pair<Stamp, std::wstring>> dated;
  bool allNamed = true;
  for (const std::wstring& backup : backups) {
    const std::optional<Stamp> stamp = NameStamp(backup);
    allNamed = allNamed && stamp.has_value();
    dated.emplace_back(stamp.value_or(Stamp{}), backup);
  }
  // If any name lacks a stamp, every backup is keyed by its file's write time instead, so name
  // stamps and file times are never compared. A file whose info cannot be read keeps a zero key
  // and sorts after files with later times.
  if (!allNamed) {
    for (auto& [stamp, backup] : dated) {
      platform::HostFileInfo info;
      stamp = Stamp{};
      if (platform::HostFiles().GetFileInfo(backup, info)) stamp[0] = info.writeTimeUnix;
    }
  }
  // Comparing the arrays in descending order compares the year first, then the month, and so on;
  // stable_sort keeps equal stamps in the order given.
  std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::wstring> out;
  out.reserve(dated.size());
  for (auto& [stamp, backup] : dated) out.push_back(std::move(backup));
  return out;
}

int RestoreCommand(const CliArguments& args, const RegistrySource& source) {
  std::wstring error;
  // A full backup is a whole registry: it is restored on its own.
  const auto isFull = [](const std::wstring& backup) { return EndsWithText(backup, L".rbk"); };
  // A .rbk mixed with other backups is refused before any file is read.
  if (std::any_of(args.backupsToRestore.begin(), args.backupsToRestore.end(), isFull)) {
    if (args.backupsToRestore.size() == 1) return FullRestoreCommand(args.backupsToRestore.front(), args, source);
    Print(stderr, L"kelvara-cli: a full backup (.rbk) is restored alone; nothing was restored\n");
    return kExitUsage;
  }
  for (const std::wstring& backup : args.backupsToRestore) {
    std::vector<std::uint8_t> bytes;
    if (!ReadRegFileBytes(backup, bytes, error) || !CheckRegData(bytes, backup, error)) {
      Print(stderr, L"kelvara-cli: " + error + L"; nothing was restored\n");
      return kExitBadInput;
    }
  }
  // The --out file is checked only for a snapshot, which receives the snapshot after the restore.
  if (!args.outFile.empty() && source.snapshot && !CheckOutputFile(args.outFile, error)) {
    Print(stderr, L"kelvara-cli: " + error + L"; nothing was restored\n");
    return kExitBadInput;
  }
  if (!CheckHivesReplaceable(source, L"nothing was restored")) return kExitBadInput;
  for (const std::wstring& backup : NewestFirst(args.backupsToRestore)) {
    // The second argument is true only when the live registry is the source.
    const TBackupRestoreResult result = RestoreRegBackup(backup, !source.snapshot);
    if (!result.succeeded) {
      Print(stderr, L"kelvara-cli: " + result.error + L"\n");
      // A failed import stops the run at once; the backups imported before it stay restored.
      return kExitRemovalFailures;
    }
    Print(stdout, L"Restored " + backup + L"\n");
  }
  // The hive files are rewritten after all the imports, and the snapshot is saved after that.
  if (const int code = WriteHivesBack(source, false); code != kExitDone) return code;
  if (!args.outFile.empty() && source.snapshot && !SaveRegistrySnapshot(args.outFile, error)) {
    Print(stderr, L"kelvara-cli: " + error + L"\n");
    return kExitBadInput;
  }
  return kExitDone;
}

}  // namespace kelvara::cli
