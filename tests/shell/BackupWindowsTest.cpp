// The backup window TFrmBackup (restore point or full backup) and the full
// backup window TFrm_br, on the snapshot registry and a scripted System
// Restore: which questions and messages each state of System Restore
// gives, how a locked registry editor is dealt with, and a full backup and
// restore run through the window with its status texts and Cancel rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/SnapshotTestFolder.h"
#include "platform/Text.h"
#include "platform/snapshot/SnapshotPlatform.h"
#include "registry/NefoRegistry.h"
#include "registry/RegFun.h"
#include "repair/USysRestoreFuns.h"
#include "shell/UCreateBackup.h"
#include "shell/uBackupAndRestore.h"
#include "sysutil/WindowsVersions.h"

namespace kelvara::test {
namespace {

namespace fs = std::filesystem;

// The per-user policy key where LockRegistryEditor sets DisableRegistryTools, and which the second
// test makes refuse writes so that the unlock fails.
constexpr wchar_t kPolicies[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

// Receives the worker's close request as the busy hint would.
class HintTarget final : public TMessageTarget {
 public:
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    // Only a WM_CLOSE_HINT whose lParam carries kHintCloseMark counts as a close request, and its
    // wParam becomes the code. Any other message leaves the code alone.
    if (message == WM_CLOSE_HINT && lParam == kHintCloseMark) code = static_cast<std::int32_t>(wParam);
    return 0;
  }
  // If no close request arrives, RunRestorePointWorker returns this value unchanged, so the window
  // sees a code that no worker sent.
  std::int32_t code = 12345;  // no close request
};

// TFrmBackup's window: what it showed, asked and ran, in order.
class RecordingBackupView final : public TCreateBackupView {
 public:
  void SetCaption(const std::wstring& text) override { caption = text; }
  // operator[] adds an entry for a name that was never set, so reading a text also adds it to the
  // map.
  std::wstring ComponentText(const std::wstring& name) override { return texts[name]; }
  void SetComponentText(const std::wstring& name, const std::wstring& text) override { texts[name] = text; }
  void Hide() override { hidden = true; }
  void ShowAgain() override {
    // The expected event lists contain "shown again" only after TFrmBackup has hidden the window.
    // A ShowAgain on a visible window records nothing, and Hide itself records nothing.
    if (hidden) events.push_back(L"shown again");
    hidden = false;
  }
  void Close() override { events.push_back(L"closed"); }
  void ShowInformation(const std::wstring& text) override { events.push_back(L"info: " + text); }
  void ShowError(const std::wstring& text) override { events.push_back(L"error: " + text); }
  bool AskConfirmation(const std::wstring& question) override {
    events.push_back(L"ask: " + question);
    return answer;
  }
  void SetBusyCursor(bool) override {}
  // Runs the real restore-point worker against the scripted System Restore in place of the hint
  // window. The worker is created and started inside its own block, and the code is read only
  // after that block has ended it.
  std::int32_t RunRestorePointWorker(TWorkType workType, std::int64_t sequenceNumber,
                                     const std::wstring& text) override {
    events.push_back(L"hint: " + text);
    HintTarget hint;
    {
      TSystemRestoreWorker worker(workType, kRestorePointDescription, &hint, sequenceNumber);
      worker.Start();
    }
    return hint.code;
  }
  // Records only the target folder and file name. No backup is made here, so the test checks just
  // the arguments TFrmBackup passes.
  void RunFullBackup(const std::wstring& folder, const std::wstring& fileName) override {
    events.push_back(L"full backup: " + folder + L" | " + fileName);
  }

