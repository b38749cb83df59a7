/*
 * Works with the Task Scheduler in two forms: the 2.0 service for tasks kept in folders, and the
 * 1.0 scheduler for named work items. Connect makes the 2.0 service and its root folder once, and
 * OpenFolder, FindTask, RegisterTask and DeleteTask go through it. JobScheduler makes the 1.0
 * object lazily for FindJob, DeleteJob and CreateJob. Both paths first run EnsureCom, whose stored
 * result decides whether the destructor ends COM after releasing every object.
 */
#include "platform/win32/Win32Scheduler.h"

#include "platform/win32/ComText.h"
#include "platform/win32/Win32TaskDefinition.h"

namespace kelvara::platform::win32 {
namespace {

// Traits for Win32Handle over service-manager handles: null is the empty value, and
// CloseServiceHandle releases a handle.
struct ServiceTraits {
  using Handle = SC_HANDLE;
  static SC_HANDLE Empty() noexcept { return nullptr; }
  static bool IsValid(SC_HANDLE h) noexcept { return h != nullptr; }
  static void Close(SC_HANDLE h) noexcept { ::CloseServiceHandle(h); }
};
using ServiceHandle = Win32Handle<ServiceTraits>;

// The first trigger's type and the first action's path of a definition.
void ReadDefinition(IRegisteredTask& task, RegisteredTask& result) {
  ComPtr<ITaskDefinition> definition;
  // Without a definition, the result is left as it was.
  if (FAILED(task.get_Definition(definition.put())) || !definition) return;
  ComPtr<IActionCollection> actions;
  LONG count = 0;
  if (SUCCEEDED(definition.get()->get_Actions(actions.put())) && SUCCEEDED(actions.get()->get_Count(&count))) {
    ComPtr<IAction> action;
    ComPtr<IExecAction> exec;
    Bstr path;
    // Task Scheduler 2.0 collections count from 1. No actions gives an empty path; a first action
    // that is not an exec action, or any failed call, leaves the path untouched.
    if (count < 1) {
      result.firstActionPath = std::wstring();
    } else if (SUCCEEDED(actions.get()->get_Item(1, action.put())) &&
               SUCCEEDED(action.get()->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.put()))) &&
               SUCCEEDED(exec.get()->get_Path(path.put()))) {
      result.firstActionPath = path.text();
    }
  }
  ComPtr<ITriggerCollection> triggers;
  ComPtr<ITrigger> trigger;
  TASK_TRIGGER_TYPE2 type{};
  count = 0;
  // Only a readable first trigger sets firstTriggerType; otherwise the value is left as it was.
  if (SUCCEEDED(definition.get()->get_Triggers(triggers.put())) && SUCCEEDED(triggers.get()->get_Count(&count)) &&
      count >= 1 && SUCCEEDED(triggers.get()->get_Item(1, trigger.put())) &&
      SUCCEEDED(trigger.get()->get_Type(&type))) {
    result.firstTriggerType = static_cast<int>(type);
  }
}

}  // namespace

Win32Scheduler::~Win32Scheduler() {
  // Every COM object is released before CoUninitialize, since a release after COM has ended on
  // this thread would call into an uninitialised library.
  fJobs.reset();
  fRoot.reset();
  fService.reset();
  // Both S_OK and S_FALSE count as success, and each needs its own CoUninitialize. A failed
  // initialisation, such as a thread already in another apartment, is not undone.
  if (fComResult && SUCCEEDED(*fComResult)) ::CoUninitialize();
}

// Runs CoInitializeEx only on the first call and keeps its result for the destructor.
void Win32Scheduler::EnsureCom() {
  // A thread already in another apartment keeps it; COM works there too.
  if (!fComResult) fComResult = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

// Returns 0 when the Schedule service runs or its start was accepted, and otherwise the Win32
// error of the step that failed. It does not wait for the service to finish starting.
long Win32Scheduler::EnsureService() {
  const ServiceHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return static_cast<long>(::GetLastError());
  const ServiceHandle service(::OpenServiceW(manager.get(), L"Schedule", SERVICE_QUERY_STATUS | SERVICE_START));
  if (!service) return static_cast<long>(::GetLastError());
  SERVICE_STATUS status{};
  if (!::QueryServiceStatus(service.get(), &status)) return static_cast<long>(::GetLastError());
  if (status.dwCurrentState == SERVICE_RUNNING) return 0;
  if (!::StartServiceW(service.get(), 0, nullptr)) {
    const DWORD error = ::GetLastError();
    // The service may start between the status query and this call; that case also counts as
    // running.
    return error == ERROR_SERVICE_ALREADY_RUNNING ? 0 : static_cast<long>(error);
  }
  return 0;
}

bool Win32Scheduler::Connect() {
  // Only the first call does the work; later calls report whether the root folder was obtained and
  // never retry.
  if (fTried) return static_cast<bool>(fRoot);
  fTried = true;
  EnsureCom();
  if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                reinterpret_cast<void**>(fService.put())))) {
    return false;
  }
  // Four empty variants connect to the local computer as the current user.
  if (FAILED(fService.get()->Connect(EmptyVariant(), EmptyVariant(), EmptyVariant(), EmptyVariant()))) {
    // fService is cleared on each failure, so a failed Connect leaves no half-made connection
    // behind.
    fService.reset();
    return false;
  }
  const Bstr root(L"\\");
  if (FAILED(fService.get()->GetFolder(root.get(), fRoot.put())) || !fRoot) {
    fService.reset();
    return false;
  }
  return true;
}

