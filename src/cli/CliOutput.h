// What kelvara-cli prints: findings as a table grouped by category or as
// JSON Lines, and the summaries of scan and clean.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/uDefines.h"

namespace kelvara::cli {

// Writes UTF-8 text to a stream.
void Print(std::FILE* stream, const std::wstring& text);

void PrintFindingsJson(const std::vector<const TResultData*>& findings);
void PrintFindingsTable(const std::vector<const TResultData*>& findings);
// `status`: how the scan ended, "finished", "aborted" (stopped) or
// "out-of-memory" (a category's findings are lost).
void PrintScanSummaryJson(std::size_t findings, std::size_t safe, std::string_view status);

// A pattern as a message names it: quoted, and a long one cut short with
// its length.
std::wstring ShownPattern(const std::wstring& pattern);

// One scan and clean of a clean command.
struct CleanRound {
  int findings = 0;  // what the scan found
  int selected = 0;  // of them, what the selection took
  int total = 0;
  int safe = 0;
  int unsafe = 0;
  int failed = 0;
  std::wstring backup;  // full path of the backup, empty when none was written
  std::vector<std::wstring> failures;
};

// The counts of every round together; `backup` is the first round's.
struct CleanSummary {
  int total = 0;
  int safe = 0;
  int unsafe = 0;
  int failed = 0;
  std::wstring backup;
  std::vector<std::wstring> failures;
  std::vector<CleanRound> rounds;
  void Add(const CleanRound& round);
};
// The failure objects and one clean object with a "rounds" array; with
// `untilStable` also whether the last scan selected nothing ("stable").
void PrintCleanJson(const CleanSummary& summary, bool untilStable, bool stable);
void PrintCleanTable(const CleanRound& round);

}  // namespace kelvara::cli