  std::wstring caption;
  std::map<std::wstring, std::wstring> texts;
  std::vector<std::wstring> events;
  bool hidden = false;
  // Every AskConfirmation returns this answer. It defaults to yes, so unless a test says
  // otherwise, each question is accepted.
  bool answer = true;
};

class BackupWindowsTest : public ::testing::Test {
 protected:
  // Each call builds new snapshot facilities, with drive C mapped to the folder "c", and installs
  // them. InitSystemFacts runs afterwards so that it reads the snapshot platform.
  void Install(platform::SystemRestoreScript script, bool withClientLibrary = true) {
    // The client library file is present only when asked for. The "no client library" case leaves
    // it out to reach the not-supported message.
    if (withClientLibrary) folder_.File("c/Windows/System32/srclient.dll");
    platform::SnapshotSettings settings;
    settings.drives[L'C'] = {folder_.Wide("c")};
    settings.systemRestore = std::move(script);
    facilities_ = platform::MakeSnapshotFacilities(std::move(settings));
    platform::Install(facilities_.Platform());
    InitSystemFacts();
  }
  static void LockRegistryEditor() {
    TNefoRegistry reg;
    reg.SetRootKey(platform::kHkeyCurrentUser);
    // ASSERT_TRUE in this void helper ends only the helper on failure, not the test that called
    // it.
    ASSERT_TRUE(reg.OpenKey(kPolicies, true));
    reg.WriteInteger(L"DisableRegistryTools", 1);
  }

