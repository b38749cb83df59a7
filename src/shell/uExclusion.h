// The exclusion page of the settings window: the list of exclusion
// patterns, with Add Keyword, Remove (every selected row), Export and
// Import. The list goes into TConfig.ExList on OK.
//
// A new pattern is normalised ("**", then "*?", then "?*" become "*", each
// once through the text) and refused when a row holds the same text,
// compared trimmed and without case. An export writes the ANSI code page
// only when it holds every character of the list (a lost character would
// come back as "?", a wildcard that broadens the pattern), else UTF-16LE
// with a byte-order mark, through a temporary file. An import reads a
// byte-order mark and appends every line as it is, except lines that are
// empty after trimming: an empty pattern, or one of blanks, would hide
// every finding or every location with a blank.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "config/uConfig.h"

namespace kelvara {

class TExclusionView {
 public:
  virtual ~TExclusionView() = default;
  virtual void SetCaptions(const std::wstring& add, const std::wstring& remove, const std::wstring& exportText,
                           const std::wstring& importText) = 0;
  virtual void AddRow(const std::wstring& text) = 0;
  virtual void DeleteRow(std::size_t row) = 0;
  virtual void SetRemoveEnabled(bool enabled) = 0;
  virtual void SetExportEnabled(bool enabled) = 0;
  // The input dialog, centred over the settings window; a cancelled dialog
  // gives an empty text.
  virtual std::wstring InputQuery(const std::wstring& title, const std::wstring& prompt) = 0;
  // Save and open dialogs for text files; an empty name when cancelled.
  virtual std::wstring AskSaveFile(const std::wstring& filter, const std::wstring& defaultExtension) = 0;
  virtual std::wstring AskOpenFile(const std::wstring& filter) = 0;
  virtual void ShowError(const std::wstring& text) = 0;
  virtual void ShowInformation(const std::wstring& text) = 0;
};

class TFrmExclusion {
 public:
  TFrmExclusion(TExclusionView& view, TConfig& config);

  void LoadConfig();
  void FormShow();
  void Localize();
  // The rows selected in the list now, in any order.
  void lstSelectionChanged(const std::vector<std::size_t>& rows);
  void btnaddClick();
  void btnremoveClick();
  void btnexportClick();
  void btnimportClick();
  void SaveConfig();

  [[nodiscard]] const std::vector<std::wstring>& Rows() const { return fRows; }

 private:
  void AddRow(const std::wstring& text);
  void UpdateButtons();

  TExclusionView& fView;
  TConfig& fConfig;
  std::vector<std::wstring> fRows;
  std::vector<std::size_t> fSelected;
};

// A typed pattern with its runs of wildcards shortened: "**", then "*?",
// then "?*" become "*", each replaced once through the text.
std::wstring NormalizeExclusionPattern(const std::wstring& text);
// Whether `rows` holds `text`, compared trimmed and without case.
bool ExclusionListed(const std::vector<std::wstring>& rows, const std::wstring& text);
// The bytes of an export of `rows` (the non-empty ones, one per line):
// the ANSI code page when it holds them all, else UTF-16LE with a BOM.
std::vector<std::uint8_t> ExclusionExportBytes(const std::vector<std::wstring>& rows);
// The patterns of an imported file: every line that is not empty after
// trimming, exactly as it is.
std::vector<std::wstring> ExclusionImportLines(const std::vector<std::uint8_t>& bytes);

}  // namespace kelvara
