// The reply of the update server, read as the update check reads it:
//   {"stopped": 0, "build": 457, "url": "...", "blog_url": "...",
//    "update_info": "line\nline"}
// "stopped" (an integer, a string of digits or a Boolean) must be present;
// only when it is 0 is the channel open and "build" read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::online {

struct UpdateReply {
  bool stopped = true;
  // The newest build; set only when the channel is open and it is readable.
  std::optional<int> build;
  std::wstring blogUrl;      // empty unless an http(s) address
  std::wstring downloadUrl;  // empty unless an http(s) address
  std::vector<std::wstring> notes;
};

// nullopt when the reply says nothing: not a JSON object, or "stopped"
// missing or unreadable.
std::optional<UpdateReply> ParseUpdateReply(std::string_view body);

// `text` split into lines at CR LF, LF or CR; no empty last line.
std::vector<std::wstring> SplitLines(std::wstring_view text);

}  // namespace kelvara::online
