// Offline hive files against registry exports: load and scan times of the
// same registry read from its export and from its hives.
//
//   hive_bench --machine DIR --make-hives OUT --empty EMPTY.hiv
//       writes the hives of DIR/registry.reg (a registry_gen machine) into
//       OUT, one per place Windows keeps one: SOFTWARE, SYSTEM, and per
//       user <SID> and <SID>_Classes, each a copy of EMPTY.hiv filled
//       through hivex; prints one "--hive ROOT=FILE" line per hive.
//   hive_bench --machine DIR --hives OUT [--data-dir DATA]
//       loads the registry from the export and from the hives (each as
//       kelvara-cli does, drive C: = DIR/C), scans each at the normal level,
//       checks that both find the same, and prints one JSON object: sizes,
//       read seconds (the files into a registry being built), load seconds
//       (read and installed as kelvara-cli does) and scan seconds of both,
//       each the best of three runs, and the ratios.
//
// Build with the linux-release preset for meaningful numbers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliArguments.h"
#include "cli/RegistrySource.h"
#include "measure/FindingList.h"
#include "measure/ScanRun.h"
#include "measure/Stopwatch.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/hives/HiveSet.h"
#include "platform/hives/HiveUpdate.h"
#include "platform/snapshot/RegistryStore.h"
#include "platform/snapshot/SnapshotPlatform.h"
#include "registry/RegSnapshot.h"
#include "repair/RegCleanerExport.h"

namespace {

using namespace kelvara;
namespace fs = std::filesystem;

struct Options {
  fs::path machine;
  fs::path hives;
  fs::path empty;
  fs::path dataDir;
  bool make = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const fs::path value = argv[i + 1];
    if (name == "--machine") {
      options.machine = value;
    } else if (name == "--make-hives") {
      options.hives = value;
      options.make = true;
    } else if (name == "--hives") {
      options.hives = value;
    } else if (name == "--empty") {
      options.empty = value;
    } else if (name == "--data-dir") {
      options.dataDir = value;
    } else {
      return false;
    }
  }
  return !options.machine.empty() && !options.hives.empty() && (!options.make || !options.empty.empty());
}

std::wstring Wide(const fs::path& path) { return FromUtf8(path.string()); }

// The hive files of a made folder as kelvara-cli's --hive options.
std::vector<cli::HiveOption> HiveOptions(const fs::path& folder) {
  std::vector<cli::HiveOption> options;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::wstring name = FromUtf8(entry.path().filename().string());
    if (name == L"SOFTWARE" || name == L"SYSTEM") {
      options.push_back({L"HKLM\\" + name, Wide(entry.path())});
    } else if (EndsWithText(name, L".dat")) {
      options.push_back({L"HKU\\" + name.substr(0, name.size() - 4), Wide(entry.path())});
    }
  }
  return options;
}

int Fail(const std::wstring& what) {
  std::fprintf(stderr, "hive_bench: %s\n", ToUtf8(what).c_str());
  return 1;
}

int MakeHives(const Options& options) {
  cli::CliArguments args;
  args.command = cli::Command::Restore;
  args.registryFiles = {Wide(options.machine / "registry.reg")};
  cli::RegistrySource source;
  std::wstring error;
  if (cli::InstallRegistrySource(args, source, error) != 0) return Fail(error);
  fs::create_directories(options.hives);
  struct Made {
    platform::KeyBase base;
    std::vector<std::u16string> parts;
    std::vector<std::vector<std::u16string>> kept;
    std::string file;
  };
  std::vector<Made> made = {{platform::KeyBase::Machine, {u"SOFTWARE"}, {}, "SOFTWARE"},
                            {platform::KeyBase::Machine, {u"SYSTEM"}, {}, "SYSTEM"}};
  {
    auto lock = source.store->LockShared();
    const platform::KeyRef users = source.store->Find(platform::KeyPath{platform::KeyBase::Users, {}});
    for (std::size_t i = 0; users && i < users.node->ChildCount(); ++i) {
      const std::u16string sid(users.node->ChildAt(i).Name());
      const std::string name = ToUtf8(FromUtf16(sid));
      made.push_back({platform::KeyBase::Users, {sid}, {{u"Software", u"Classes"}}, name + ".dat"});
      made.push_back({platform::KeyBase::Users, {sid, u"Software", u"Classes"}, {}, name + "_Classes.dat"});
    }
  }
  for (const Made& hive : made) {
    const fs::path file = options.hives / hive.file;
    fs::copy_file(options.empty, file, fs::copy_options::overwrite_existing);
    platform::HiveUpdate update;
    auto lock = source.store->LockShared();
    const platform::KeyRef tree = source.store->Find(platform::KeyPath{hive.base, hive.parts});
    if (!tree) {
      fs::remove(file);
      continue;
    }
    if (!update.Open(Wide(file), error) || !update.Apply(*tree.node, hive.kept, error) || !update.Commit(0, error)) {
      return Fail(error);
    }
  }
  for (const cli::HiveOption& option : HiveOptions(options.hives)) {
    std::printf("--hive %s=%s\n", ToUtf8(option.root).c_str(), ToUtf8(option.file).c_str());
  }
  return 0;
}

