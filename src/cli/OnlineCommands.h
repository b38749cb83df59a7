// kelvara-cli update-check and news: what the program concludes from the
// update and news servers, without a window.
#pragma once

#include <string>
#include <vector>

namespace kelvara::cli {

// `args` starts with the command word.
int RunUpdateCheck(const std::vector<std::wstring>& args);
int RunNews(const std::vector<std::wstring>& args);

}  // namespace kelvara::cli
