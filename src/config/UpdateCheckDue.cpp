/*
 * Turns the check mode into an interval of 1, 7 or 30 days and compares it with the time since the
 * last check.
 */
#include "config/UpdateCheckDue.h"

namespace kelvara {

bool IsUpdateCheckDue(TCheckMode mode, TDateTime lastCheck, TDateTime now) {
  double days = 0;
  switch (mode) {
    case ckDAY:
      days = 1;
      break;
    case ckWEEK:
      days = 7;
      break;
    case ckMONTH:
      days = 30;
      break;
    case ckNEVER:
      return false;
  }
  return now - lastCheck >= days || now < lastCheck;
}

}  // namespace kelvara