// Reads the files into a fresh registry being built, as the two sources
// do before the registry becomes the store: seconds, or a negative number
// when reading failed.
double ReadSeconds(const cli::CliArguments& args, std::wstring& error) {
  platform::SnapshotSettings settings;
  platform::Install(platform::MakeSnapshotPlatform(std::move(settings)));
  const bench::Stopwatch read;
  if (!args.registryFiles.empty()) {
    RegSnapshotReader reader;
    return reader.Read(args.registryFiles, error) ? read.Seconds() : -1;
  }
  platform::StoreBuilder builder;
  platform::HiveSet hives;
  std::vector<cli::HiveOption> options = args.hives;
  // A user's classes hive after the user's hive, which holds its place.
  std::stable_sort(options.begin(), options.end(), [](const auto& a, const auto& b) {
    return !EndsWithText(a.root, L"_Classes") && EndsWithText(b.root, L"_Classes");
  });
  for (const cli::HiveOption& option : options) {
    platform::HiveMount mount;
    const std::wstring name = option.root.substr(option.root.find(L'\\') + 1);
    mount.base = StartsWithText(option.root, L"HKLM") ? platform::KeyBase::Machine : platform::KeyBase::Users;
    mount.parts = {ToUtf16(EndsWithText(name, L"_Classes") ? name.substr(0, name.size() - 8) : name)};
    if (EndsWithText(name, L"_Classes")) mount.parts.insert(mount.parts.end(), {u"Software", u"Classes"});
    mount.fileName = option.file;
    if (!hives.Load(mount, builder, error)) return -1;
  }
  return read.Seconds();
}

struct Measured {
  double readSeconds = 0;
  double loadSeconds = 0;
  double scanSeconds = 0;
  std::set<std::wstring> findings;
};

bool Measure(const cli::CliArguments& args, Measured& measured, std::wstring& error) {
  if ((measured.readSeconds = ReadSeconds(args, error)) < 0) return false;
  cli::RegistrySource source;
  const bench::Stopwatch load;
  if (cli::InstallRegistrySource(args, source, error) != 0) return false;
  measured.loadSeconds = load.Seconds();
  bench::ScanOutcome outcome;
  if (!bench::RunScan(args, source, outcome, error)) return false;
  measured.scanSeconds = outcome.seconds;
  for (const auto& finding : outcome.findings) measured.findings.insert(bench::FindingLine(*finding));
  FreeEngines();
  return true;
}

Measured Best(Measured kept, const Measured& other) {
  kept.readSeconds = std::min(kept.readSeconds, other.readSeconds);
  kept.loadSeconds = std::min(kept.loadSeconds, other.loadSeconds);
  kept.scanSeconds = std::min(kept.scanSeconds, other.scanSeconds);
  return kept;
}

std::uint64_t Bytes(const std::vector<fs::path>& files) {
  std::uint64_t total = 0;
  for (const fs::path& file : files) total += fs::file_size(file);
  return total;
}

int Compare(const Options& options) {
  cli::CliArguments fromExport;
  fromExport.command = cli::Command::Scan;
  fromExport.registryFiles = {Wide(options.machine / "registry.reg")};
  fromExport.drives = {{L'C', Wide(options.machine / "C")}};
  fromExport.dataDir = Wide(options.dataDir.empty() ? options.hives / "data" : options.dataDir);
  cli::CliArguments fromHives = fromExport;
  fromHives.registryFiles.clear();
  fromHives.hives = HiveOptions(options.hives);
  std::vector<fs::path> hiveFiles;
  for (const cli::HiveOption& option : fromHives.hives) hiveFiles.emplace_back(ToUtf8(option.file));
  // The best of three runs of each, alternating, so that neither source
  // gains from a cache the other one warmed.
  Measured exported;
  Measured hived;
  std::wstring error;
  for (int run = 0; run < 3; ++run) {
    Measured e;
    Measured h;
    if (!Measure(fromExport, e, error) || !Measure(fromHives, h, error)) return Fail(error);
    exported = run == 0 ? std::move(e) : Best(std::move(exported), e);
    hived = run == 0 ? std::move(h) : Best(std::move(hived), h);
  }
  std::uint64_t largest = 0;
  for (const fs::path& file : hiveFiles) largest = std::max<std::uint64_t>(largest, fs::file_size(file));
  const bool same = exported.findings == hived.findings;
  std::printf(
      "{\"export_mb\":%.1f,\"hives_mb\":%.1f,\"largest_hive_mb\":%.1f,\"findings\":%zu,\"same_findings\":%s,"
      "\"export_read_s\":%.2f,\"hive_read_s\":%.2f,\"read_speedup\":%.2f,"
      "\"export_load_s\":%.2f,\"hive_load_s\":%.2f,\"load_speedup\":%.2f,"
      "\"export_scan_s\":%.2f,\"hive_scan_s\":%.2f,\"scan_ratio\":%.3f}\n",
      static_cast<double>(fs::file_size(options.machine / "registry.reg")) / 1e6,
      static_cast<double>(Bytes(hiveFiles)) / 1e6, static_cast<double>(largest) / 1e6, exported.findings.size(),
      same ? "true" : "false", exported.readSeconds, hived.readSeconds, exported.readSeconds / hived.readSeconds,
      exported.loadSeconds, hived.loadSeconds, exported.loadSeconds / hived.loadSeconds, exported.scanSeconds,
      hived.scanSeconds, hived.scanSeconds / exported.scanSeconds);
  return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(
        "usage: hive_bench --machine DIR --make-hives OUT --empty EMPTY.hiv\n"
        "       hive_bench --machine DIR --hives OUT [--data-dir DATA]\n",
        stderr);
    return 2;
  }
  return options.make ? MakeHives(options) : Compare(options);
}
