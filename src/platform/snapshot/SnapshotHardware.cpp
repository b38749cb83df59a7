/*
 * Answers the disk queries from MachineSettings: a volume's disk list by drive letter, and whether
 * a disk is solid-state, which both the seek-penalty and the non-rotating query report alike.
 */
#include "platform/snapshot/SnapshotHardware.h"

#include <algorithm>

namespace kelvara::platform {

std::vector<std::uint32_t> SnapshotMachine::VolumeDiskNumbers(wchar_t letter) {
  const auto found = settings_.volumeDisks.find(letter);
  // An unknown drive letter gives an empty list.
  return found == settings_.volumeDisks.end() ? std::vector<std::uint32_t>{} : found->second;
}

std::optional<bool> SnapshotMachine::SolidState(std::uint32_t disk) const {
  // A disk under no volume gives nullopt (unknown) rather than false.
  const bool known = std::any_of(settings_.volumeDisks.begin(), settings_.volumeDisks.end(), [&](const auto& volume) {
    return std::find(volume.second.begin(), volume.second.end(), disk) != volume.second.end();
  });
  if (!known) return std::nullopt;
  return std::find(settings_.solidStateDisks.begin(), settings_.solidStateDisks.end(), disk) !=
         settings_.solidStateDisks.end();
}

std::optional<bool> SnapshotMachine::NoSeekPenalty(std::uint32_t disk) { return SolidState(disk); }

std::optional<bool> SnapshotMachine::AtaNonRotating(std::uint32_t disk) { return SolidState(disk); }

}  // namespace kelvara::platform
