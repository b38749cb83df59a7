// kelvara-cli portable: the main menu's portable copy from a command line.
//   portable ZIP [--program-dir DIR] [--data-dir DIR]
// DIR defaults to the folder of kelvara-cli; the data folder is chosen as
// the program does at start (the program folder when it holds
// "config.ini", else the application-data folder's "Kelvara").
#pragma once

#include <string>
#include <vector>

namespace kelvara::cli {

// `args` starts with the command word.
int RunPortable(const std::vector<std::wstring>& args);

}  // namespace kelvara::cli
