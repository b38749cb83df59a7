// Applies the operations of a .reg file through the registry facility.
// The keys along the current key's path stay open between key lines, so
// a depth-first export creates each key with one call below its parent.
// A failing operation (a key refused, a full disk) does not stop the
// rest; Succeeded names the first failure and how many there were.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/RegistryApi.h"
#include "registry/RegFileParser.h"

namespace kelvara {

// "<file>, line <n>: ", the start of every message about a line.
std::wstring AtLine(const std::wstring& source, std::size_t line);

class RegistryApplier final : public RegFileSink {
 public:
  RegistryApplier(platform::RegistryApi& api, const std::wstring& source);

  void BeginKey(std::size_t line, platform::HKey root, std::wstring_view path) override;
  void DeleteKey(std::size_t line, platform::HKey root, std::wstring_view path) override;
  void SetValue(std::size_t line, std::wstring_view name, std::uint32_t type,
                std::span<const std::uint8_t> data) override;
  void DeleteValue(std::size_t line, std::wstring_view name) override;

  bool Succeeded(std::wstring& error) const;

 private:
  struct Level {
    std::size_t end;  // length of the key's path
    platform::UniqueKey key;
  };

  void DropOpenKeys();
  static std::wstring KeyName(platform::HKey root, std::wstring_view path);
  [[nodiscard]] std::wstring ValueName(std::wstring_view name) const;
  void Failure(std::size_t line, const std::wstring& what, long code);

  platform::RegistryApi& api_;
  std::wstring source_;
  platform::HKey root_ = 0;
  std::uint32_t access_ = 0;
  std::vector<Level> levels_;
  std::wstring openPath_;       // the path of the deepest open key
  platform::HKey current_ = 0;  // where values go; 0 when the key failed
  std::wstring scratch_;
  std::wstring name_;
  std::size_t failures_ = 0;
  std::wstring firstFailure_;
};

}  // namespace kelvara
