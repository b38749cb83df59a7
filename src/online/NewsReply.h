// The reply of the news server and the choice of the items to show:
//   {"servertime": "2026-12-11",
//    "news": [{"id": 3, "type": 1, "title": "...", "url": "https://...",
//              "expired": "2026-12-31", "lang": "de", "FormWidth": 600,
//              "FormHeight": 400, "color": 255}, ...]}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/DateTime.h"

namespace kelvara::online {

struct TNewsInfo {
  int id = 0;
  int mtype = 0;
  std::wstring title;
  std::wstring url;  // empty unless an http(s) address
  int width = 0;
  int height = 0;
  TDateTime expired = 0;
  std::wstring langcode;
  std::int32_t color = 0;
};

// What the news filter compares against.
struct NewsFilter {
  // Identifiers already shown, separated by ","; entries are trimmed.
  std::wstring msgIds;
  // The language file's [Translation] LangCode: codes separated by "|".
  std::wstring langCodes;
  // The date used when "servertime" cannot be read.
  TDateTime today = 0;
};

// The non-empty entries of `text` split at `separator`, each trimmed.
std::vector<std::wstring> SplitTrimmed(std::wstring_view text, wchar_t separator);

// The items of the reply to show, in reply order. An item is left out
// when its id was shown already, its "expired" date cannot be read or is
// before the server date (an item expiring on that day stays), its "lang"
// is set but not among the language codes (case-insensitive), or its
// "type" is 0. Without a "servertime" text the list is empty. An element
// of "news" that is not an object ends the list; a member of the wrong
// type reads as missing (0 or empty).
std::vector<TNewsInfo> ParseNewsReply(std::string_view body, const NewsFilter& filter);

}  // namespace kelvara::online
