/*
 * Shared helpers for the fuzz targets: copying the input into a byte vector, and aborting with a
 * message when a checked promise fails.
 */
#include "FuzzPlatform.h"

#include <cstdio>
#include <cstdlib>

namespace kelvara::fuzz {

std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
  // With size 0, data is not used at all, and the vector is empty.
  return size == 0 ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(data, data + size);
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

}  // namespace kelvara::fuzz
