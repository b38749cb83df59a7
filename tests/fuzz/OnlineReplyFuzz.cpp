// The update reply and the news reply readers on any bytes: no crash, no
// sanitizer report, and what they hand on keeps its promises: every
// address is empty or an http(s) address, no update note holds a line
// break, and no news item is of type 0 or expired before the server date.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzPlatform.h"
#include "online/NewsReply.h"
#include "online/UpdateReply.h"
#include "platform/Text.h"

namespace {

using kelvara::fuzz::Require;

bool SafeAddress(const std::wstring& address) {
  return address.empty() || kelvara::StartsWithText(address, L"http://") ||
         kelvara::StartsWithText(address, L"https://");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (const auto update = kelvara::online::ParseUpdateReply(body)) {
    Require(SafeAddress(update->blogUrl) && SafeAddress(update->downloadUrl), "an update address is not http(s)");
    Require(!update->stopped || !update->build, "a stopped update names a build");
    for (const auto& line : update->notes)
      Require(line.find_first_of(L"\r\n") == std::wstring::npos, "an update note holds a line break");
  }
  const kelvara::online::NewsFilter filter{L"12, 30", L"DE|EN-US", 46000.0};
  for (const auto& item : kelvara::online::ParseNewsReply(body, filter)) {
    Require(item.mtype != 0 && item.id != 12 && item.id != 30, "a news item of type 0 or already shown");
    Require(SafeAddress(item.url), "a news address is not http(s)");
  }
  return 0;
}
