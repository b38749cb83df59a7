/*
 * Checks the first 4 KiB of a hive file before hivex opens it. ParseHiveHeader validates the
 * signature, the XOR checksum and the format version, then copies out the sequence numbers and the
 * write time. ReadHiveHeader reads that block from disk and, only when it is intact, lists the
 * non-empty .LOG1 and .LOG2 files beside it. The resulting state tells callers whether the file is
 * not a hive, a damaged hive or an intact one.
 */
#include "platform/hives/HiveHeader.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Text.h"

namespace kelvara::platform {
namespace {

constexpr std::size_t kBaseBlockSize = 4096;
constexpr std::size_t kChecksumOffset = 0x1FC;

std::uint32_t Dword(const std::uint8_t* p) {
  // Little-endian; the top byte is widened before the shift so that it does not shift into an
  // int's sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The XOR of the first 127 double words, with the two values Windows
// never stores replaced as it does.
std::uint32_t Checksum(const std::uint8_t* block) {
  std::uint32_t sum = 0;
  // 0x1FC is 508 bytes, so the loop covers exactly the 127 double words that come before the
  // stored checksum.
  for (std::size_t offset = 0; offset < kChecksumOffset; offset += 4) sum ^= Dword(block + offset);
  if (sum == 0xFFFFFFFFu) return 0xFFFFFFFEu;
  if (sum == 0) return 1;
  return sum;
}

}  // namespace

HiveHeader ParseHiveHeader(const std::uint8_t* block, std::size_t size) {
  HiveHeader header;
  if (size < kBaseBlockSize || block[0] != 'r' || block[1] != 'e' || block[2] != 'g' || block[3] != 'f') {
    header.fault = L"it is not a registry hive (no \"regf\" signature at its start)";
    return header;
  }
  // From here on, a failure means a regf file with a bad header rather than a file of another
  // kind.
  header.state = HiveHeader::State::Damaged;
  if (Checksum(block) != Dword(block + kChecksumOffset)) {
    header.fault = L"its header is damaged (the checksum does not match)";
    return header;
  }
  if (Dword(block + 0x14) != 1) {
    header.fault = L"its format version " + std::to_wstring(Dword(block + 0x14)) + L" is not a Windows hive's";
    return header;
  }
  header.state = HiveHeader::State::Intact;
  header.sequence1 = Dword(block + 4);
  header.sequence2 = Dword(block + 8);
  // The low double word is at offset 12 and the high one at 16.
  header.lastWritten = Dword(block + 12) | (static_cast<std::uint64_t>(Dword(block + 16)) << 32);
  return header;
}

HiveHeader ReadHiveHeader(const std::wstring& fileName) {
  namespace fs = std::filesystem;
  const fs::path path(ToUtf8(fileName));
  std::error_code code;
  if (!fs::is_regular_file(path, code)) {
    HiveHeader missing;
    missing.fault = fs::exists(path, code) ? L"it is not a file" : L"it does not exist";
    return missing;
  }
  std::uint8_t block[kBaseBlockSize] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(block), sizeof block);
  // A file shorter than 4096 bytes gives a smaller gcount and is reported as not a hive.
  HiveHeader header = ParseHiveHeader(block, static_cast<std::size_t>(in.gcount()));
  if (header.state != HiveHeader::State::Intact) return header;
  const std::wstring name = FromUtf8(path.filename().string());
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // A folder that cannot be listed yields no entries, and so no logs, instead of an error.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, code)) {
    const std::wstring other = FromUtf8(entry.path().filename().string());
    if ((SameText(other, name + L".LOG1") || SameText(other, name + L".LOG2")) && entry.is_regular_file(code) &&
        entry.file_size(code) > 0) {
      header.logs.push_back(FromUtf8(entry.path().string()));
    }
  }
  return header;
}

}  // namespace kelvara::platform
