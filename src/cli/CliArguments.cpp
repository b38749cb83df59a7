/*
 * Turns the argument list after the program name into one CliArguments and holds the usage text.
 * ParseArguments reads the first word as the command through ParseCommand, then walks the
 * remaining words once. Each option either sets a field or, through its value lambda, takes the
 * next word as its value, and small helpers check the values of --os, --max-rounds and --users.
 * After the walk, rules that span several options run in a fixed order and the first one broken
 * names the error. Any failure returns nullopt with `error` set, so no partly filled result
 * escapes.
 */
#include "cli/CliArguments.h"

#include "cli/CliOutput.h"
#include "platform/Text.h"
#include "scanner/ExclusionList.h"
#include "scanner/ScanCategories.h"

namespace kelvara::cli {
namespace {

// Matches the whole word, case-sensitively, against the table; "--help" and "-h" give the same
// Help command as "help". On no match `command` is left untouched and false is returned.
bool ParseCommand(const std::wstring& word, Command& command) {
  static const std::pair<const wchar_t*, Command> kCommands[] = {
      {L"scan", Command::Scan},
      {L"clean", Command::Clean},
      {L"restore", Command::Restore},
      {L"auto", Command::Auto},
      {L"categories", Command::Categories},
      {L"help", Command::Help},
      {L"--help", Command::Help},
      {L"-h", Command::Help},
      {L"--version", Command::Version},
      {L"backup", Command::Backup},
      {L"backups", Command::Backups},
      {L"restore-point", Command::RestorePoint},
      {L"tuneup", Command::Tuneup},
  };
  for (const auto& [name, value] : kCommands) {
    if (word == name) {
      command = value;
      return true;
    }
  }
  return false;
}

// Splits at every comma and trims each piece; pieces that are empty after trimming are dropped, so
// "a,,b," gives a and b, and an empty text gives an empty list.
std::vector<std::wstring> SplitList(const std::wstring& text) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(L',', start);
    const std::wstring part =
        Trim(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
    if (!part.empty()) parts.push_back(part);
    // The last piece is the text after the final comma, or the whole text when there is no comma.
    if (comma == std::wstring::npos) return parts;
    start = comma + 1;
  }
}

// Accepts one dot with one to three decimal digits on each side: "10.0" gives {10, 0}, while ".1",
// "6.", "1000.0" and "6.1.2" are rejected. The last fails because its second piece holds a dot.
// Three digits keep each part below 1000, and `os` is only assigned after both parts pass.
bool ParseOs(const std::wstring& text, std::pair<unsigned, unsigned>& os) {
  const std::size_t dot = text.find(L'.');
  if (dot == std::wstring::npos || dot == 0 || dot + 1 >= text.size()) return false;
  unsigned parts[2] = {0, 0};
  const std::wstring pieces[2] = {text.substr(0, dot), text.substr(dot + 1)};
  for (int i = 0; i < 2; ++i) {
    if (pieces[i].empty() || pieces[i].size() > 3) return false;
    for (wchar_t c : pieces[i]) {
      if (c < L'0' || c > L'9') return false;
      parts[i] = parts[i] * 10 + static_cast<unsigned>(c - L'0');
    }
  }
  os = {parts[0], parts[1]};
  return true;
}

// The most cleans one --until-stable run makes.
constexpr int kMostRounds = 100;

// Accepts one to three decimal digits, then checks the range 1 to kMostRounds: "5" gives 5, while
// "0", "101" and "1000" are rejected. The length limit keeps n below 1000, so it cannot overflow.
bool ParseRounds(const std::wstring& text, int& rounds) {
  if (text.empty() || text.size() > 3) return false;
  int n = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    n = n * 10 + (c - L'0');
  }
  if (n < 1 || n > kMostRounds) return false;
  rounds = n;
  return true;
}

}  // namespace

