// What the base block (the first 4 KiB) of a hive file says before the
// file is trusted: whether it is a hive at all, whether the block is
// intact, and whether the hive was closed cleanly. Windows raises the
// first sequence number before it writes into the file and sets the
// second equal when the write is complete; numbers that differ mean the
// last write was cut off, and the transaction logs beside the file
// (NAME.LOG1, NAME.LOG2) then hold changes the file lacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvara::platform {

struct HiveHeader {
  enum class State { Intact, NotAHive, Damaged };
  State state = State::NotAHive;
  std::wstring fault;  // what is wrong when not intact
  std::uint32_t sequence1 = 0;
  std::uint32_t sequence2 = 0;
  std::uint64_t lastWritten = 0;  // FILETIME
  // The non-empty transaction logs beside the file.
  std::vector<std::wstring> logs;

  [[nodiscard]] bool CleanlyClosed() const noexcept { return sequence1 == sequence2; }
  // Changes may be missing: not closed cleanly, and a log holds data.
  [[nodiscard]] bool HasPendingLog() const noexcept { return !CleanlyClosed() && !logs.empty(); }
};

// Reads the base block of `fileName` (a host path) and looks for its logs
// (names matched without regard to case, as on NTFS).
HiveHeader ReadHiveHeader(const std::wstring& fileName);

// The checks on the bytes of a base block alone.
HiveHeader ParseHiveHeader(const std::uint8_t* block, std::size_t size);

}  // namespace kelvara::platform
