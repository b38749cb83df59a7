// cleanpage_bench --machine DIR [--plant N] [--level safe|deep] [--rounds N]
//
// Measures the registry cleaner page on a synthetic machine written by
// registry_gen, with N further findings planted beside it (default 48,000:
// two thirds shared DLLs that no longer exist, a third startup entries of
// the running user naming missing programs), so that a machine of a
// realistic size gives some 50,000 findings: the scan of all twenty categories with the page as the
// engine's owner (a view that draws nothing), against the same scan with
// kelvara-cli's finding collector; the page's scan through the window
// thread's queue with the engine on its worker; then, on the page's
// results, Select All, Select None and Recommended, the ignore of one
// finding, the export of every finding (each the best of N rounds, with
// its processor time beside it, since the machine may be shared), and the
// end of a clean that removes every finding.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "cli/ScanSettings.h"
#include "config/ConfigObject.h"
#include "config/DataFolders.h"
#include "config/MemIniFile.h"
#include "measure/ScanRun.h"
#include "measure/Stopwatch.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/snapshot/SnapshotPlatform.h"
#include "repair/RegCleanerExport.h"
#include "scanner/ScanCategories.h"
#include "shell/EngineEvents.h"
#include "shell/uRegistryClean.h"
#include "synthetic/SyntheticMachine.h"

namespace {

using namespace kelvara;
using bench::Stopwatch;

// A view that draws nothing and answers the export dialog.
class QuietView final : public TRegCleanView {
 public:
  void ShowStartPanel() override {}
  void ShowWorkPanel() override {}
  void SetAdvice(const std::wstring&, const std::wstring&, TColor, TStatusIcon) override {}
  void SetStatus(const std::wstring&, TColor, TStatusIcon) override {}
  void SetStatusVisible(bool) override {}
  void SetInfo(const std::wstring&) override {}
  void SetInfoVisible(bool) override {}
  void SetProgress(std::int32_t, std::int32_t) override {}
  void SetProgressVisible(bool) override {}
  void SetControlText(TRegCleanControl, const std::wstring&) override {}
  void SetControlState(TRegCleanControl, bool, bool) override {}
  void SetTimer(TPageTimer, bool) override {}
  void RowsChanged() override {}
  void SetTreeCheckable(bool) override {}
  void SetBusy(bool) override {}
  void ProcessMessages() override {}
  std::optional<std::wstring> AskExportFile(const std::wstring&) override { return exportFile; }
  bool AskYesNo(const std::wstring&) override { return false; }
  void ShowMessage(TMessageKind, const std::wstring& text) override {
    std::fprintf(stderr, "cleanpage_bench: %s\n", ToUtf8(text).c_str());
  }
  bool RunCustomScan(std::vector<TEntry>&) override { return false; }
  void RequestClose() override {}

  std::wstring exportFile;
};

void Line(const std::string& text) {
  std::fprintf(stdout, "%s\n", text.c_str());
  std::fflush(stdout);
}

std::string Ms(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f ms", seconds * 1000);
  return buffer;
}

std::string Sec(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f s", seconds);
  return buffer;
}

int Usage() {
  std::fprintf(stderr, "usage: cleanpage_bench --machine DIR [--plant N] [--level safe|deep] [--rounds N]\n");
  return 2;
}

// The planted findings as a registry export of their own.
bool WritePlanted(const std::string& fileName, const std::wstring& userSid, std::size_t count) {
  std::ofstream out(fileName, std::ios::binary);
  out << "Windows Registry Editor Version 5.00\r\n\r\n"
      << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls]\r\n";
  const std::size_t dlls = count * 2 / 3;
  for (std::size_t i = 0; i < dlls; ++i) {
    out << "\"C:\\Program Files\\Gone Vendor " << i % 97 << "\\lib" << i << ".dll\"=dword:00000001\r\n";
  }
  out << "\r\n[HKEY_USERS\\" << ToUtf8(userSid) << "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n";
  for (std::size_t i = dlls; i < count; ++i) {
    out << "\"Gone Tool " << i << "\"=\"\\\"C:\\\\Program Files\\\\Gone Tool " << i
        << "\\\\tool.exe\\\" /startup\"\r\n";
  }
  return static_cast<bool>(out);
}

// The page's configuration record, as the main window fills it, on the
// bench's data folder; every category selected in its Config.ini.
TConfig PageConfig(const std::wstring& dataPath, bool threaded) {
  TConfig config;
  config.Path = ProgramFolder();
  config.DataPath = dataPath;
  config.ConfigFile = dataPath + L"Config.ini";
  config.BackupDir = dataPath + L"Backup" + platform::HostFiles().Separator();
  config.ThreadMode = threaded;
  config.AllUsers = true;
  return config;
}

