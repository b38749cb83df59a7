/*
 * Turns the update server's JSON body into an UpdateReply, accepting "stopped" as a Boolean or an
 * integer. SplitLines splits the update notes into lines.
 */
#include "online/UpdateReply.h"

#include "online/JsonReply.h"

namespace kelvara::online {

std::vector<std::wstring> SplitLines(std::wstring_view text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\r' && text[i] != L'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one break. "a\r\nb\n" gives {"a","b"}, and "a\n\nb" gives {"a","","b"}.
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    start = i + 1;
  }
  // Text after the last break becomes a final line.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::optional<UpdateReply> ParseUpdateReply(std::string_view body) {
  const std::optional<nlohmann::json> json = ParseReplyObject(body);
  if (!json) return std::nullopt;
  std::optional<int> stopped;
  const auto found = json->find("stopped");
  if (found != json->end() && found->is_boolean()) {
    // A Boolean true maps to 1 (stopped) and false to 0 (open).
    stopped = found->get<bool>() ? 1 : 0;
  } else {
    stopped = ReadInteger(*json, "stopped");
  }
  if (!stopped) return std::nullopt;
  UpdateReply reply;
  reply.stopped = *stopped != 0;
  // A closed channel leaves build unset, so the check keeps its own build number.
  if (!reply.stopped) reply.build = ReadInteger(*json, "build");
  reply.blogUrl = SafeAddress(ReadText(*json, "blog_url").value_or(L""));
  reply.downloadUrl = SafeAddress(ReadText(*json, "url").value_or(L""));
  reply.notes = SplitLines(ReadText(*json, "update_info").value_or(L""));
  return reply;
}

}  // namespace kelvara::online
