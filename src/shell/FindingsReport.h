// The text export of the cleaner page's findings: one line per finding,
// the location, the data and the reason.
#pragma once

#include <string>
#include <vector>

#include "platform/HostFilesApi.h"
#include "scanner/uDefines.h"

namespace kelvara {

// The root's long name, "\", the key with one "\" appended, the value
// name, a blank, the data, " : " and the reason.
std::wstring FindingsReportLine(const TResultData& finding);

// Writes one line per finding, each ended by CR LF, replacing the file
// only once the whole text is written. The ANSI code page serves when
// every character survives it; else the file is UTF-16LE with a byte-order
// mark, so no name is lost.
bool WriteFindingsReport(const std::wstring& fileName, const std::vector<const TResultData*>& findings,
                         platform::HostFileError& error);

}  // namespace kelvara
