// A page of the main window (the registry cleaner, the tune-up, the
// registry defragmenter). A page is created on first use as a child that
// fills the window's centre panel; exactly one page is visible at a time,
// and a busy page keeps running while hidden.
//
// To host a page: implement TMainPage (its Win32 view is a child window of
// the main window's centre panel, TWin32MainWindow::PageParent, and passes
// the engine messages it receives to the page's state class) and register
// a factory for its index with TFrmKLV::RegisterPage before FormCreate.
// Its page button is shown only when a factory is registered.
#pragma once

#include <functional>
#include <memory>

#include "config/uConfig.h"

namespace kelvara {

inline constexpr int kPageCount = 3;
inline constexpr int kRegistryCleanerPage = 0;
inline constexpr int kTuneUpPage = 1;
inline constexpr int kRegistryDefragPage = 2;

class TMainPage {
 public:
  virtual ~TMainPage() = default;
  virtual void ShowPage(bool visible) = 0;
  // Re-localises the page and rebuilds the status texts it composes.
  virtual void LangChange() = 0;
  // Stores the page's own state at program end (into the config object).
  virtual void SaveAllChanges() = 0;
  // A long operation of the page runs.
  [[nodiscard]] virtual bool IsBusy() const = 0;
  // Asked before the main window closes; false keeps it open. The page
  // may ask the user. Running engines are the main window's concern.
  virtual bool CloseQuery() { return true; }
};

// Creates a page; it gets the main window's configuration record and
// changes it in place.
using TPageFactory = std::function<std::unique_ptr<TMainPage>(TConfig& config)>;

}  // namespace kelvara
