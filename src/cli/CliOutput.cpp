/*
 * Turns scan findings and clean results into standard output, either as one JSON object per line
 * or as readable text. The table groups findings by their ScanSection in an ordered map, so
 * categories come out in ascending enum order. Clean results are added round by round into a
 * CleanSummary through Add. PrintCleanJson then writes the failures first, followed by one clean
 * object that nests every round. Wide text for the table goes through Print, which converts it to
 * UTF-8.
 */
#include "cli/CliOutput.h"

#include <map>

#include "cli/JsonText.h"
#include "platform/Text.h"
#include "registry/RegPaths.h"
#include "scanner/ScanCategories.h"

namespace kelvara::cli {
namespace {

// Gives the JSON name of a removal type. rfNode, and any value outside the enum, leave the switch
// and give "node".
const wchar_t* RemoveName(TRegFixType type) {
  switch (type) {
    case rfValue:
      return L"value";
    case rfKey:
      return L"key";
    case rfNode:
      break;
  }
  return L"node";
}

// Gives the category's typeKey as a JSON string. A type with no category info gives an empty JSON
// string instead of failing.
std::string CategoryKey(TScanType type) {
  const TScanCategoryInfo* info = ScanCategoryInfo(type);
  return JsonString(info != nullptr ? info->typeKey : L"");
}

// Writes a line that is already UTF-8, then a newline, to standard output. The JSON printers build
// narrow strings, so they do not need Print's conversion.
void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

void Print(std::FILE* stream, const std::wstring& text) { std::fputs(ToUtf8(text).c_str(), stream); }

// Prints one JSON object per finding, with keys in a fixed order. "safe" is a bare JSON boolean
// taken from SafeToFix, and every text field goes through JsonString for quoting and escaping.
void PrintFindingsJson(const std::vector<const TResultData*>& findings) {
  for (const TResultData* f : findings) {
    const TRegData& r = f->RegData;
    PrintLine("{\"type\":\"finding\",\"category\":" + CategoryKey(f->ScanSection) +
              ",\"root\":" + JsonString(RootKeyToName(r.root)) + ",\"key\":" + JsonString(r.key) +
              ",\"value\":" + JsonString(r.value) + ",\"data\":" + JsonString(r.Data) +
              ",\"remove\":" + JsonString(RemoveName(r.RemoveType)) + ",\"safe\":" + (f->SafeToFix ? "true" : "false") +
              ",\"message\":" + JsonString(f->ErrorMsg) + ",\"user\":" + JsonString(f->User) + "}");
  }
}

void PrintFindingsTable(const std::vector<const TResultData*>& findings) {
  // Keyed by the category's int value, so std::map sorts the groups in enum order while each group
  // keeps its findings in input order.
  std::map<int, std::vector<const TResultData*>> byCategory;
  for (const TResultData* f : findings) byCategory[static_cast<int>(f->ScanSection)].push_back(f);
  // Counts SafeToFix findings across all groups for the closing totals line.
  std::size_t safe = 0;
  for (const auto& [category, list] : byCategory) {
    Print(stdout, GetScanTypeName(static_cast<TScanType>(category)) + L" (" + std::to_wstring(list.size()) + L")\n");
    for (const TResultData* f : list) {
      const TRegData& r = f->RegData;
      std::wstring location = RootKeyToName(r.root) + L"\\" + r.key;
      // The value name is added only when it is set, so a key-level finding reads as ROOT\key
      // alone.
      if (!r.value.empty()) location += L" -> \"" + r.value + L"\"";
      // Both markers are nine characters wide, so the locations line up.
      Print(stdout, std::wstring(L"  ") + (f->SafeToFix ? L"[safe]   " : L"[unsafe] ") + location + L"\n");
      Print(stdout, L"           " + f->ErrorMsg + (f->User.empty() ? L"" : L" (" + f->User + L")") + L"\n");
      if (f->SafeToFix) ++safe;
    }
  }
  // The unsafe count is the total minus the safe count. For example, 7 findings with 5 safe print
  // "Findings: 7 (5 safe, 2 unsafe)".
  Print(stdout, L"Findings: " + std::to_wstring(findings.size()) + L" (" + std::to_wstring(safe) + L" safe, " +
                    std::to_wstring(findings.size() - safe) + L" unsafe)\n");
}

// Unsafe is findings minus safe, an unsigned subtraction, so safe must not exceed findings. status
// is pasted in without escaping, so it must be text that needs no JSON escaping.
void PrintScanSummaryJson(std::size_t findings, std::size_t safe, std::string_view status) {
  PrintLine("{\"type\":\"summary\",\"findings\":" + std::to_string(findings) + ",\"safe\":" + std::to_string(safe) +
            ",\"unsafe\":" + std::to_string(findings - safe) + ",\"status\":\"" + std::string(status) + "\"}");
}

// A pattern of up to 60 characters comes back quoted whole. A longer one keeps its first 60
// characters, then "..." and its length; a 75-character pattern ends with "(75 characters)".
std::wstring ShownPattern(const std::wstring& pattern) {
  constexpr std::size_t kShown = 60;
  if (pattern.size() <= kShown) return L"\"" + pattern + L"\"";
  return L"\"" + pattern.substr(0, kShown) + L"...\" (" + std::to_wstring(pattern.size()) + L" characters)";
}

// Sums the counts and keeps the first non-empty backup path, so a round that wrote no backup does
// not hide a later round's. Failures and rounds are appended in order.
void CleanSummary::Add(const CleanRound& round) {
  total += round.total;
  safe += round.safe;
  unsafe += round.unsafe;
  failed += round.failed;
  if (backup.empty()) backup = round.backup;
  failures.insert(failures.end(), round.failures.begin(), round.failures.end());
  rounds.push_back(round);
}

void PrintCleanJson(const CleanSummary& s, bool untilStable, bool stable) {
  // Each failure gets its own line before the clean object, so a JSON Lines reader meets the
  // failures first.
  for (const auto& failure : s.failures) PrintLine("{\"type\":\"failure\",\"location\":" + JsonString(failure) + "}");
  // The rounds array is built as text, with a comma before every entry except the first.
  std::string rounds;
  for (const CleanRound& r : s.rounds) {
    if (!rounds.empty()) rounds += ",";
    rounds += "{\"findings\":" + std::to_string(r.findings) + ",\"selected\":" + std::to_string(r.selected) +
              ",\"total\":" + std::to_string(r.total) + ",\"safe\":" + std::to_string(r.safe) +
              ",\"unsafe\":" + std::to_string(r.unsafe) + ",\"failed\":" + std::to_string(r.failed) +
              ",\"backup\":" + JsonString(r.backup) + "}";
  }
  // The "stable" key appears only with untilStable, as true or false. Without untilStable the
  // object has no such key.
  PrintLine("{\"type\":\"clean\",\"total\":" + std::to_string(s.total) + ",\"safe\":" + std::to_string(s.safe) +
            ",\"unsafe\":" + std::to_string(s.unsafe) + ",\"failed\":" + std::to_string(s.failed) +
            ",\"backup\":" + JsonString(s.backup) +
            (untilStable ? (stable ? ",\"stable\":true" : ",\"stable\":false") : "") + ",\"rounds\":[" + rounds + "]}");
}

// Lists each failure location first, then counts removed entries as total minus failed. For
// example, total 10 with 2 failed prints "Cleaned: 8 of 10 entries".
void PrintCleanTable(const CleanRound& s) {
  for (const auto& failure : s.failures) Print(stdout, L"  not removed: " + failure + L"\n");
  Print(stdout, L"Cleaned: " + std::to_wstring(s.total - s.failed) + L" of " + std::to_wstring(s.total) +
                    L" entries (" + std::to_wstring(s.safe) + L" safe, " + std::to_wstring(s.unsafe) + L" unsafe, " +
                    std::to_wstring(s.failed) + L" failed)\n");
  // An empty backup path means none was written, and the output says so instead of printing an
  // empty path.
  Print(stdout, s.backup.empty() ? std::wstring(L"No backup written.\n") : L"Backup: " + s.backup + L"\n");
}

}  // namespace kelvara::cli