std::wstring UsageText() {
  return L"Usage:\n"
         L"  kelvara-cli scan [SOURCE] [--level safe|normal|deep] [--category KEY]... [--exclude PATTERN]...\n"
         L"                   [--users NAME,...|--all-users] [--json]\n"
         L"  kelvara-cli clean [SOURCE] [selection options] [--all] [--no-backup] [--backup-dir DIR]\n"
         L"                   [--out FILE.reg] [--fix-script FILE.reg] [--until-stable [--max-rounds N]] [--json]\n"
         L"  kelvara-cli restore [SOURCE] BACKUP.reg... [--out FILE.reg]\n"
         L"  kelvara-cli auto [SOURCE] [--all]\n"
         L"  kelvara-cli categories\n"
         L"  kelvara-cli --version\n"
         L"  kelvara-cli update-check [--url URL] [--build N] [--json]\n"
         L"  kelvara-cli news [--url URL] [--msgids ID,...] [--language FILE.ini] [--json]\n"
         L"  kelvara-cli backup [SOURCE] [--backup-dir DIR]      (restore FILE.rbk: a full restore)\n"
         L"  kelvara-cli backups [--backup-dir DIR] [--json]\n"
         L"  kelvara-cli restore-point create|list [--json]\n"
         L"  kelvara-cli tuneup [SOURCE] [--ssd yes|no] [--json]\n"
         L"  kelvara-cli tuneup apply [SOURCE] (--item NAME)...|--unoptimized [--ssd yes|no] [--out FILE.reg]\n"
         L"  kelvara-cli tuneup default [SOURCE] (--item NAME)...|--all [--ssd yes|no] [--out FILE.reg]\n"
         L"  kelvara-cli schedule create --type daily|weekly|monthly|idle|login [--day D] --time HH:MM\n"
         L"  kelvara-cli schedule status|delete      (Windows: the scheduled cleaning task)\n"
         L"  kelvara-cli portable ZIP [--program-dir DIR]   (the program folder packed as a portable copy)\n"
         L"Every command takes --data-dir DIR (Config.ini, Exclusion.dat, Backup\\, Errorlog.txt).\n"
         L"SOURCE: --registry FILE.reg (repeatable) [--drive LETTER=DIR]... [--user NAME] [--os MAJOR.MINOR]\n"
         L"        [--arch x64|x86] [--no-admin]; without --registry on Windows: the live registry.\n"
         L"        Linux: --windows DIR (a mounted Windows system volume's hives) and --hive ROOT=FILE\n"
         L"        (repeatable; ROOT HKLM\\SOFTWARE, HKLM\\SYSTEM, HKU\\<SID> or HKU\\<SID>_Classes) instead of "
         L"--registry.\n"
         L"Exit codes: 0 done, 1 done with removal failures, 2 usage error, 3 input unreadable or malformed.\n";
}

