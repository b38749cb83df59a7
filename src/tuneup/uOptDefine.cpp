/*
 * Maps a raw registry type number to the catalogue's data kinds; any number not listed becomes
 * rdUnknown.
 */
#include "tuneup/uOptDefine.h"

namespace kelvara {

TRegDataKind RegDataKindOf(std::uint32_t rawType) noexcept {
  switch (rawType) {
    case platform::kRegSz:
      return rdString;
    case platform::kRegExpandSz:
      return rdExpandString;
    case platform::kRegDword:
      return rdInteger;
    case platform::kRegBinary:
      return rdBinary;
    default:
      return rdUnknown;
  }
}

}  // namespace kelvara
