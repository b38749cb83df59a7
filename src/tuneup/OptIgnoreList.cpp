/*
 * Holds the process-wide ignore list in a function-local static, fills it from a UTF-8 text file
 * in the data folder and writes it back atomically. IsOptIgnored only reads that static, so a
 * lookup made before LoadOptIgnoreList runs sees an empty list.
 */
#include "tuneup/OptIgnoreList.h"

#include <algorithm>

#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace kelvara {

std::vector<std::wstring>& OptIgnoreList() {
  static std::vector<std::wstring> list;
  return list;
}

bool IsOptIgnored(const std::wstring& tranName) {
  const auto& list = OptIgnoreList();
  return std::any_of(list.begin(), list.end(), [&](const std::wstring& name) { return SameText(name, tranName); });
}

void LoadOptIgnoreList(const std::wstring& dataPath) {
  auto& list = OptIgnoreList();
  list.clear();
  std::vector<std::uint8_t> bytes;
  platform::HostFileError error;
  // A failed read returns with the list already cleared.
  if (!platform::HostFiles().ReadFile(dataPath + kOptIgnoreListFile, bytes, error)) return;
  const std::wstring text = DecodeText(bytes, TextEncoding::Utf8).text;
  std::size_t start = 0;
  // The <= also takes the text after the last newline as a line, and empty text runs the loop once
  // and adds nothing.
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring name = Trim(text.substr(start, end - start));
    if (!name.empty()) list.push_back(name);
    start = end + 1;
  }
}

bool SaveOptIgnoreList(const std::wstring& dataPath, platform::HostFileError& error) {
  const auto& list = OptIgnoreList();
  if (list.empty()) return true;
  std::wstring text;
  for (const std::wstring& name : list) text += name + L"\r\n";
  return platform::HostFiles().WriteFileAtomic(dataPath + kOptIgnoreListFile, EncodeText(text, TextEncoding::Utf8),
                                               error);
}

}  // namespace kelvara
