// The built-in tune-up catalogue, an INI text compiled into the program so
// that every build has it.
#pragma once

#include <string_view>

namespace kelvara {

std::wstring_view BuiltInOptCatalogue() noexcept;

}  // namespace kelvara
