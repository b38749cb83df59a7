// OptIgnoreList: the process-wide list of tune-up item names (TranName) the
// user left unchecked when optimizing, kept in "OptIgnoreList.txt" in the
// data folder, one name per line. Items named in it start unchecked.
//
// Used from the window thread only (the page and the command line).
#pragma once

#include <string>
#include <vector>

#include "platform/HostFilesApi.h"

namespace kelvara {

inline constexpr wchar_t kOptIgnoreListFile[] = L"OptIgnoreList.txt";

std::vector<std::wstring>& OptIgnoreList();
// The name is in the list (compared ignoring case).
bool IsOptIgnored(const std::wstring& tranName);
// Replaces the list with the file's names, blank lines left out. A missing
// or unreadable file leaves the list empty.
void LoadOptIgnoreList(const std::wstring& dataPath);
// Writes the list (UTF-8, CR LF) atomically when it holds at least one
// name; an empty list writes nothing, so an older file stays. False with
// `error` naming the file when the write fails.
bool SaveOptIgnoreList(const std::wstring& dataPath, platform::HostFileError& error);

}  // namespace kelvara
