/*
 * Shared pieces of the online commands: option parsing, platform install and JSON line output. A
 * command parses its options first, installs the platform before any request, and writes JSON
 * results through PrintJsonLine.
 */
#include "cli/OnlineCommandSupport.h"

#include <cstdio>

#include "cli/CliOutput.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#ifdef _WIN32
#include "platform/win32/Win32Platform.h"
#else
#include "platform/snapshot/SnapshotPlatform.h"
#endif

namespace kelvara::cli {

std::optional<OnlineOptions> ParseOnlineOptions(const std::vector<std::wstring>& args,
                                                const std::vector<std::wstring>& allowed, std::wstring& error) {
  OnlineOptions out;
  // Starts at 1 to skip the command word. Every option except --json takes the next argument as
  // its value.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    if (a == L"--json") {
      out.json = true;
      continue;
    }
    // --url is always accepted; any other option only when the command lists it in allowed.
    bool known = a == L"--url";
    for (const auto& option : allowed) known = known || a == option;
    if (!known) {
      error = L"unknown option \"" + a + L"\"";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = a + L" needs a value";
      return std::nullopt;
    }
    const std::wstring& v = args[++i];
    if (a == L"--url") {
      out.url = v;
    } else if (a == L"--build") {
      int build = 0;
      // At most 9 digits keeps the value within int. For example, "19045" gives 19045, while an
      // empty value or "12a" is refused.
      bool digits = !v.empty() && v.size() <= 9;
      for (wchar_t c : v) {
        digits = digits && c >= L'0' && c <= L'9';
        if (digits) build = build * 10 + (c - L'0');
      }
      if (!digits) {
        error = L"--build expects a build number, not \"" + v + L"\"";
        return std::nullopt;
      }
      out.build = build;
    } else if (a == L"--msgids") {
      out.msgIds = v;
    } else if (a == L"--language") {
      out.languageFile = v;
    }
  }
  return out;
}

void InstallOnlinePlatform() {
#ifdef _WIN32
  platform::Install(platform::MakeWin32Platform());
#else
  // Uses default snapshot settings, since these commands only talk to a server.
  platform::SnapshotSettings settings;
  platform::Install(platform::MakeSnapshotPlatform(std::move(settings)));
#endif
}

// Appends the newline and writes through Print, like the table output.
void PrintJsonLine(const std::string& line) { Print(stdout, FromUtf8(line + "\n")); }

}  // namespace kelvara::cli
