/*
 * Sets up and drives the cleaner page for the PageTest fixture. SetUp builds a fresh machine from
 * kPageMachine, places a program folder with the repository's English.ini beside the machine's
 * data folder, and points the config's paths at them, each folder path ending in a separator.
 * TearDown waits until no engine is busy and then frees the engines. The four event helpers build
 * WM_REGSCAN events for scan start, category, finding and finish and pass them to
 * HandleEngineEvent, so tests call them in that order.
 */
#include "RegCleanPageSupport.h"

#include <fstream>
#include <thread>

#include "config/ConfigObject.h"
#include "config/LangLookup.h"
#include "platform/Encoding.h"
#include "repair/RegCleanerExport.h"
#include "support/TestData.h"

namespace kelvara::test {

namespace fs = std::filesystem;

const wchar_t* const kPageMachine =
    LR"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Run]
"Healthy"="C:\\Windows\\notepad.exe"
"OldUpdater"="\"C:\\Program Files\\OldApp\\updater.exe\" /background"

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run]
"OldChat"="C:\\Users\\Anna\\AppData\\Local\\OldChat\\chat.exe -autostart"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\.old]
@="OldGame.Save"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\OldGame.Save\shell\open\command]
@="\"C:\\Games\\OldGame\\game.exe\" \"%1\""
)";

void PageTest::SetUp() {
  // Clears the cached config objects first, so nothing read by an earlier test carries over.
  ResetConfigObject();
  machine_.LoadReg(kPageMachine);
  // Only notepad.exe exists on the machine, which keeps the Healthy startup entry from being
  // reported.
  machine_.AddFile(L"C:\\Windows\\notepad.exe");
  program_ = machine_.DataFolder().parent_path() / "program";
  fs::create_directories(program_ / "Languages");
  fs::create_directories(machine_.DataFolder());
  // The repository root is three parent steps up from a fixture path; the name x serves only to
  // get that folder.
  const fs::path repository = fs::path(FixturePath(L"x")).parent_path().parent_path().parent_path();
  fs::copy_file(repository / "Languages" / "English.ini", program_ / "Languages" / "English.ini");
  LoadLanguageFile((program_ / "Languages" / "English.ini").wstring());
  const wchar_t sep = fs::path::preferred_separator;
  config_.Path = program_.wstring() + sep;
  config_.DataPath = machine_.DataFolder().wstring() + sep;
  config_.ConfigFile = ConfigFile().wstring();
  config_.BackupDir = config_.DataPath + L"Backup" + sep;
  // With thread mode off, a scan or clean has finished by the time the click that started it
  // returns, so tests can check results at once; the threaded test switches it on.
  config_.ThreadMode = false;
  // Cleaning writes a backup first; one test switches this off to check that no backup is
  // recorded.
  config_.ClearCreateRestore = true;
}

void PageTest::TearDown() {
  while (IsEngineBusy()) std::this_thread::yield();
  FreeEngines();
  ResetConfigObject();
}

std::unique_ptr<TFrmRegClean> PageTest::NewPage() {
  auto page = std::make_unique<TFrmRegClean>(view_, config_);
  page->InitSettings();
  return page;
}

// Binary mode writes the \r\n line ends exactly as given.
void PageTest::WriteConfig(const std::string& text) const { std::ofstream(ConfigFile(), std::ios::binary) << text; }

void PageTest::UseTestLanguage(const std::wstring& messageLines) const {
  const std::wstring text = L"[Lang]\r\nNativeLanguage=Test\r\n[Message]\r\n" + messageLines;
  // UTF-16LE with a byte-order mark, so the language loader gets a wide-text file.
  const std::vector<std::uint8_t> bytes = EncodeText(text, TextEncoding::Utf16LeBom);
  std::ofstream(program_ / "Languages" / "Test.ini", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  LoadLanguageFile((program_ / "Languages" / "Test.ini").wstring());
}

void PageTest::Started(TFrmRegClean& page) {
  TEngineEvent event;
  event.message = WM_REGSCAN;
  event.code = SCAN_STARTED;
  page.HandleEngineEvent(event);
}

void PageTest::Category(TFrmRegClean& page, TScanType type, std::int32_t keyCount) {
  TEngineEvent event;
  event.message = WM_REGSCAN;
  event.code = SCAN_CATEGORY;
  event.lParam = type;
  event.keyCount = keyCount;
  page.HandleEngineEvent(event);
}

void PageTest::Found(TFrmRegClean& page, TScanType type, const std::wstring& key, const std::wstring& value, bool safe,
                     const std::wstring& data) {
  TEngineEvent event;
  event.message = WM_REGSCAN;
  event.code = SCAN_FOUND;
  event.finding = std::make_unique<TResultData>();
  // Every hand-made finding is a value under HKEY_CURRENT_USER, and its check box starts as
  // SafeToFix, the same as safe and unsafe findings from a real scan.
  event.finding->RegData = TRegData{platform::kHkeyCurrentUser, key, value, data, rfValue};
  event.finding->SafeToFix = safe;
  event.finding->Checked = safe;
  event.finding->ScanSection = type;
  // This fixed reason text is what exports print after the data.
  event.finding->ErrorMsg = L"Missing file";
  event.finding->User = L"Anna";
  page.HandleEngineEvent(event);
}

void PageTest::Finished(TFrmRegClean& page, TJobStatus status) {
  TEngineEvent event;
  event.message = WM_REGSCAN;
  event.code = SCAN_FINISHED;
  event.status = status;
  page.HandleEngineEvent(event);
}

}  // namespace kelvara::test
