/*
 * Splits lists and filters the news reply. ParseNewsReply parses the body through the shared reply
 * readers, reads the server date once, then walks the "news" array, keeping each element that
 * passes the id, expiry, language and type tests, with its address limited by SafeAddress.
 */
#include "online/NewsReply.h"

#include <algorithm>

#include "online/JsonReply.h"
#include "platform/Text.h"

namespace kelvara::online {
namespace {

bool Contains(const std::vector<std::wstring>& list, const std::wstring& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Example: " 1,,2 , " gives "1" and "2"; an empty text gives no parts.
std::vector<std::wstring> SplitTrimmed(std::wstring_view text, wchar_t separator) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    std::wstring part =
        Trim(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
    if (!part.empty()) parts.push_back(std::move(part));
    if (end == std::wstring_view::npos) return parts;
    start = end + 1;
  }
}

std::vector<TNewsInfo> ParseNewsReply(std::string_view body, const NewsFilter& filter) {
  std::vector<TNewsInfo> items;
  const std::optional<nlohmann::json> json = ParseReplyObject(body);
  if (!json) return items;
  const std::wstring serverTime = ReadText(*json, "servertime").value_or(L"");
  if (Trim(serverTime).empty()) return items;
  // An unreadable servertime falls back to the caller's date; a blank one has already returned an
  // empty list.
  const TDateTime serverDate = ReadDate(serverTime).value_or(filter.today);
  const auto news = json->find("news");
  if (news == json->end() || !news->is_array()) return items;

  const std::vector<std::wstring> shown = SplitTrimmed(filter.msgIds, L',');
  std::vector<std::wstring> languages = SplitTrimmed(filter.langCodes, L'|');
  for (auto& code : languages) code = UpperCase(code);
  for (const nlohmann::json& element : *news) {
    // Break, not continue: elements after a non-object are never read.
    if (!element.is_object()) break;
    TNewsInfo item;
    // A missing or unreadable id reads as 0 and is tested against the shown ids like any other.
    item.id = ReadInteger(element, "id").value_or(0);
    if (Contains(shown, std::to_wstring(item.id))) continue;
    const std::optional<TDateTime> expired = ReadDate(ReadText(element, "expired").value_or(L""));
    // Only a server date later than the expiry drops the item; one equal to it stays.
    if (!expired || serverDate > *expired) continue;
    item.expired = *expired;
    item.langcode = Trim(ReadText(element, "lang").value_or(L""));
    // An empty lang matches every language; both sides are compared upper-cased.
    if (!item.langcode.empty() && !Contains(languages, UpperCase(item.langcode))) continue;
    item.mtype = ReadInteger(element, "type").value_or(0);
    if (item.mtype == 0) continue;
    item.title = ReadText(element, "title").value_or(L"");
    item.url = SafeAddress(ReadText(element, "url").value_or(L""));
    item.width = ReadInteger(element, "FormWidth").value_or(0);
    item.height = ReadInteger(element, "FormHeight").value_or(0);
    item.color = ReadInteger(element, "color").value_or(0);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace kelvara::online
