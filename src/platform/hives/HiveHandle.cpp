/*
 * Wraps hivex for the registry code. It opens a hive file and, on failure, gives a message saying
 * why. It builds values for hivex_node_set_values without passing the type number through
 * hive_type, and it reads key names and values, turning their UTF-8 names into UTF-16 with its own
 * decoder. Strings that hivex allocates are held by HiveFree holders, so they are freed on every
 * path.
 */
#include "platform/hives/HiveHandle.h"

#include <cerrno>
#include <cstring>

#include "platform/Text.h"

namespace kelvara::platform {
namespace {

using HiveText = std::unique_ptr<char, detail::HiveFree>;

}  // namespace

HiveHandle OpenHive(const std::wstring& fileName, bool writable, std::wstring& error) {
  // errno is cleared first so that a value left over from earlier calls is not reported as the
  // reason.
  errno = 0;
  HiveHandle hive(hivex_open(ToUtf8(fileName).c_str(), writable ? HIVEX_OPEN_WRITE : 0));
  if (!hive) {
    const int code = errno;
    // A failure that sets no errno, or sets ENOTSUP or EINVAL, is reported as a damaged hive; any
    // other code gets the system's text for it.
    error = L"\"" + fileName + L"\" is not a readable registry hive (" +
            (code == ENOTSUP || code == EINVAL || code == 0 ? std::wstring(L"its structure is damaged or not a hive's")
                                                            : FromUtf8(std::strerror(code))) +
            L")";
  }
  return hive;
}

hive_set_value HiveSetValue(const std::string& name, std::uint32_t type, const std::uint8_t* data, std::size_t size) {
  static_assert(sizeof(hive_type) == sizeof type);
  hive_set_value value{};
  // The value only points into name and data, so both must outlive it until hivex_node_set_values
  // returns.
  value.key = const_cast<char*>(name.c_str());
  // memcpy copies the raw number as stored, without converting it through the enumeration.
  std::memcpy(&value.t, &type, sizeof type);
  value.len = size;
  value.value = const_cast<char*>(reinterpret_cast<const char*>(data));
  return value;
}

bool HiveNodeName(hive_h* hive, hive_node_h node, std::u16string& name) {
  const HiveText text(hivex_node_name(hive, node));
  if (!text) return false;
  Utf8ToUtf16(text.get(), name);
  return true;
}

bool HiveChildren(hive_h* hive, hive_node_h node, HiveList& children) {
  children.reset(hivex_node_children(hive, node));
  return children != nullptr;
}

bool HiveValues(hive_h* hive, hive_node_h node, std::vector<HiveValue>& values) {
  values.clear();
  std::u16string name;
  return ForEachHiveValue(
      hive, node, name,
      [&values](const std::u16string& valueName, std::uint32_t type, const std::uint8_t* data, std::size_t size) {
        values.push_back(HiveValue{valueName, type, std::vector<std::uint8_t>(data, data + size)});
      });
}

void Utf8ToUtf16(const char* text, std::u16string& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // Runs until the terminating zero. A lead byte sets how many continuation bytes follow, and the
  // loop below stops early at any byte that is not one.
  while (*p != 0) {
    std::uint32_t c = *p++;
    int more = 0;
    if (c >= 0xF0) {
      c &= 0x07;
      more = 3;
    } else if (c >= 0xE0) {
      c &= 0x0F;
      more = 2;
    } else if (c >= 0xC0) {
      c &= 0x1F;
      more = 1;
    }
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    // A code point above the BMP becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
}

}  // namespace kelvara::platform