void Scan(TFrmRegClean& page, TScanLevel level) {
  if (level == slDeep) {
    page.btnFullClick();
  } else {
    page.btnDefaultClick();
  }
}

// The page on the window thread: the engine runs on its worker and the
// notifications come through the queue, drained at each wake-up.
double ThreadedPageScan(const std::wstring& dataPath, TScanLevel level, std::size_t& findings) {
  QuietView view;
  TConfig config = PageConfig(dataPath, true);
  std::mutex lock;
  std::condition_variable woken;
  bool awake = false;
  TEngineEventQueue queue([&] {
    const std::lock_guard guard(lock);
    awake = true;
    woken.notify_all();
  });
  TFrmRegClean page(view, config, &queue);
  page.InitSettings();
  const Stopwatch watch;
  Scan(page, level);
  while (page.Busy() || IsEngineBusy() || page.LastHintType() != thScan) {
    {
      std::unique_lock guard(lock);
      woken.wait_for(guard, std::chrono::milliseconds(20), [&] { return awake; });
      awake = false;
    }
    queue.Deliver(page);
  }
  const double seconds = watch.Seconds();
  findings = page.Results().FindingCount();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::wstring machineFolder;
  TScanLevel level = slNormal;
  int rounds = 3;
  std::size_t plant = 48000;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--machine" && i + 1 < argc) {
      machineFolder = FromUtf8(argv[++i]);
    } else if (arg == "--level" && i + 1 < argc) {
      const std::string_view name = argv[++i];
      level = name == "safe" ? slSafe : name == "deep" ? slDeep : slNormal;
    } else if (arg == "--plant" && i + 1 < argc) {
      plant = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      return Usage();
    }
  }
  if (machineFolder.empty()) return Usage();
  // The page scans at the safe or the deep level; the collector then does too.
  if (level == slNormal) level = slDeep;

  const platform::SnapshotSettings settings;
  platform::Install(platform::MakeSnapshotPlatform(settings));
  bench::SyntheticMachine machine;
  std::wstring error;
  if (!bench::LoadSyntheticMachine(machineFolder, machine, error)) {
    std::fprintf(stderr, "cleanpage_bench: %s\n", ToUtf8(error).c_str());
    return 3;
  }
  cli::CliArguments args;
  args.command = cli::Command::Scan;
  args.registryFiles = {machine.registryFile};
  if (plant > 0) {
    const std::wstring planted =
        platform::HostFiles().TempFolder() + platform::HostFiles().Separator() + L"kelvara-cleanpage-planted.reg";
    if (!WritePlanted(ToUtf8(planted), machine.userSid, plant)) {
      std::fprintf(stderr, "cleanpage_bench: cannot write %s\n", ToUtf8(planted).c_str());
      return 3;
    }
    args.registryFiles.push_back(planted);
  }
  args.drives = {cli::DriveOption{L'C', machine.driveFolder}};
  args.user = machine.userName;
  args.allUsers = true;
  args.level = level;
  for (int i = 0; i < kScanTypeCount; ++i) args.categories.push_back(static_cast<TScanType>(i));
  const wchar_t sep = platform::HostFiles().Separator();
  args.dataDir = platform::HostFiles().TempFolder() + sep + L"kelvara-cleanpage-bench-" +
                 std::to_wstring(static_cast<long long>(std::time(nullptr))) + sep;
  cli::RegistrySource source;
  if (const int code = cli::InstallRegistrySource(args, source, error); code != 0) {
    std::fprintf(stderr, "cleanpage_bench: %s\n", ToUtf8(error).c_str());
    return code;
  }
  cli::LoadEnglish();
  const std::wstring dataPath = cli::DataFolder(args, source);
  platform::HostFileError folderError;
  if (!platform::HostFiles().CreateFolders(dataPath, folderError)) {
    std::fprintf(stderr, "cleanpage_bench: %s\n", ToUtf8(folderError.message).c_str());
    return 3;
  }
  {
    std::wstring types = L"[Type]\r\n";
    for (int i = 0; i < kScanTypeCount; ++i) {
      types += std::wstring(ScanCategoryInfo(static_cast<TScanType>(i))->typeKey) + L"=1\r\n";
    }
    std::ofstream(ToUtf8(dataPath + L"Config.ini"), std::ios::binary) << ToUtf8(types);
  }

  // Collector and page alternate, so both meet the same caches; the best
  // round of each counts.
  double collectorBest = 1e30;
  double pageBest = 1e30;
  std::size_t collectorFindings = 0;
  std::size_t pageFindings = 0;
  QuietView view;
  TConfig config = PageConfig(dataPath, false);
  std::unique_ptr<TFrmRegClean> page;
  for (int round = 0; round < rounds; ++round) {
    bench::ScanOutcome outcome;
    if (!bench::RunScan(args, source, outcome, error)) {
      std::fprintf(stderr, "cleanpage_bench: %s\n", ToUtf8(error).c_str());
      return 2;
    }
    collectorBest = std::min(collectorBest, outcome.seconds);
    collectorFindings = outcome.findings.size();
    outcome.findings.clear();
    ResetConfigObject();
    page = std::make_unique<TFrmRegClean>(view, config);
    page->InitSettings();
    const Stopwatch watch;
    Scan(*page, level);
    pageBest = std::min(pageBest, watch.Seconds());
    pageFindings = page->Results().FindingCount();
  }
  Line("scan with the command line's collector: " + Sec(collectorBest) + ", " + std::to_string(collectorFindings) +
       " findings");
  Line("scan with the page: " + Sec(pageBest) + ", " + std::to_string(pageFindings) + " findings, overhead " +
       std::to_string(static_cast<int>(std::lround((pageBest / collectorBest - 1) * 100))) + " %");
  std::size_t threadedFindings = 0;
  double threaded = 1e30;
  for (int round = 0; round < rounds; ++round) {
    ResetConfigObject();
    threaded = std::min(threaded, ThreadedPageScan(dataPath, level, threadedFindings));
  }
  Line("scan with the page behind the window thread's queue: " + Sec(threaded) + ", " +
       std::to_string(threadedFindings) + " findings");

  // Each action runs `times` times (after `prepare`, which is not timed);
  // the best wall-clock time counts, with the processor time of that run
  // beside it (the machine may be shared).
  const auto timed = [](const std::string& what, int times, const auto& prepare, const auto& action) {
    double bestWall = 1e30;
    double bestCpu = 0;
    for (int i = 0; i < times; ++i) {
      prepare(i);
      const std::clock_t cpuStart = std::clock();
      const Stopwatch watch;
      action();
      const double wall = watch.Seconds();
      if (wall < bestWall) {
        bestWall = wall;
        bestCpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
      }
    }
    Line(what + ": " + Ms(bestWall) + " (processor " + Ms(bestCpu) + ")");
  };
  const auto nothing = [](int) {};
  timed("Select All", rounds, nothing, [&] { page->btnallClick(); });
  timed("Select None", rounds, nothing, [&] { page->btnnoneClick(); });
  timed("Recommended", rounds, nothing, [&] { page->btnreClick(); });
  // A finding of the largest category, expanded, is ignored (one per round).
  std::size_t largest = 0;
  for (std::size_t c = 0; c < page->Results().CategoryCount(); ++c) {
    if (page->Results().CountIn(c) > page->Results().CountIn(largest)) largest = c;
  }
  std::size_t row = 0;
  while (row < page->RowCount() && page->Results().Rows()[row].category != largest) ++row;
  page->vtrcExpand(row, true);
  timed(
      "Ignore of one finding", rounds, [&](int) { page->vtrcSelect(row + 1, true); }, [&] { page->pmIgnoreClick(); });
  view.exportFile = dataPath + L"KLV_Report.txt";
  timed("Export of " + std::to_string(page->Results().FindingCount()) + " findings", rounds, nothing,
        [&] { page->pmExportClick(); });
  // The end of a clean that removes every finding, on a fresh scan's
  // results each round.
  std::size_t before = 0;
  bool leftFindings = false;
  TEngineEvent finished;
  const auto cleanStarted = [&](int round) {
    if (round > 0) {
      ResetConfigObject();
      page = std::make_unique<TFrmRegClean>(view, config);
      page->InitSettings();
      Scan(*page, level);
    }
    page->btnallClick();
    before = page->Results().FindingCount();
    TEngineEvent started;
    started.message = WM_REGCLEAN;
    started.code = CLEAN_STARTED;
    page->HandleEngineEvent(started);
    finished = TEngineEvent{};
    finished.message = WM_REGCLEAN;
    finished.code = CLEAN_FINISHED;
    finished.cleanInfo.TotalKeys = static_cast<int>(before);
  };
  timed("End of a clean removing every finding", rounds, cleanStarted, [&] {
    page->HandleEngineEvent(finished);
    leftFindings = leftFindings || !page->Results().Empty();
  });
  Line("(the clean removed " + std::to_string(before) + " findings in its last round)");
  if (leftFindings) {
    std::fprintf(stderr, "cleanpage_bench: the clean left findings\n");
    return 1;
  }
  page.reset();
  FreeEngines();
  return 0;
}
