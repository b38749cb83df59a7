// The zip container on a large file: packs it as the one entry of an
// archive at level 9 and unpacks it again, and prints the times, the
// compression ratio and the peak memory, which stays flat whatever the
// file's size because both directions work in 1 MiB buffers.
//
//   zip_bench FILE [--level N]
#include <cstdio>
#include <string>
#include <utility>

#include "measure/ProcessMemory.h"
#include "measure/Stopwatch.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/snapshot/SnapshotPlatform.h"
#include "sysutil/ZipArchive.h"

int main(int argc, char** argv) {
  using namespace kelvara;
  if (argc < 2) {
    std::fputs("usage: zip_bench FILE [--level N]\n", stderr);
    return 2;
  }
  const std::wstring source = FromUtf8(argv[1]);
  TZipOptions options;
  options.level = argc >= 4 && std::string(argv[2]) == "--level" ? std::stoi(argv[3]) : 9;
  // A named record: g++ -O3 takes a temporary one for uninitialised.
  platform::SnapshotSettings settings;
  platform::Install(platform::MakeSnapshotPlatform(std::move(settings)));
  const std::wstring archive = source + L".bench.rbk";
  const std::wstring unpacked = source + L".bench.out";
  platform::HostFiles().ForceDeleteFile(archive);
  platform::HostFiles().ForceDeleteFile(unpacked);
  const std::uint64_t startPeak = bench::PeakResidentBytes();
  TZipError error;
  const bench::Stopwatch packing;
  auto writer = TZipWriter::Create(archive, options, error);
  if (!writer || !writer->AddFile(L"FullReg.rbk", source, error) || !writer->Commit(error)) {
    std::fprintf(stderr, "zip_bench: %s\n", ToUtf8(error.message).c_str());
    return 1;
  }
  const double packSeconds = packing.Seconds();
  const bench::Stopwatch unpacking;
  auto reader = TZipReader::Open(archive, error);
  if (!reader || !reader->Extract(*reader->Find(L"FullReg.rbk"), unpacked, {}, error)) {
    std::fprintf(stderr, "zip_bench: %s\n", ToUtf8(error.message).c_str());
    return 1;
  }
  const double unpackSeconds = unpacking.Seconds();
  platform::HostFileInfo in, out;
  platform::HostFiles().GetFileInfo(source, in);
  platform::HostFiles().GetFileInfo(archive, out);
  std::printf(
      "{\"export_mb\":%.1f,\"archive_mb\":%.1f,\"ratio\":%.3f,\"pack_s\":%.2f,\"unpack_s\":%.2f,"
      "\"peak_rss_mb_before\":%.1f,\"peak_rss_mb\":%.1f}\n",
      in.size / 1048576.0, out.size / 1048576.0, static_cast<double>(out.size) / static_cast<double>(in.size),
      packSeconds, unpackSeconds, startPeak / 1048576.0, bench::PeakResidentBytes() / 1048576.0);
  platform::HostFiles().ForceDeleteFile(archive);
  platform::HostFiles().ForceDeleteFile(unpacked);
  return 0;
}
