/*
 * Builds the findings export: each finding becomes one text line, the lines are joined with CR LF,
 * and the whole text is encoded and handed to the host's atomic file write.
 */
#include "shell/FindingsReport.h"

#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegPaths.h"

namespace kelvara {

std::wstring FindingsReportLine(const TResultData& finding) {
  const TRegData& data = finding.RegData;
  return RootKeyToName(data.root) + L"\\" + IncludeKeyDelimiter(data.key) + data.value + L" " + data.Data + L" : " +
         finding.ErrorMsg;
}

bool WriteFindingsReport(const std::wstring& fileName, const std::vector<const TResultData*>& findings,
                         platform::HostFileError& error) {
  std::wstring text;
  for (const TResultData* finding : findings) {
    text += FindingsReportLine(*finding);
    text += L"\r\n";
  }
  // The round trip decides the encoding: if converting to ANSI and back gives the same text, no
  // character was lost, so ANSI is used.
  const bool ansi = FromAnsi(ToAnsi(text)) == text;
  const std::vector<std::uint8_t> bytes = EncodeText(text, ansi ? TextEncoding::Ansi : TextEncoding::Utf16LeBom);
  return platform::HostFiles().WriteFileAtomic(fileName, bytes, error);
}

}  // namespace kelvara
