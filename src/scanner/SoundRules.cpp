// Sound events whose sound file is gone. The event tree is walked down to
// the keys without sub-keys, whose default value names the sound.
#include <string>
#include <vector>

#include "config/LangLookup.h"
#include "registry/RegFun.h"
#include "registry/RegPaths.h"
#include "scanner/RegScanner.h"
#include "scanner/RuleMessages.h"
#include "sysutil/FileReferences.h"
#include "sysutil/PublicFuns.h"

namespace kelvara {

// Walks the event tree depth-first and tests only leaf keys. Recursion stops early once Aborted()
// is true.
void TRegScanner::ScanSoundEvents(platform::HKey root, const std::wstring& key) {
  // The delimiter is added once here, so parent + event forms the sub-key path at every depth.
  const std::wstring parent = IncludeKeyDelimiter(key);
  std::vector<std::wstring> events;
  GetRegSubKeys(root, key, events, true);
  const std::wstring shownPrefix = RootKeyToName(root) + L"\\" + parent;
  std::wstring sound;
  for (const std::wstring& event : events) {
    if (Aborted()) return;
    ReportKey(shownPrefix + event, true);
    const std::wstring eventKey = parent + event;
    // An empty sub-key name would make eventKey equal to parent itself, so it is never recursed
    // into; it is tested as a leaf instead.
    if (!event.empty() && CountRegSubKeys(root, eventKey) > 0) {
      ScanSoundEvents(root, eventKey);
      continue;
    }
    // The leaf's unnamed default value names the sound file.
    if (!ReadRegData(root, eventKey, L"", true, sound)) continue;
    const std::wstring path = GetFileFromRegData(sound, true);
    if (path.empty()) continue;
    if (const std::wstring_view driveType = RemovableDriveType(path); !driveType.empty()) {
      // A file on a drive reported by RemovableDriveType is flagged not safe to fix, since only
      // the media may be missing.
      AddResult(root, eventKey, L"", sound, rfValue, CurType(), false, MissingFileOnDriveMessage(path, driveType), L"");
    } else if (!PathExists(path)) {
      AddResult(root, eventKey, L"", sound, rfValue, CurType(), true,
                LangLookup(L"ErrorMessage", L"SoundFilenotexist", L"Sound File does not exist."), L"");
    }
  }
}

}  // namespace kelvara
