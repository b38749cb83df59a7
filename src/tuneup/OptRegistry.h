// The registry operations of the tune-up engine, each opening and closing
// its key within the call, with the access masks and views of GetRegAccess.
// Reads open keys for reading only and create nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/RegistryApi.h"

namespace kelvara {

enum class TOptRead { Found, Missing, Denied };

struct TRawValue {
  std::uint32_t Type = 0;
  std::vector<std::uint8_t> Data;
};

// Reads a value through a read-only open. A missing key or value is
// Missing; Denied only when opening the key or reading the value is
// refused (code 5); any other failure counts as Missing.
TOptRead ReadOptValue(platform::HKey root, const std::wstring& key, const std::wstring& value, TRawValue& out);

// The keys along `key` (itself and its parents, shallowest first) that do
// not exist; empty when the key exists or its opening is refused.
std::vector<std::wstring> MissingOptKeys(platform::HKey root, const std::wstring& key);

// Opens the key with full access (created when `create`), the result code
// of that; 0 when it opened.
long OpenOptKeyForWrite(platform::HKey root, const std::wstring& key, bool create);

// Creates the key when missing and sets the value; the platform's code.
long WriteOptValue(platform::HKey root, const std::wstring& key, const std::wstring& value, std::uint32_t type,
                   const std::vector<std::uint8_t>& data);
// Deletes the value; 0 also when the key or the value does not exist.
long DeleteOptValue(platform::HKey root, const std::wstring& key, const std::wstring& value);

enum class TOptKeyRemoval { Removed, Missing, NotEmpty, Failed };
// Deletes the key when it has neither values nor sub-keys.
TOptKeyRemoval RemoveEmptyOptKey(platform::HKey root, const std::wstring& key);

// The parent path of a key path; empty for a key directly under the root.
std::wstring ParentKeyPath(const std::wstring& key);

}  // namespace kelvara
