/*
 * Lists the machine's tune-up items, or applies or restores some of them, through one
 * TOptSettingsHelper built from the built-in catalogue, the data folder and the SSD setting. The
 * engine is scanned before anything reads its state. Change scans it again, so the closing status
 * line counts what is still unoptimized. A change runs in a fixed order: the hives are checked as
 * replaceable, the items are changed, the snapshot is saved for --out, and the hives are written
 * back last.
 */
#include "cli/TuneupCommand.h"

#include <cstdio>
#include <string>

#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/HiveWriteBack.h"
#include "cli/JsonText.h"
#include "cli/OutputCheck.h"
#include "cli/ScanSettings.h"
#include "config/LangLookup.h"
#include "config/MemIniFile.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegSnapshot.h"
#include "sysutil/WindowsVersions.h"
#include "tuneup/OptCatalogueText.h"
#include "tuneup/OptCategories.h"
#include "tuneup/OptIgnoreList.h"
#include "tuneup/OptStatusLine.h"
#include "tuneup/OptUtility.h"
#include "tuneup/uSSDDectect.h"

namespace kelvara::cli {
namespace {

std::wstring StatusText(const TOptItem& item) {
  return item.Optimized ? LangLookup(L"Message", L"Optimized", L"Optimized")
                        : LangLookup(L"Message", L"Unoptimized", L"Unoptimized");
}

std::string VersionText() {
  const platform::OsVersion& v = GetOsVersion();
  return std::to_string(v.major) + "." + std::to_string(v.minor);
}

// Builds the whole object in one string and writes it with a single fputs. firstRow and firstItem
// put a comma before every row and item but the first, so a category with no items gives
// "items":[].
void PrintListJson(TOptSettingsHelper& engine) {
  std::string out = "{\"os\":\"" + VersionText() + "\",\"ssd\":" + (engine.SSDPresent() ? "true" : "false") +
                    ",\"unoptimized\":" + std::to_string(engine.UnOptCount()) + ",\"categories\":[";
  bool firstRow = true;
  for (const TOptCategoryRow& row : GroupOptItems(engine)) {
    out += firstRow ? "" : ",";
    firstRow = false;
    out += "{\"key\":" + JsonString(OptCategoryKey(row.Category)) +
           ",\"text\":" + JsonString(OptCategoryText(row.Category)) + ",\"items\":[";
    bool firstItem = true;
    for (int index : row.Items) {
      // Row items are positions in the engine, looked up here each time.
      const TOptItem& item = *engine.Items(index);
      out += firstItem ? "" : ",";
      firstItem = false;
      out += "{\"name\":" + JsonString(item.TranName) + ",\"text\":" + JsonString(item.LongName) +
             ",\"optimized\":" + (item.Optimized ? "true" : "false") +
             ",\"checked\":" + (item.Checked ? "true" : "false") + "}";
    }
    out += "]}";
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
}

void PrintList(TOptSettingsHelper& engine) {
  for (const TOptCategoryRow& row : GroupOptItems(engine)) {
    Print(stdout, OptCategoryText(row.Category) + L"\n");
    for (int index : row.Items) {
      const TOptItem& item = *engine.Items(index);
      Print(stdout, L"  " + StatusText(item) + L"\t" + item.TranName + L"\t" + item.LongName + L"\n");
    }
  }
  Print(stdout, Trim(OptStatusLine(engine.UnOptCount()).Text()) + L"\n");
}

// The items --item names, or for --unoptimized every item not optimized;
// false naming the first name the machine does not offer.
bool ChosenItems(const CliArguments& args, TOptSettingsHelper& engine, std::vector<TOptItem*>& chosen,
                 std::wstring& error) {
  // --unoptimized wins over any --item names. It picks every item whose Optimized is false, in
  // engine order, and an empty pick still succeeds.
  if (args.unoptimized) {
    for (int i = 0; i < engine.Count(); ++i) {
      if (!engine.Items(i)->Optimized) chosen.push_back(engine.Items(i));
    }
    return true;
  }
  for (const std::wstring& name : args.items) {
    TOptItem* found = nullptr;
    // Names are compared with SameText, and the first matching item is taken.
    for (int i = 0; i < engine.Count() && found == nullptr; ++i) {
      if (SameText(engine.Items(i)->TranName, name)) found = engine.Items(i);
    }
    // One unknown name fails the whole call, so nothing is changed even when earlier names were
    // found.
    if (found == nullptr) {
      error = L"this machine offers no tune-up item \"" + name + L"\" (kelvara-cli tuneup lists them)";
      return false;
    }
    chosen.push_back(found);
  }
  return true;
}

int Change(const CliArguments& args, const TMemIniFile& catalogue, TOptSettingsHelper& engine) {
  // Any action but "default" applies the items.
  const bool restore = args.tuneupAction == L"default";
  bool failed = false;
  // --all is honoured only for default, where the catalogue restores every item in one call; with
  // apply it falls through to ChosenItems.
  if (restore && args.all) {
    failed = !engine.RestoreAllItems(catalogue);
    for (const std::wstring& error : engine.Errors()) Print(stderr, L"kelvara-cli: " + error + L"\n");
    if (!failed) Print(stdout, L"Every tune-up item is back to its Windows default.\n");
  } else {
    std::vector<TOptItem*> chosen;
    std::wstring error;
    if (!ChosenItems(args, engine, chosen, error)) {
      Print(stderr, L"kelvara-cli: " + error + L"\n");
      return kExitUsage;
    }
    for (TOptItem* item : chosen) {
      const bool ok = engine.Optimize(*item, restore);
      for (const std::wstring& e : engine.Errors()) Print(stderr, L"kelvara-cli: " + e + L"\n");
      // A failed item does not stop the rest. The result of each item is printed, and any failure
      // turns the exit code into kExitRemovalFailures.
      failed |= !ok;
      Print(stdout,
            std::wstring(ok ? (restore ? L"restored" : L"applied") : L"failed") + L"\t" + item->TranName + L"\n");
    }
  }
  engine.SearchUnOptimizedItems();
  Print(stdout, Trim(OptStatusLine(engine.UnOptCount()).Text()) + L"\n");
  return failed ? kExitRemovalFailures : kExitDone;
}

}  // namespace

int TuneupCommand(const CliArguments& args, const RegistrySource& source) {
  const std::wstring dataPath = DataFolder(args, source);
  platform::HostFileError folderError;
  // The folder must exist before the ignore list and the engine use it.
  if (!platform::HostFiles().CreateFolders(dataPath, folderError)) {
    Print(stderr, L"kelvara-cli: cannot create the data folder \"" + dataPath + L"\": " + folderError.message + L"\n");
    return kExitBadInput;
  }
  std::wstring error;
  // The output file is checked before any change, and only for a snapshot source, the one case
  // where it is written.
  if (!args.outFile.empty() && source.snapshot && !CheckOutputFile(args.outFile, error)) {
    Print(stderr, L"kelvara-cli: " + error + L"\n");
    return kExitUsage;
  }
  LoadOptIgnoreList(dataPath);
  TMemIniFile catalogue;
  catalogue.SetText(BuiltInOptCatalogue());
  // --ssd yes|no overrides the detected drive type.
  TOptSettingsHelper engine(catalogue, dataPath, args.ssd.value_or(IsSSDPresent()));
  engine.SearchUnOptimizedItems();
  if (args.tuneupAction.empty()) {
    if (args.json) {
      PrintListJson(engine);
    } else {
      PrintList(engine);
    }
    return kExitDone;
  }
  // Hive files take the changes whole at the end, so a hive that may not be
  // rewritten stops the command before anything is changed.
  if (!CheckHivesReplaceable(source, L"nothing was changed")) return kExitBadInput;
  const int code = Change(args, catalogue, engine);
  // A usage error returns before the snapshot and hives are touched; item failures still save and
  // write back what did change.
  if (code == kExitUsage) return code;
  if (!args.outFile.empty() && source.snapshot && !SaveRegistrySnapshot(args.outFile, error)) {
    Print(stderr, L"kelvara-cli: " + error + L"\n");
    return kExitBadInput;
  }
  // A failed write-back's code replaces the code of the change.
  if (const int written = WriteHivesBack(source, args.json); written != kExitDone) return written;
  return code;
}

}  // namespace kelvara::cli
