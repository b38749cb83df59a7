// Task Scheduler 1.0 routines over the platform's scheduler: the cleaning
// task as a ".job" work item. Work items are addressed by their bare name
// ("Kelvara Schedule Task"; the file is "Kelvara Schedule Task.job"): the
// scheduler adds the extension itself, and a name with ".job" is refused
// by some schedulers (Wine's), which would hide the item from the lookup
// and from the deletion.
#pragma once

#include <optional>
#include <string>

#include "autoclean/ScheduleBuilders.h"
#include "platform/SchedulerApi.h"

namespace kelvara {

// The work item of that name; nullopt when there is none or no scheduler.
std::optional<platform::FoundJob> FindJob(const std::wstring& name);
// The scheduler's result of the deletion; -1 without a scheduler object.
long DeleteJob(const std::wstring& name);

// The work item of the cleaning task: the program with "-a", working in the
// program's folder (with its trailing backslash), the comment, the current
// user's account and "run only if logged on".
platform::JobDefinition CleaningJobFor(const std::wstring& program);
// Deletes an old cleaning work item, then creates the new one with the
// choice's trigger starting `today`. False when the work item could not be
// created; whether the trigger was saved is not reported.
bool CreateCleaningJob(const std::wstring& program, const TScheduleChoice& choice, const TDateParts& today);

}  // namespace kelvara