std::optional<CliArguments> ParseArguments(const std::vector<std::wstring>& args, std::wstring& error) {
  CliArguments out;
  // Records an explicit --max-rounds, because maxRounds has a default of 5 that cannot show
  // whether the option was given.
  bool maxRoundsGiven = false;
  if (args.empty()) {
    error = L"a command is needed";
    return std::nullopt;
  }
  if (!ParseCommand(args[0], out.command)) {
    error = L"unknown command \"" + args[0] + L"\"";
    return std::nullopt;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    // Stores the word after `a` in target and advances i past it, so the loop never reads the
    // value as an option; when no word follows, it sets the error and the caller returns nullopt.
    auto value = [&](std::wstring& target) {
      if (i + 1 >= args.size()) {
        error = a + L" needs a value";
        return false;
      }
      target = args[++i];
      return true;
    };
    std::wstring v;
    if (a == L"--registry") {
      if (!value(v)) return std::nullopt;
      // --registry repeats: each export is appended in the order given.
      out.registryFiles.push_back(v);
    } else if (a == L"--hive") {
      if (!value(v)) return std::nullopt;
      const std::size_t equals = v.find(L'=');
      if (equals == std::wstring::npos || equals == 0 || equals + 1 == v.size()) {
        error = L"--hive expects ROOT=FILE, not \"" + v + L"\"";
        return std::nullopt;
      }
      // Splits at the first '=', so the root cannot contain one but the file may;
      // "HKLM\SOFTWARE=sw" gives root HKLM\SOFTWARE and file sw, while "=x" and "x=" are rejected.
      out.hives.push_back({v.substr(0, equals), v.substr(equals + 1)});
    } else if (a == L"--windows") {
      if (!value(out.windowsDir)) return std::nullopt;
    } else if (a == L"--drive") {
      if (!value(v)) return std::nullopt;
      // Needs a letter A to Z in either case, then '=', then at least one character; "c=/mnt/c" is
      // stored as C with folder /mnt/c.
      if (v.size() < 3 || v[1] != L'=' || UpperChar(v[0]) < L'A' || UpperChar(v[0]) > L'Z') {
        error = L"--drive expects LETTER=DIR, not \"" + v + L"\"";
        return std::nullopt;
      }
      out.drives.push_back({UpperChar(v[0]), v.substr(2)});
    } else if (a == L"--user") {
      if (!value(out.user)) return std::nullopt;
    } else if (a == L"--os") {
      if (!value(v)) return std::nullopt;
      std::pair<unsigned, unsigned> os;
      if (!ParseOs(v, os)) {
        error = L"--os expects MAJOR.MINOR, not \"" + v + L"\"";
        return std::nullopt;
      }
      out.os = os;
    } else if (a == L"--arch") {
      if (!value(v)) return std::nullopt;
      if (v != L"x64" && v != L"x86") {
        error = L"--arch expects x64 or x86, not \"" + v + L"\"";
        return std::nullopt;
      }
      out.x64 = v == L"x64";
    } else if (a == L"--no-admin") {
      out.noAdmin = true;
    } else if (a == L"--level") {
      if (!value(v)) return std::nullopt;
      if (v == L"safe") {
        out.level = slSafe;
      } else if (v == L"normal") {
        out.level = slNormal;
      } else if (v == L"deep") {
        out.level = slDeep;
      } else {
        error = L"--level expects safe, normal or deep, not \"" + v + L"\"";
        return std::nullopt;
      }
    } else if (a == L"--category") {
      if (!value(v)) return std::nullopt;
      const TScanType type = ScanTypeFromKey(v);
      if (type == _None) {
        error = L"unknown category \"" + v + L"\" (see: kelvara-cli categories)";
        return std::nullopt;
      }
      out.categories.push_back(type);
    } else if (a == L"--exclude") {
      if (!value(v)) return std::nullopt;
      if (MatchesEveryLocation(v)) {
        error = L"--exclude " + ShownPattern(v) + L" matches every location and would hide every finding";
        return std::nullopt;
      }
      out.excludes.push_back(v);
    } else if (a == L"--users") {
      if (!value(v)) return std::nullopt;
      // A later --users replaces an earlier list instead of adding to it; single-valued options
      // such as --level, --os and --user likewise keep their last value.
      out.users = SplitList(v);
    } else if (a == L"--all-users") {
      out.allUsers = true;
    } else if (a == L"--all") {
      out.all = true;
    } else if (a == L"--no-backup") {
      out.noBackup = true;
    } else if (a == L"--backup-dir") {
      if (!value(out.backupDir)) return std::nullopt;
    } else if (a == L"--out") {
      if (!value(out.outFile)) return std::nullopt;
    } else if (a == L"--fix-script") {
      if (!value(out.fixScript)) return std::nullopt;
    } else if (a == L"--json") {
      out.json = true;
    } else if (a == L"--data-dir") {
      if (!value(out.dataDir)) return std::nullopt;
    } else if (a == L"--until-stable") {
      out.untilStable = true;
    } else if (a == L"--max-rounds") {
      if (!value(v)) return std::nullopt;
      if (!ParseRounds(v, out.maxRounds)) {
        error = L"--max-rounds expects a number from 1 to " + std::to_wstring(kMostRounds) + L", not \"" + v + L"\"";
        return std::nullopt;
      }
      maxRoundsGiven = true;
    } else if (out.command == Command::Restore && !a.starts_with(L"--")) {
      out.backupsToRestore.push_back(a);
    } else if (out.command == Command::RestorePoint && out.restorePointAction.empty() && !a.starts_with(L"--")) {
      out.restorePointAction = a;
    } else if (out.command == Command::Tuneup && i == 1 && (a == L"apply" || a == L"default")) {
      out.tuneupAction = a;
    } else if (out.command == Command::Tuneup && a == L"--item") {
      if (!value(v)) return std::nullopt;
      out.items.push_back(v);
    } else if (out.command == Command::Tuneup && a == L"--unoptimized") {
      out.unoptimized = true;
    } else if (out.command == Command::Tuneup && a == L"--ssd") {
      if (!value(v)) return std::nullopt;
      if (v != L"yes" && v != L"no") {
        error = L"--ssd expects yes or no, not \"" + v + L"\"";
        return std::nullopt;
      }
      out.ssd = v == L"yes";
    } else {
      error = L"unknown option \"" + a + L"\"";
      return std::nullopt;
    }
  }
  // These rules run only after every word is read, so options may appear in any order; only the
  // first rule broken is reported.
  if (!out.user.empty() && !out.ReadsSnapshot()) {
    error = L"--user \"" + out.user +
            L"\" chooses the running user of a snapshot and needs --registry, --hive or --windows";
    return std::nullopt;
  }
  // --hive and --windows may be combined with each other, but neither may be combined with
  // --registry.
  if (!out.registryFiles.empty() && (!out.hives.empty() || !out.windowsDir.empty())) {
    error = L"--registry reads exports, --hive and --windows hive files: use one kind";
    return std::nullopt;
  }
  if (!out.users.empty() && out.allUsers) {
    error = L"--users and --all-users exclude each other";
    return std::nullopt;
  }
  if (out.command == Command::Restore && out.backupsToRestore.empty()) {
    error = L"restore needs the backup file to import";
    return std::nullopt;
  }
  if (out.command == Command::RestorePoint && out.restorePointAction != L"create" &&
      out.restorePointAction != L"list") {
    error = L"restore-point needs create or list";
    return std::nullopt;
  }
  if (out.command == Command::Tuneup) {
    const bool apply = out.tuneupAction == L"apply";
    const bool restore = out.tuneupAction == L"default";
    const bool named = !out.items.empty();
    // Requires exactly one of --item and --unoptimized: giving both, or neither, makes named equal
    // unoptimized and fails. The default action below checks --item against --all in the same way.
    if (apply && named == out.unoptimized) {
      error = L"tuneup apply needs either --item NAME or --unoptimized";
      return std::nullopt;
    }
    if (restore && named == out.all) {
      error = L"tuneup default needs either --item NAME or --all";
      return std::nullopt;
    }
    // Plain tuneup, without apply or default, takes none of the options that choose items.
    if (!apply && !restore && (named || out.unoptimized || out.all)) {
      error = L"--item, --unoptimized and --all choose the items of tuneup apply or default";
      return std::nullopt;
    }
    if (apply && out.all) {
      error = L"tuneup apply takes --unoptimized, not --all";
      return std::nullopt;
    }
    if (restore && out.unoptimized) {
      error = L"tuneup default takes --all, not --unoptimized";
      return std::nullopt;
    }
  }
  const bool cleans = out.command == Command::Clean;
  const bool listsBackups = out.command == Command::Backup || out.command == Command::Backups;
  // --backup-dir is also allowed for backup and backups, which read the backup folder; the other
  // options here belong only to clean.
  if (!cleans && (out.noBackup || (!out.backupDir.empty() && !listsBackups) || !out.fixScript.empty())) {
    error = L"--no-backup, --backup-dir and --fix-script belong to clean";
    return std::nullopt;
  }
  if (!cleans && (out.untilStable || maxRoundsGiven)) {
    error = L"--until-stable and --max-rounds belong to clean";
    return std::nullopt;
  }
  if (maxRoundsGiven && !out.untilStable) {
    error = L"--max-rounds needs --until-stable";
    return std::nullopt;
  }
  const bool changesTuneup = out.command == Command::Tuneup && !out.tuneupAction.empty();
  // --out is accepted for clean, for restore and for tuneup with an action; tuneup without an
  // action rejects it, like every other command.
  if (!out.outFile.empty() && !cleans && out.command != Command::Restore && !changesTuneup) {
    error = L"--out belongs to clean, restore and tuneup apply or default";
    return std::nullopt;
  }
  return out;
}

}  // namespace kelvara::cli
