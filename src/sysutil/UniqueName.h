// Names for temporary files that no other run (of this or another
// process) uses: a stale file left by an earlier run can never be taken
// for the current one.
#pragma once

#include <string>

namespace kelvara {

// Sixteen hexadecimal digits from the clock, a process-wide counter and
// the system's random source.
std::wstring UniqueNameSuffix();

}  // namespace kelvara
