#include "platform/hives/HiveHandle.h"

#include <cerrno>
#include <cstring>

#include "platform/Text.h"

namespace kelvara::platform {
namespace {

struct TextFree {
  void operator()(char* text) const noexcept { std::free(text); }
};
using HiveText = std::unique_ptr<char, TextFree>;

}  // namespace

HiveHandle OpenHive(const std::wstring& fileName, bool writable, std::wstring& error) {
  errno = 0;
  HiveHandle hive(hivex_open(ToUtf8(fileName).c_str(), writable ? HIVEX_OPEN_WRITE : 0));
  if (!hive) {
    const int code = errno;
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
  value.key = const_cast<char*>(name.c_str());
  std::memcpy(&value.t, &type, sizeof type);
  value.len = size;
  value.value = const_cast<char*>(reinterpret_cast<const char*>(data));
  return value;
}

bool HiveNodeName(hive_h* hive, hive_node_h node, std::u16string& name) {
  const HiveText text(hivex_node_name(hive, node));
  if (!text) return false;
  name = ToUtf16(FromUtf8(text.get()));
  return true;
}

bool HiveChildren(hive_h* hive, hive_node_h node, HiveList& children) {
  children.reset(hivex_node_children(hive, node));
  return children != nullptr;
}

bool HiveValues(hive_h* hive, hive_node_h node, std::vector<HiveValue>& values) {
  values.clear();
  const HiveList list(hivex_node_values(hive, node));
  if (!list) return false;
  for (std::size_t i = 0; list[i] != 0; ++i) {
    const HiveText key(hivex_value_key(hive, list[i]));
    // hivex stores the raw type number, which may lie beyond hive_type.
    std::uint32_t type = 0;
    std::size_t size = 0;
    const HiveText data(hivex_value_value(hive, list[i], reinterpret_cast<hive_type*>(&type), &size));
    if (!key || (!data && size != 0)) return false;
    HiveValue& value = values.emplace_back();
    value.name = ToUtf16(FromUtf8(key.get()));
    value.type = type;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.get());
    value.data.assign(bytes, bytes + size);
  }
  return true;
}

}  // namespace kelvara::platform
