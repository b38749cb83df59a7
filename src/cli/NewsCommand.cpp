// kelvara-cli news [--url URL] [--msgids LIST] [--language FILE.ini]
// [--json]: fetches the news list as the main window does and prints the
// items it would offer, then which of its two buttons it would show.
#include <chrono>
#include <cstdio>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/JsonText.h"
#include "cli/OnlineCommandSupport.h"
#include "cli/OnlineCommands.h"
#include "cli/ScanSettings.h"
#include "config/LangLookup.h"
#include "online/OnlineAddresses.h"
#include "online/UCheckNewThread.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace kelvara::cli {
namespace {

// "yyyy-mm-dd" of a date.
std::string DateText(TDateTime date) {
  // Zero-pads the year, month and day to four, two and two digits. The 16-byte buffer holds those
  // 10 characters plus the NUL.
  const TDateParts parts = DecodeDateTime(date);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
  return text;
}

}  // namespace

// Accepts --msgids and --language besides --url and --json, installs the online platform and loads
// a language: the named file, or English otherwise. The no-news text and the language codes sent
// with the request come from that language. It then waits for the fetch and prints the items.
// Returns 2 on a usage error, and 3 when the language file is missing or the fetch did not end Ok.
int RunNews(const std::vector<std::wstring>& args) {
  std::wstring error;
  const std::optional<OnlineOptions> options = ParseOnlineOptions(args, {L"--msgids", L"--language"}, error);
  if (!options) {
    Print(stderr, L"kelvara-cli: " + error + L"\n");
    return kExitUsage;
  }
  InstallOnlinePlatform();
  // A named language file that does not exist ends the command with exit code 3 before anything is
  // fetched.
  if (!options->languageFile.empty()) {
    if (!platform::HostFiles().FileExists(options->languageFile)) {
      Print(stderr, L"kelvara-cli: " + options->languageFile + L": no such language file\n");
      return kExitBadInput;
    }
    LoadLanguageFile(options->languageFile);
  } else {
    LoadEnglish();
  }
  // An empty --url falls back to the program's news address.
  const std::wstring url = options->url.empty() ? online::NewsAddress() : options->url;
  // The loaded language's LangCode is sent along with the request.
  const std::wstring langCodes = CurrentLanguageText(L"Translation", L"LangCode");
  auto news = online::TGetNews::Create(nullptr, options->msgIds, url, langCodes);
  platform::HttpLimits limits;
  // Every request ends by its own deadline; the margin covers the rest.
  news->WaitFor(limits.deadline + std::chrono::seconds(10));
  // The items are printed even when the outcome is not Ok. The error exit comes only after them,
  // so a partial list still shows.
  const auto& items = news->NewsList();
  const char* outcome = platform::HttpOutcomeName(news->Outcome());
  for (const online::TNewsInfo& item : items) {
    if (options->json) {
      PrintJsonLine("{\"type\":\"news\",\"id\":" + std::to_string(item.id) +
                    ",\"mtype\":" + std::to_string(item.mtype) + ",\"title\":" + JsonString(item.title) +
                    ",\"url\":" + JsonString(item.url) + ",\"width\":" + std::to_string(item.width) +
                    ",\"height\":" + std::to_string(item.height) + ",\"expired\":\"" + DateText(item.expired) +
                    "\",\"lang\":" + JsonString(item.langcode) + ",\"color\":" + std::to_string(item.color) + "}");
    } else {
      Print(stdout, std::to_wstring(item.id) + L"\t" + item.title + L"\t" + item.url + L"\n");
    }
  }
  // The two buttons exclude each other: any item means the news button, and no items means the
  // messages button.
  const bool any = !items.empty();
  if (options->json) {
    PrintJsonLine(std::string("{\"type\":\"news_summary\",\"outcome\":\"") + outcome +
                  "\",\"items\":" + std::to_string(items.size()) + ",\"news_button\":" + (any ? "true" : "false") +
                  ",\"messages_button\":" + (any ? "false" : "true") + "}");
  } else if (!any) {
    // Only the text form prints the no-news line; the JSON form reports it as items 0.
    Print(stdout, LangLookup(L"Message", L"NoNews", L"You have no unread message.") + L"\n");
  }
  // The error message names the URL actually used, so an override shows in it.
  if (news->Outcome() != platform::HttpOutcome::Ok) {
    Print(stderr, L"kelvara-cli: no news reply from " + url + L" (" + FromUtf8(outcome) + L")\n");
    return kExitBadInput;
  }
  return kExitDone;
}

}  // namespace kelvara::cli
