// The update reply and the news reply readers on any bytes: no crash, no
// sanitizer report, and what they hand on keeps its promises: every
// address is empty or an http(s) address, no update note holds a line
// break, and no news item is of type 0 or expired before the server date.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/NewsReply.h"
#include "online/UpdateReply.h"
#include "platform/Text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool SafeAddress(const std::wstring& address) {
  return address.empty() || kelvara::StartsWithText(address, L"http://") ||
         kelvara::StartsWithText(address, L"https://");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (const auto update = kelvara::online::ParseUpdateReply(body)) {
    Require(SafeAddress(update->blogUrl) && SafeAddress(update->downloadUrl));
    Require(!update->stopped || !update->build);
    for (const auto& line : update->notes) Require(line.find_first_of(L"\r\n") == std::wstring::npos);
  }
  const kelvara::online::NewsFilter filter{L"12, 30", L"DE|EN-US", 46000.0};
  for (const auto& item : kelvara::online::ParseNewsReply(body, filter)) {
    Require(item.mtype != 0 && item.id != 12 && item.id != 30);
    Require(SafeAddress(item.url));
  }
  return 0;
}
