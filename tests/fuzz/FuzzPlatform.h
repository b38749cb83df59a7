// What every reader target runs on: a fresh platform per input (the
// snapshot backend with an empty registry and the program's files held in
// memory), so no input leaves state behind for the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/ConfigTestPlatform.h"

namespace kelvara::fuzz {

inline constexpr wchar_t kProgramFolder[] = L"C:\\Program Files\\Kelvara\\";
inline constexpr wchar_t kDataFolder[] = L"C:\\Users\\User\\AppData\\Roaming\\Kelvara\\";
inline constexpr wchar_t kTempFolder[] = L"C:\\Temp";

// The input as a file's bytes.
std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size);

// Stops the run with a message when a reader breaks a promise of its own
// (a round trip that changes what was read): the fuzzer reports it as a
// crash with the input that caused it.
void Require(bool condition, const char* what);

}  // namespace kelvara::fuzz