  SnapshotTestFolder folder_;
  platform::SnapshotFacilities facilities_;
};

// System Restore as SRCLIENT.DLL and WMI report it.
platform::SystemRestoreScript Script(bool loads, std::uint32_t queryStatus, std::optional<std::uint32_t> create) {
  platform::SystemRestoreScript script;
  script.clientLoads = loads;
  // The query succeeds only when its status is 0. The cases pair status 1058 with the question
  // that asks whether to enable System Restore.
  script.setResult.succeeded = queryStatus == 0;
  script.setResult.status = queryStatus;
  script.listSucceeds = true;
  // std::nullopt scripts a WMI create call that gives no out-object. A value scripts what the call
  // returns.
  script.createReturn = create;
  script.enableReturn = 0;
  return script;
}

TEST_F(BackupWindowsTest, TheRestorePointFlowAnswersEveryStateOfSystemRestore) {
  const std::wstring failed = L"info: Failure to create restore point.";
  const std::wstring ask = L"ask: System Restore is disabled. Do you want to enable system restore?";
  const std::wstring hint = L"hint: Creating a system restore point...";
  struct Case {
    const char* name;
    bool library;
    platform::SystemRestoreScript script;
    bool answer;
    std::vector<std::wstring> events;
  };
  const std::vector<Case> cases = {
      {"no client library",
       false,
       Script(true, 0, 0),
       true,
       {L"info: The feature is not supported on this operating system.", L"shown again"}},
      {"the library does not load", true, Script(false, 0, 0), true, {failed, L"shown again"}},
      {"switched off, not switched on", true, Script(true, 1058, 0), false, {ask, L"shown again"}},
      {"switched off, switched on and made",
       true,
       Script(true, 1058, 0),
       true,
       {ask, hint, L"info: The restore point is created.", L"closed"}},
      {"on and made", true, Script(true, 0, 0), true, {hint, L"info: The restore point is created.", L"closed"}},
      // Wine: the method returns no out-object, which is no success.
      {"no answer from WMI",
       true,
       Script(true, 0, std::nullopt),
       true,
       {hint, failed + L"Error Message: -1", L"shown again"}},
      {"WMI refuses", true, Script(true, 0, 1058), true, {hint, failed + L"Error Message: -1", L"shown again"}},
  };
  // Each case starts from an empty drive folder and a fresh install, so the library file and the
  // call log of the previous case do not carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_.Path() / "c");
    Install(c.script, c.library);
    RecordingBackupView view;
    view.answer = c.answer;
    // The backup folder is passed in but is not used by this flow; only the restore-point button
    // is pressed.
    TFrmBackup window(view, L"C:\\Backup\\");
    window.btnsysClick();
    EXPECT_EQ(view.events, c.events);
    // The switch is made without a second question when the user agreed.
    bool enabled = false;
    // Checks the scripted System Restore's call log for any Enable call, whatever its arguments.
    for (const auto& call : facilities_.systemRestore->Calls()) enabled = enabled || call.starts_with(L"Enable(");
    // Enable is expected only for an agreed switch-on. For example, "switched off, not switched
    // on" has status 1058 but answer false, so no Enable call; "on and made" has answer true but
    // status 0, so again none.
    EXPECT_EQ(enabled, c.answer && c.script.setResult.status == 1058) << ToUtf8(view.events.back());
  }
}

TEST_F(BackupWindowsTest, AFullBackupUnlocksTheRegistryEditorOnlyWhenTheUserAgrees) {
  Install(Script(true, 0, 0));
  {
    RecordingBackupView view;
    TFrmBackup window(view, L"C:\\Data\\Backup\\");
    // The lock is set after the window exists but before the click, so it is the button handler
    // that finds it.
    LockRegistryEditor();
    view.answer = false;
    // With the answer false, the question is the only event: no backup is recorded, and the lock
    // stays set.
    window.btnregClick();
    ASSERT_EQ(view.events.size(), 1u);
    EXPECT_TRUE(view.events[0].starts_with(L"ask: Your regeditor has been disabled")) << ToUtf8(view.events[0]);
    EXPECT_TRUE(IsRegistryToolsDisabled());
  }
  {
    // A policy key the user may not change: the lock is seen, the unlock
    // fails and says so.
    facilities_.store->SetWritesRefused(platform::kHkeyCurrentUser, kPolicies, true);
    RecordingBackupView view;
    TFrmBackup window(view, L"C:\\Data\\Backup\\");
    // The default answer is yes, so an unlock is tried. The refused write turns it into an error,
    // and the window stays visible.
    window.btnregClick();
    ASSERT_EQ(view.events.size(), 2u);
    EXPECT_EQ(view.events[1], L"error: Can not unlock your regeditor, may be you need more privilege.");
    EXPECT_FALSE(view.hidden);
    // Writes are allowed again, so the lock from the first block is still in place for the third
    // window.
    facilities_.store->SetWritesRefused(platform::kHkeyCurrentUser, kPolicies, false);
  }
  RecordingBackupView view;
  TFrmBackup window(view, L"C:\\Data\\Backup\\");
  // Here the unlock succeeds, giving three events: the question, a full backup into the window's
  // folder, and a close. The window also ends up hidden.
  window.btnregClick();
  EXPECT_FALSE(IsRegistryToolsDisabled());
  ASSERT_EQ(view.events.size(), 3u);
  EXPECT_TRUE(view.events[1].starts_with(L"full backup: C:\\Data\\Backup\\ | ")) << ToUtf8(view.events[1]);
  EXPECT_EQ(view.events[2], L"closed");
  EXPECT_TRUE(view.hidden);
}

// TFrm_br's window. The worker's messages arrive on the worker's thread
// here (the Win32 view hands them to the window thread).
class RecordingProgressView final : public TBackupRestoreView, public TMessageTarget {
 public:
  void SetCaption(const std::wstring& text) override { Add(L"caption: " + text); }
  void ShowAnimation(bool) override {}
  void SetStatus(const std::wstring& text) override { Add(L"status: " + text); }
  void SetProgress(int percent) override { progress = percent; }
  void SetBusyCursor(bool busy) override { Add(busy ? L"busy" : L"not busy"); }
  void EnableCancel(bool enabled) override { Add(enabled ? L"cancel on" : L"cancel off"); }
  void StartTimer() override {}
  bool AskConfirmation(const std::wstring& question) override {
    Add(L"ask: " + question);
    return answer;
  }
  void ShowError(const std::wstring& text) override { Add(L"error: " + text); }
  void Close() override {
    Add(L"closed");
    closed = true;
  }
  // Worker messages come straight back into this object and are then passed to the window. So
  // window must be set before tmr1Timer, as each test does.
  TMessageTarget& ThreadTarget() override { return *this; }
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    return window->Send(message, wParam, lParam);
  }
  bool WaitClosed() const {
    // Polls for up to 1000 × 10 ms, about ten seconds, and then gives up.
    for (int i = 0; i < 1000 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return closed;
  }
  std::vector<std::wstring> Events() {
    // The events are copied under the mutex, because Add may be running on the worker's thread at
    // the same time.
    std::lock_guard lock(mutex);
    return events;
  }

  TFrm_br* window = nullptr;
  // Stays at -1 until the window reports progress. Atomic because the worker thread writes it.
  std::atomic<int> progress{-1};
  std::atomic<bool> closed{false};
  // Defaults to no, so a question about the registry editor is refused unless a test sets it.
  bool answer = false;

 private:
  void Add(const std::wstring& event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
  }
  std::mutex mutex;
  std::vector<std::wstring> events;
};

bool Has(const std::vector<std::wstring>& events, const std::wstring& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

TEST_F(BackupWindowsTest, TheFullBackupWindowBacksUpAndRestoresWithoutCancelDuringTheImport) {
  // The System Restore client does not load in this script. This test does not use System Restore.
  Install(Script(false, 0, 0));
  // Writes HKCU\Software\Planted\V. The value before the backup must come back after the restore.
  const auto setPlanted = [](const wchar_t* value) {
    TNefoRegistry reg;
    reg.SetRootKey(platform::kHkeyCurrentUser);
    ASSERT_TRUE(reg.OpenKey(L"Software\\Planted", true));
    reg.WriteString(L"V", value);
  };
  setPlanted(L"before");
  const TBackupFolders folders{folder_.Wide("program"), folder_.Wide("appdata")};
  std::wstring archive;
  {
    RecordingProgressView view;
    TFrm_br window(view, folders, false);
    view.window = &window;
    window.path = folder_.Wide("missing");
    window.FileName = L"PC 2026-1-2 3-4-5-6";
    window.FormShow();
    // A folder that does not exist gives the application-data folder.
    EXPECT_EQ(window.path, folder_.Wide("appdata/Kelvara/backup") + platform::HostFiles().Separator());
    // The timer tick starts the run. The test then waits for the close that the worker's messages
    // lead to.
    window.tmr1Timer();
    ASSERT_TRUE(view.WaitClosed());
    const std::vector<std::wstring> events = view.Events();
    EXPECT_EQ(events.front(), L"caption: Backup the registry");
    EXPECT_TRUE(Has(events, L"status: Create backup file.."));
    EXPECT_TRUE(Has(events, L"status: Compressing..."));
    EXPECT_EQ(view.progress, 100);
    EXPECT_EQ(events.back(), L"closed");
    // The busy cursor is cleared just before the window closes.
    EXPECT_EQ(events[events.size() - 2], L"not busy");
    // The archive name is the corrected folder, then FileName, then ".rbk".
    archive = window.path + L"PC 2026-1-2 3-4-5-6.rbk";
    EXPECT_TRUE(platform::HostFiles().FileExists(archive));
  }
  // Changed after the backup, so that reading "before" at the end proves the restore replaced it.
  setPlanted(L"changed");
  {
    RecordingProgressView view;
    TFrm_br window(view, folders, false);
    view.window = &window;
    // For a restore, FileName holds the full path of the archive. Bak false selects the restore
    // run.
    window.FileName = archive;
    window.Bak = false;
    window.FormShow();
    window.tmr1Timer();
    ASSERT_TRUE(view.WaitClosed());
    const std::vector<std::wstring> events = view.Events();
    EXPECT_EQ(events.front(), L"caption: Restore the registry");
    const auto import =
        std::find(events.begin(), events.end(), L"status: Restore Registry, this may take a few minutes..");
    ASSERT_NE(import, events.end());
    // Cancel must be switched off as the very next event after the import status, so the import
    // cannot be cancelled once it has started.
    EXPECT_EQ(*(import + 1), L"cancel off");
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const auto& e) { return e.starts_with(L"error: "); }))
        << ToUtf8(events.back());
  }
  TNefoRegistry reg;
  reg.SetRootKey(platform::kHkeyCurrentUser);
  ASSERT_TRUE(reg.OpenKeyReadOnly(L"Software\\Planted"));
  std::wstring value;
  ASSERT_TRUE(reg.ReadString(L"V", value));
  EXPECT_EQ(value, L"before");
}

TEST_F(BackupWindowsTest, ALockedRegistryEditorThatStaysLockedStartsNoRun) {
  Install(Script(false, 0, 0));
  LockRegistryEditor();
  RecordingProgressView view;
  TFrm_br window(view, TBackupFolders{folder_.Wide("program"), folder_.Wide("appdata")}, false);
  view.window = &window;
  window.FormShow();
  window.tmr1Timer();
  const std::vector<std::wstring> events = view.Events();
  // Three events: the caption, the refused question about the registry editor, and the close.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[1].starts_with(L"ask: Your regeditor has been disabled")) << ToUtf8(events[1]);
  EXPECT_EQ(events[2], L"closed");
  // No worker thread exists, so nothing ran. The lock is still set because the user refused.
  EXPECT_EQ(window.Thread(), nullptr);
  EXPECT_TRUE(IsRegistryToolsDisabled());
}

}  // namespace
}  // namespace kelvara::test
