// When the automatic update check at the main window's first show is due.
#pragma once

#include "config/DateTime.h"
#include "config/uConfig.h"

namespace kelvara {

// Whether the check is due: ckDAY after at least 1 day since `lastCheck`,
// ckWEEK 7 days, ckMONTH 30 days, ckNEVER never. A last check in the
// future (the clock was set back) is due as well, or no check would run
// until the clock caught up again.
bool IsUpdateCheckDue(TCheckMode mode, TDateTime lastCheck, TDateTime now);

}  // namespace kelvara