ComPtr<ITaskFolder> Win32Scheduler::OpenFolder(const std::wstring& folder, bool create) {
  ComPtr<ITaskFolder> opened;
  if (!Connect()) return opened;
  if (folder == L"\\") {
    // The AddRef gives `opened` its own reference, which it releases when it goes, so fRoot keeps
    // the one it holds.
    fRoot.get()->AddRef();
    opened.reset(fRoot.get());
    return opened;
  }
  const Bstr path(folder);
  if (SUCCEEDED(fService.get()->GetFolder(path.get(), opened.put())) && opened) return opened;
  // The failed lookup may have left something in `opened`, so it is emptied before CreateFolder
  // fills it. CreateFolder runs from the root folder with the same path.
  opened.reset();
  if (create && FAILED(fRoot.get()->CreateFolder(path.get(), EmptyVariant(), opened.put()))) opened.reset();
  return opened;
}

std::optional<RegisteredTask> Win32Scheduler::FindTask(const std::wstring& folder, const std::wstring& name) {
  const ComPtr<ITaskFolder> opened = OpenFolder(folder, false);
  if (!opened) return std::nullopt;
  // Looked up by name: the service compares names without regard to case,
  // so the name it reports is compared exactly here.
  const Bstr wanted(name);
  ComPtr<IRegisteredTask> task;
  Bstr found;
  if (FAILED(opened.get()->GetTask(wanted.get(), task.put())) || !task || FAILED(task.get()->get_Name(found.put())) ||
      found.text() != name) {
    return std::nullopt;
  }
  RegisteredTask result;
  result.name = found.text();
  ReadDefinition(*task.get(), result);
  DATE next = 0;
  // Only S_OK sets nextRunTime; other success codes leave it unset.
  if (task.get()->get_NextRunTime(&next) == S_OK) result.nextRunTime = next;
  return result;
}

TaskRegistrationResult Win32Scheduler::RegisterTask(const std::wstring& folder, const std::wstring& name,
                                                    const TaskDefinition& definition) {
  // step names the stage that failed and stays empty on success. error holds the HRESULT where a
  // call produced one; connection and folder failures carry none.
  TaskRegistrationResult result;
  if (!Connect()) {
    result.step = L"connection";
    return result;
  }
  ComPtr<ITaskDefinition> target;
  if (const HRESULT made = fService.get()->NewTask(0, target.put()); FAILED(made) || !target) {
    result.error = made;
    result.step = L"new task";
    return result;
  }
  // The definition is filled before the folder is opened, so a bad definition never creates the
  // folder.
  if (const DefinitionFailure failed = FillTaskDefinition(*target.get(), definition); !failed.step.empty()) {
    result.error = failed.error;
    result.step = failed.step;
    return result;
  }
  const ComPtr<ITaskFolder> into = OpenFolder(folder, true);
  if (!into) {
    result.step = L"folder " + folder;
    return result;
  }
  const Bstr taskName(name);
  VARIANT user = EmptyVariant();
  VARIANT password = EmptyVariant();
  VARIANT security = EmptyVariant();
  ComPtr<IRegisteredTask> registered;
  const HRESULT done = into.get()->RegisterTaskDefinition(taskName.get(), target.get(), definition.createFlags, user,
                                                          password, static_cast<TASK_LOGON_TYPE>(definition.logonType),
                                                          security, registered.put());
  if (FAILED(done)) {
    result.error = done;
    result.step = L"registration";
    return result;
  }
  // A successful registration that returns no task object is reported as kNoTask.
  result.outcome = registered ? TaskRegistration::kRegistered : TaskRegistration::kNoTask;
  return result;
}

long Win32Scheduler::DeleteTask(const std::wstring& folder, const std::wstring& name) {
  const ComPtr<ITaskFolder> opened = OpenFolder(folder, false);
  // The folder is only looked up, never created; a missing folder gives E_FAIL.
  if (!opened) return E_FAIL;
  const Bstr taskName(name);
  return opened.get()->DeleteTask(taskName.get(), 0);
}

ITaskScheduler* Win32Scheduler::JobScheduler() {
  // Made on first use. A failed creation leaves fJobs empty, so the next call tries again; the
  // returned pointer stays owned by fJobs.
  if (!fJobs) {
    EnsureCom();
    if (FAILED(::CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                  reinterpret_cast<void**>(fJobs.put())))) {
      fJobs.reset();
    }
  }
  return fJobs.get();
}

