// Whether kelvara-cli can write the files a command produces, tested before
// the command changes anything: a probe file is created beside each output
// and removed again.
#pragma once

#include <string>

namespace kelvara::cli {

// Creates `folder` (with its parents) when missing and checks that a file
// can be written in it. False with `error` naming the folder and why.
bool PrepareOutputFolder(const std::wstring& folder, std::wstring& error);
// Checks that `fileName` can be written: its folder exists and takes a new
// file, and the name is not a folder. False with `error` naming the file.
bool CheckOutputFile(const std::wstring& fileName, std::wstring& error);

}  // namespace kelvara::cli
