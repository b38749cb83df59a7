// The names of the temporary files of atomic writes. A write goes to
// ".<name>.tmp<process id>-<serial>" beside its target and is renamed over
// it; a process killed in between leaves that file behind. Its name tells
// which process made it, so a later write into the folder removes the
// temporary files of processes that no longer run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvara::platform {

std::wstring TemporaryFileName(std::wstring_view targetName, std::uint32_t processId, std::uint32_t serial);
// The process id in a temporary file's name; nullopt for any other name.
std::optional<std::uint32_t> TemporaryFileOwner(std::wstring_view entryName);

}  // namespace kelvara::platform
