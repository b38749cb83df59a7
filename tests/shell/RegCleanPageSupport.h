// The cleaner page in tests: a recording view, a small examined machine
// with the program's folder and English.ini, and helpers that hand the page
// notifications as the engines' workers copy them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/uConfig.h"
#include "shell/uRegistryClean.h"
#include "support/ScanFixture.h"

namespace kelvara::test {

class RecordingPageView final : public TRegCleanView {
 public:
  struct Line {
    std::wstring text;
    TColor color = 0;
    TStatusIcon icon = TStatusIcon::None;
  };

  void ShowStartPanel() override { panel = L"start"; }
  void ShowWorkPanel() override { panel = L"work"; }
  void SetAdvice(const std::wstring& first, const std::wstring& second, TColor color, TStatusIcon icon) override {
    adviceFirst = first;
    advice = Line{second, color, icon};
  }
  void SetStatus(const std::wstring& text, TColor color, TStatusIcon icon) override {
    status = Line{text, color, icon};
    if (onStatus) onStatus();
  }
  void SetStatusVisible(bool visible) override { statusVisible = visible; }
  void SetInfo(const std::wstring& text) override { info = text; }
  void SetInfoVisible(bool visible) override { infoVisible = visible; }
  void SetProgress(std::int32_t position, std::int32_t maximum) override {
    progress = position;
    progressMax = maximum;
  }
  void SetProgressVisible(bool visible) override { progressVisible = visible; }
  void SetControlText(TRegCleanControl control, const std::wstring& text) override { texts[control] = text; }
  void SetControlState(TRegCleanControl control, bool visible, bool enabled) override {
    states[control] = {visible, enabled};
  }
  void SetTimer(TPageTimer timer, bool running) override { timers[timer] = running; }
  void RowsChanged() override { ++rowsChanged; }
  void SetTreeCheckable(bool on) override { checkable = on; }
  void SetBusy(bool on) override { busy = on; }
  void ProcessMessages() override {}
  std::optional<std::wstring> AskExportFile(const std::wstring& fileName) override {
    proposedExport = fileName;
    return exportAnswer;
  }
  bool AskYesNo(const std::wstring& question) override {
    questions.push_back(question);
    return yes;
  }
  void ShowMessage(TMessageKind, const std::wstring& text) override { messages.push_back(text); }
  bool RunCustomScan(std::vector<TEntry>& rows) override { return customScan ? customScan(rows) : false; }
  void RequestClose() override { ++closeRequests; }

  [[nodiscard]] bool Visible(TRegCleanControl c) const { return states.at(c).first; }
  [[nodiscard]] bool Enabled(TRegCleanControl c) const { return states.at(c).second; }
  [[nodiscard]] std::wstring Text(TRegCleanControl c) const { return texts.at(c); }

  std::wstring panel;
  std::wstring adviceFirst;
  Line advice;
  Line status;
  bool statusVisible = false;
  std::wstring info;
  bool infoVisible = false;
  std::int32_t progress = 0;
  std::int32_t progressMax = 0;
  bool progressVisible = false;
  std::map<TRegCleanControl, std::wstring> texts;
  std::map<TRegCleanControl, std::pair<bool, bool>> states;
  std::map<TPageTimer, bool> timers;
  int rowsChanged = 0;
  bool checkable = true;
  bool busy = false;
  int closeRequests = 0;
  std::wstring proposedExport;
  std::optional<std::wstring> exportAnswer;
  bool yes = false;
  std::vector<std::wstring> questions;
  std::vector<std::wstring> messages;
  std::function<bool(std::vector<TEntry>&)> customScan;
  std::function<void()> onStatus;
};

// A machine with two dangling startup entries (safe findings), one healthy
// startup entry, and a file type whose open command names a missing
// program (an unsafe finding).
extern const wchar_t* const kPageMachine;

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A page on `config_`, first shown.
  std::unique_ptr<TFrmRegClean> NewPage();
  void WriteConfig(const std::string& text) const;
  [[nodiscard]] std::filesystem::path ConfigFile() const { return machine_.DataFolder() / "Config.ini"; }
  // A language file "Test.ini" in the program's folder with the given
  // lines under [Message], made the current language.
  void UseTestLanguage(const std::wstring& messageLines) const;

  // Notifications as the workers hand them over.
  static void Started(TFrmRegClean& page);
  static void Category(TFrmRegClean& page, TScanType type, std::int32_t keyCount = 10);
  static void Found(TFrmRegClean& page, TScanType type, const std::wstring& key, const std::wstring& value, bool safe,
                    const std::wstring& data = L"C:\\gone.exe");
  static void Finished(TFrmRegClean& page, TJobStatus status = SStop);

  ScanFixture machine_;
  std::filesystem::path program_;
  TConfig config_;
  RecordingPageView view_;
};

}  // namespace kelvara::test