std::optional<FoundJob> Win32Scheduler::FindJob(const std::wstring& name) {
  ITaskScheduler* jobs = JobScheduler();
  if (jobs == nullptr) return std::nullopt;
  ComPtr<ITask> task;
  if (FAILED(jobs->Activate(name.c_str(), IID_ITask, reinterpret_cast<IUnknown**>(task.put()))) || !task) {
    return std::nullopt;
  }
  FoundJob found;
  SYSTEMTIME next{};
  found.nextRunResult = task.get()->GetNextRunTime(&next);
  // nextRunResult is kept as returned, and nextRun is filled only on S_OK.
  if (found.nextRunResult == S_OK) {
    found.nextRun = LocalDateTime{next.wYear, next.wMonth, next.wDay, next.wHour, next.wMinute, next.wSecond};
  }
  WORD count = 0;
  ComPtr<ITaskTrigger> trigger;
  TASK_TRIGGER record{};
  // The 1.0 trigger record must carry its own size before GetTrigger fills it. 1.0 triggers count
  // from 0, unlike the 2.0 collections.
  record.cbTriggerSize = sizeof record;
  if (SUCCEEDED(task.get()->GetTriggerCount(&count)) && count > 0 &&
      SUCCEEDED(task.get()->GetTrigger(0, trigger.put())) && SUCCEEDED(trigger.get()->GetTrigger(&record))) {
    found.firstTriggerType = static_cast<int>(record.TriggerType);
  }
  return found;
}

long Win32Scheduler::DeleteJob(const std::wstring& name) {
  ITaskScheduler* jobs = JobScheduler();
  // -1 stands for no scheduler object; otherwise the result is the HRESULT of Delete.
  if (jobs == nullptr) return -1;
  return jobs->Delete(name.c_str());
}

JobCreation Win32Scheduler::CreateJob(const JobDefinition& job, const JobTrigger& trigger) {
  JobCreation result;
  ITaskScheduler* jobs = JobScheduler();
  if (jobs == nullptr) return result;
  ComPtr<ITask> task;
  if (FAILED(jobs->NewWorkItem(job.name.c_str(), CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(task.put()))) ||
      !task) {
    return result;
  }
  // created means the work item exists; saved below tells whether it was written out.
  result.created = true;
  // The settings' results are not examined: the work item exists, and the
  // saving below decides whether it is kept.
  task.get()->SetApplicationName(job.application.c_str());
  task.get()->SetParameters(job.parameters.c_str());
  task.get()->SetComment(job.comment.c_str());
  task.get()->SetWorkingDirectory(job.workingDirectory.c_str());
  task.get()->SetAccountInformation(job.accountName.c_str(), nullptr);
  task.get()->SetFlags(job.flags);

  TASK_TRIGGER record{};
  record.cbTriggerSize = trigger.size;
  record.wBeginYear = trigger.beginYear;
  record.wBeginMonth = trigger.beginMonth;
  record.wBeginDay = trigger.beginDay;
  record.wEndYear = trigger.endYear;
  record.wEndMonth = trigger.endMonth;
  record.wEndDay = trigger.endDay;
  record.wStartHour = trigger.startHour;
  record.wStartMinute = trigger.startMinute;
  record.MinutesDuration = trigger.minutesDuration;
  record.MinutesInterval = trigger.minutesInterval;
  record.rgFlags = trigger.flags;
  record.TriggerType = static_cast<TASK_TRIGGER_TYPE>(trigger.triggerType);
  // Only the daily, weekly and monthly-date types fill their union member; other trigger types
  // keep it zeroed.
  switch (trigger.triggerType) {
    case kJobTriggerDaily:
      record.Type.Daily.DaysInterval = trigger.daysInterval;
      break;
    case kJobTriggerWeekly:
      record.Type.Weekly.WeeksInterval = trigger.weeksInterval;
      record.Type.Weekly.rgfDaysOfTheWeek = trigger.daysOfTheWeek;
      break;
    case kJobTriggerMonthlyDate:
      record.Type.MonthlyDate.rgfDays = trigger.days;
      record.Type.MonthlyDate.rgfMonths = trigger.months;
      break;
    default:
      break;
  }
  WORD index = 0;
  ComPtr<ITaskTrigger> added;
  ComPtr<IPersistFile> file;
  // saved is true only when every step succeeds. Save with null writes the item to the file it was
  // created under.
  result.saved = SUCCEEDED(task.get()->CreateTrigger(&index, added.put())) &&
                 SUCCEEDED(added.get()->SetTrigger(&record)) &&
                 SUCCEEDED(task.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) &&
                 SUCCEEDED(file.get()->Save(nullptr, TRUE));
  return result;
}

}  // namespace kelvara::platform::win32
