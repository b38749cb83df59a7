/*
 * Drives the tune-up page. On first show, TFrmOptimizer loads the built-in catalogue and the
 * ignore list into an engine. It flattens the engine's items into category rows, each followed by
 * its item rows, and hands that list to the view. The rows are the state every handler works on: a
 * check click updates both the row and its engine item, and Optimize or System Default walk the
 * rows, run the engine on each checked item, then refill the tree from a fresh search. After
 * SaveAllChanges the engine is null, and FormShow does not rebuild it because fInited stays set.
 */
#include "tuneup/UOptimizer.h"

#include <algorithm>
#include <utility>

#include "config/LangLookup.h"
#include "tuneup/OptCatalogueText.h"
#include "tuneup/OptCategories.h"
#include "tuneup/OptIgnoreList.h"

namespace kelvara {

TFrmOptimizer::TFrmOptimizer(TOptimizerView& view, std::wstring dataPath, std::function<bool()> ssdTest)
    : fView(view), fDataPath(std::move(dataPath)), fSSDTest(std::move(ssdTest)) {}

void TFrmOptimizer::FormShow() {
  // fInited is set only by InitSettings, so a later show keeps the tree and the user's check
  // marks.
  if (fInited) return;
  InitSettings();
}

void TFrmOptimizer::InitSettings() {
  fInited = true;
  // The catalogue text and the ignore list must be loaded before the engine is built from them.
  // The SSD answer is taken once, here.
  fOptConfig.SetText(BuiltInOptCatalogue());
  LoadOptIgnoreList(fDataPath);
  fOptObject = std::make_unique<TOptSettingsHelper>(fOptConfig, fDataPath, fSSDTest());
  // true: each item starts checked exactly when it is not yet optimized.
  FillTree(true);
  Localize();
  SetButtons();
}

void TFrmOptimizer::Localize() {
  fView.SetControlText(TOptControl::Optimize,
                       LangLookup(L"Translation", L"FrmOptimizer.btnoptimize.Caption", L"Optimize"));
  fView.SetControlText(TOptControl::SystemDefault,
                       LangLookup(L"Translation", L"FrmOptimizer.btnDefault.Caption", L"System Default"));
  fView.SetControlText(TOptControl::SelectAll,
                       LangLookup(L"Translation", L"FrmOptimizer.btnall.Caption", L"Select All"));
  fView.SetControlText(TOptControl::SelectNone,
                       LangLookup(L"Translation", L"FrmOptimizer.btnnone.Caption", L"Select None"));
  fView.SetControlText(
      TOptControl::Hint,
      LangLookup(L"Translation", L"FrmOptimizer.lblhint.caption",
                 L"System tuneup can improve your network, speed your Windows and stablize your system."));
}

void TFrmOptimizer::LangChange() {
  Localize();
  // Rebuilds the rows so status texts use the new language; firstFill false keeps each item's
  // Checked. Before InitSettings there is no engine, so only the buttons change.
  if (fOptObject) FillTree(false);
}

void TFrmOptimizer::SaveAllChanges() {
  // Rows hold engine indexes, so they are dropped before the engine.
  fRows.clear();
  fOptObject.reset();
  // A failure to save the ignore list is not reported.
  platform::HostFileError error;
  SaveOptIgnoreList(fDataPath, error);
}

void TFrmOptimizer::FillTree(bool firstFill) {
  fRows.clear();
  // Each item's Optimized flag is refreshed before the rows are built, so the status text and
  // colour reflect the current search.
  fOptObject->SearchUnOptimizedItems();
  for (const TOptCategoryRow& category : GroupOptItems(*fOptObject)) {
    TOptTreeRow row;
    row.IsCategory = true;
    row.Text = OptCategoryText(category.Category);
    row.Image = OptCategoryImage(category.Category);
    fRows.push_back(std::move(row));
    for (int index : category.Items) {
      TOptItem& item = *fOptObject->Items(index);
      // Only the first fill derives check marks from the state. Later fills reuse item.Checked,
      // which every handler keeps in step with the rows.
      if (firstFill) item.Checked = !item.Optimized;
      TOptTreeRow itemRow;
      itemRow.Text = item.LongName;
      itemRow.Item = index;
      itemRow.Checked = item.Checked;
      itemRow.StatusText = item.Optimized ? LangLookup(L"Message", L"Optimized", L"Optimized")
                                          : LangLookup(L"Message", L"Unoptimized", L"Unoptimized");
      itemRow.StatusColor = item.Optimized ? kOptGreen : kOptOrange;
      fRows.push_back(std::move(itemRow));
    }
  }
  fView.FillTree(fRows);
  ShowStatusLine();
}

// With no engine the count shown is 0.
void TFrmOptimizer::ShowStatusLine() { fView.SetStatusLine(OptStatusLine(fOptObject ? fOptObject->UnOptCount() : 0)); }

bool TFrmOptimizer::AnyItemChecked() const {
  return std::any_of(fRows.begin(), fRows.end(), [](const TOptTreeRow& r) { return !r.IsCategory && r.Checked; });
}

void TFrmOptimizer::SetButtons() {
  const bool hasRows = !fRows.empty();
  fView.SetControlEnabled(TOptControl::SelectAll, hasRows);
  fView.SetControlEnabled(TOptControl::SelectNone, hasRows);
  // Optimize depends on the engine's UnOptCountEx, not on the check marks. System Default needs at
  // least one checked item row.
  fView.SetControlEnabled(TOptControl::Optimize, fOptObject && fOptObject->UnOptCountEx() > 0);
  fView.SetControlEnabled(TOptControl::SystemDefault, AnyItemChecked());
}

void TFrmOptimizer::Run(bool restore) {
  // The ignore list is rebuilt by every run. Optimize adds each unchecked item's TranName; System
  // Default leaves it empty.
  OptIgnoreList().clear();
  std::vector<std::wstring> errors;
  for (const TOptTreeRow& row : fRows) {
    if (row.IsCategory) continue;
    TOptItem& item = *fOptObject->Items(row.Item);
    if (row.Checked) {
      // A failing item's messages are copied from the engine right after its own call.
      if (!fOptObject->Optimize(item, restore)) {
        errors.insert(errors.end(), fOptObject->Errors().begin(), fOptObject->Errors().end());
      }
    } else if (!restore) {
      OptIgnoreList().push_back(item.TranName);
    }
  }
  // The tree is refilled from a fresh search first, so the collected messages appear once, after
  // the new states are shown.
  FillTree(false);
  SetButtons();
  if (errors.empty()) return;
  std::wstring text;
  // One message per line.
  for (const std::wstring& e : errors) text += e + L"\n";
  fView.ShowMessage(TOptMessageKind::Error, text);
}

void TFrmOptimizer::btnoptimizeClick() {
  // No rows means the engine listed no item at all.
  if (fRows.empty()) {
    fView.ShowMessage(TOptMessageKind::Information,
                      LangLookup(L"Tuneup", L"NoOptItem", L"There is no item can be optimized."));
    return;
  }
  if (!AnyItemChecked()) {
    fView.ShowMessage(TOptMessageKind::Information,
                      LangLookup(L"Tuneup", L"NoSelectedItem", L"You should to choose at lest one item to optimize."));
    return;
  }
  Run(false);
}

void TFrmOptimizer::btnDefaultClick() {
  if (!AnyItemChecked()) {
    fView.ShowMessage(TOptMessageKind::Information,
                      LangLookup(L"Tuneup", L"NoSelectedItem", L"You should to choose at lest one item to optimize."));
    return;
  }
  Run(true);
}

void TFrmOptimizer::SetAllChecked(bool checked) {
  for (TOptTreeRow& row : fRows) {
    if (row.IsCategory) continue;
    row.Checked = checked;
    // The engine item is kept in step, since the next FillTree reads Checked from it.
    fOptObject->Items(row.Item)->Checked = checked;
  }
  fView.RowsChecked();
  SetButtons();
}

void TFrmOptimizer::btnallClick() { SetAllChecked(true); }

void TFrmOptimizer::btnnoneClick() { SetAllChecked(false); }

void TFrmOptimizer::wstrvw1ItemCheck(int row, bool checked) {
  // Out-of-range rows and category rows, which have no check box, are ignored.
  if (row < 0 || row >= static_cast<int>(fRows.size())) return;
  TOptTreeRow& r = fRows[static_cast<std::size_t>(row)];
  if (r.IsCategory) return;
  r.Checked = checked;
  fOptObject->Items(r.Item)->Checked = checked;
  SetButtons();
}

}  // namespace kelvara
