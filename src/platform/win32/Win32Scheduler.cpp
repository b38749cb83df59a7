#include "platform/win32/Win32Scheduler.h"

#include <oleauto.h>

namespace kelvara::platform::win32 {
namespace {

// A BSTR owned for the length of one call.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : value_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr() = default;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { ::SysFreeString(value_); }
  [[nodiscard]] BSTR get() const noexcept { return value_; }
  BSTR* put() noexcept {
    ::SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }
  [[nodiscard]] std::wstring text() const { return value_ == nullptr ? std::wstring() : std::wstring(value_); }

 private:
  BSTR value_ = nullptr;
};

VARIANT EmptyVariant() {
  VARIANT v;
  ::VariantInit(&v);
  return v;
}

}  // namespace

Win32Scheduler::Win32Scheduler() noexcept
    : fComResult(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}

Win32Scheduler::~Win32Scheduler() {
  fRoot.reset();
  fService.reset();
  if (SUCCEEDED(fComResult)) ::CoUninitialize();
}

bool Win32Scheduler::Connect() {
  if (fTried) return static_cast<bool>(fRoot);
  fTried = true;
  if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                reinterpret_cast<void**>(fService.put())))) {
    return false;
  }
  if (FAILED(fService.get()->Connect(EmptyVariant(), EmptyVariant(), EmptyVariant(), EmptyVariant()))) {
    fService.reset();
    return false;
  }
  const Bstr root(L"\\");
  if (FAILED(fService.get()->GetFolder(root.get(), fRoot.put()))) {
    fService.reset();
    return false;
  }
  return true;
}

ComPtr<ITaskFolder> Win32Scheduler::OpenFolder(const std::wstring& folder) {
  ComPtr<ITaskFolder> opened;
  if (!Connect()) return opened;
  if (folder == L"\\") {
    fRoot.get()->AddRef();
    opened.reset(fRoot.get());
    return opened;
  }
  const Bstr path(folder);
  if (FAILED(fService.get()->GetFolder(path.get(), opened.put()))) opened.reset();
  return opened;
}

std::optional<std::vector<std::wstring>> Win32Scheduler::TaskNames(const std::wstring& folder) {
  const ComPtr<ITaskFolder> opened = OpenFolder(folder);
  if (!opened) return std::nullopt;
  ComPtr<IRegisteredTaskCollection> tasks;
  if (FAILED(opened.get()->GetTasks(TASK_ENUM_HIDDEN, tasks.put()))) return std::nullopt;
  LONG count = 0;
  if (FAILED(tasks.get()->get_Count(&count))) return std::nullopt;
  std::vector<std::wstring> names;
  for (LONG i = 1; i <= count; ++i) {
    VARIANT index = EmptyVariant();
    index.vt = VT_I4;
    index.lVal = i;
    ComPtr<IRegisteredTask> task;
    if (FAILED(tasks.get()->get_Item(index, task.put()))) continue;
    Bstr name;
    if (SUCCEEDED(task.get()->get_Name(name.put()))) names.push_back(name.text());
  }
  return names;
}

std::optional<std::wstring> Win32Scheduler::FirstActionPath(const std::wstring& folder, const std::wstring& task) {
  const ComPtr<ITaskFolder> opened = OpenFolder(folder);
  if (!opened) return std::nullopt;
  const Bstr name(task);
  ComPtr<IRegisteredTask> registered;
  ComPtr<ITaskDefinition> definition;
  ComPtr<IActionCollection> actions;
  LONG count = 0;
  if (FAILED(opened.get()->GetTask(name.get(), registered.put())) ||
      FAILED(registered.get()->get_Definition(definition.put())) ||
      FAILED(definition.get()->get_Actions(actions.put())) || FAILED(actions.get()->get_Count(&count))) {
    return std::nullopt;
  }
  if (count < 1) return std::wstring();
  ComPtr<IAction> action;
  ComPtr<IExecAction> exec;
  Bstr path;
  if (FAILED(actions.get()->get_Item(1, action.put())) ||
      FAILED(action.get()->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.put()))) ||
      FAILED(exec.get()->get_Path(path.put()))) {
    return std::nullopt;
  }
  return path.text();
}

}  // namespace kelvara::platform::win32
