// TFrmOptimizer: the tune-up page's state and handlers. It owns the
// catalogue INI and the engine, fills the tree (bold category rows without
// check boxes, item rows with "Optimized" or "Unoptimized" in their
// colours), the three-colour status line, the four buttons and their
// rules, and runs Optimize and System Default on the checked items. The
// window itself is a TOptimizerView.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ColorText.h"
#include "config/MemIniFile.h"
#include "tuneup/OptStatusLine.h"
#include "tuneup/OptUtility.h"

namespace kelvara {

inline constexpr TColor kOptGreen = 0x1E6D31;     // RGB(49, 109, 30)
inline constexpr TColor kOptOrange = 0x0071E4;    // RGB(228, 113, 0)
inline constexpr TColor kOptDarkGrey = 0x383838;  // RGB(56, 56, 56)
inline constexpr TColor kOptCountRed = 0x8080FF;  // RGB(255, 128, 128)
inline constexpr int kOptRowHeight = 30;
inline constexpr int kOptItemIndent = 25;
inline constexpr int kOptStatusGap = 20;

enum class TOptControl { Optimize, SystemDefault, SelectAll, SelectNone, Hint };
enum class TOptMessageKind { Information, Error };

// One row of the tree.
struct TOptTreeRow {
  bool IsCategory = false;
  std::wstring Text;  // category text or the item's LongName
  int Image = 0;      // category rows: the category's image
  int Item = -1;      // item rows: the engine index
  bool Checked = false;
  std::wstring StatusText;  // item rows: "Optimized" or "Unoptimized"
  TColor StatusColor = 0;
};

class TOptimizerView {
 public:
  virtual ~TOptimizerView() = default;
  // Replaces the tree's rows (categories expanded).
  virtual void FillTree(const std::vector<TOptTreeRow>& rows) = 0;
  // The check mark of one row changed (Select All, Select None).
  virtual void RowsChecked() = 0;
  // The status line: AllOptimized shows the header's completion state and
  // the whole text in green; otherwise the information state, the count in
  // its colour between dark grey parts.
  virtual void SetStatusLine(const TOptStatusLine& line) = 0;
  virtual void SetControlText(TOptControl control, const std::wstring& text) = 0;
  virtual void SetControlEnabled(TOptControl control, bool enabled) = 0;
  virtual void ShowMessage(TOptMessageKind kind, const std::wstring& text) = 0;
};

class TFrmOptimizer {
 public:
  // `dataPath` (trailing separator) holds OptIgnoreList.txt and the undo
  // journal; `ssdTest` answers whether the machine has a solid-state disk.
  TFrmOptimizer(TOptimizerView& view, std::wstring dataPath, std::function<bool()> ssdTest);

  // The first call builds everything (InitSettings); later ones do nothing.
  void FormShow();
  void InitSettings();
  void Localize();
  void LangChange();
  // Writes the ignore list when it holds a name, and lets go of the engine.
  void SaveAllChanges();

  void btnoptimizeClick();
  void btnDefaultClick();
  void btnallClick();
  void btnnoneClick();
  // A click on the check box of `row`.
  void wstrvw1ItemCheck(int row, bool checked);

  [[nodiscard]] const std::vector<TOptTreeRow>& Rows() const noexcept { return fRows; }
  [[nodiscard]] TOptSettingsHelper* Engine() noexcept { return fOptObject.get(); }

 private:
  void FillTree(bool firstFill);
  void Run(bool restore);
  void ShowStatusLine();
  void SetButtons();
  void SetAllChecked(bool checked);
  [[nodiscard]] bool AnyItemChecked() const;

  TOptimizerView& fView;
  std::wstring fDataPath;
  std::function<bool()> fSSDTest;
  bool fInited = false;
  std::vector<TOptTreeRow> fRows;
  TMemIniFile fOptConfig;
  std::unique_ptr<TOptSettingsHelper> fOptObject;
};

}  // namespace kelvara
