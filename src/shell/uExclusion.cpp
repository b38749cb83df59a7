/*
 * Keeps the exclusion page's patterns in fRows, mirrored row for row in the view, with fSelected
 * holding the selected indexes. LoadConfig fills the rows from TConfig.ExList, and SaveConfig
 * copies them back. In between, adding, removing and importing edit fRows and the view together.
 * UpdateButtons enables Remove only with a selection and Export only when rows exist.
 */
#include "shell/uExclusion.h"

#include <algorithm>
#include <functional>

#include "config/LangLookup.h"
#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "shell/Localize.h"

namespace kelvara {
namespace {

constexpr wchar_t kTextFileFilter[] = L"Text file|*.txt";

}  // namespace

std::wstring NormalizeExclusionPattern(const std::wstring& text) {
  // Example: "a**b" becomes "a*b", and "x*?y" becomes "x*y".
  return ReplaceAll(ReplaceAll(ReplaceAll(text, L"**", L"*"), L"*?", L"*"), L"?*", L"*");
}

bool ExclusionListed(const std::vector<std::wstring>& rows, const std::wstring& text) {
  const std::wstring wanted = Trim(text);
  // A CompareText result of 0 decides the match, so "Temp" and " temp " count as the same row.
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::wstring& row) { return CompareText(Trim(row), wanted) == 0; });
}

std::vector<std::uint8_t> ExclusionExportBytes(const std::vector<std::wstring>& rows) {
  std::wstring text;
  for (const std::wstring& row : rows) {
    // Only rows that are exactly empty are dropped; rows of blanks are still written.
    if (!row.empty()) text += row + L"\r\n";
  }
  std::vector<std::uint8_t> ansi = EncodeText(text, TextEncoding::Ansi);
  // A round trip through ANSI reveals any character the code page cannot hold. If the decoded text
  // differs, the UTF-16 encoding is used instead.
  if (DecodeText(ansi, TextEncoding::Ansi).text == text) return ansi;
  return EncodeText(text, TextEncoding::Utf16LeBom);
}

std::vector<std::wstring> ExclusionImportLines(const std::vector<std::uint8_t>& bytes) {
  const std::wstring text = DecodeText(bytes, TextEncoding::Ansi).text;
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  // Lines end at CR, LF or a CRLF pair. The "<=" lets text without a final break yield its last
  // line, and an empty text gives no lines. Example "a\r\nb": "a" ends at 1, the LF is skipped and
  // start becomes 3. Then "b" runs to the end, and start 5 stops the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    // The kept line is stored untrimmed.
    if (!Trim(line).empty()) lines.push_back(std::move(line));
    if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ++end;
    start = end + 1;
  }
  return lines;
}

TFrmExclusion::TFrmExclusion(TExclusionView& view, TConfig& config) : fView(view), fConfig(config) {}

void TFrmExclusion::LoadConfig() {
  for (const std::wstring& pattern : fConfig.ExList) AddRow(pattern);
  UpdateButtons();
}

void TFrmExclusion::FormShow() {
  Localize();
  UpdateButtons();
}

void TFrmExclusion::Localize() {
  auto captions = LocalizedCaptions(FrmExclusionComponents());
  fView.SetCaptions(captions[L"btnadd"], captions[L"btnremove"], captions[L"btnexport"], captions[L"btnimport"]);
}

void TFrmExclusion::lstSelectionChanged(const std::vector<std::size_t>& rows) {
  fSelected.clear();
  for (const std::size_t row : rows) {
    // Indexes past the last row are dropped.
    if (row < fRows.size()) fSelected.push_back(row);
  }
  UpdateButtons();
}

void TFrmExclusion::AddRow(const std::wstring& text) {
  fRows.push_back(text);
  fView.AddRow(text);
}

void TFrmExclusion::btnaddClick() {
  const std::wstring typed = fView.InputQuery(LangLookup(L"Translation", L"Information", L"Information"),
                                              LangLookup(L"Message", L"KeyWord", L"Please enter your keyword:"));
  if (Trim(typed).empty()) return;
  const std::wstring pattern = NormalizeExclusionPattern(typed);
  if (ExclusionListed(fRows, pattern)) {
    fView.ShowError(LangLookup(L"Message", L"DupItem", L"The item has listed in the lst."));
    return;
  }
  AddRow(pattern);
  UpdateButtons();
}

void TFrmExclusion::btnremoveClick() {
  std::vector<std::size_t> rows = fSelected;
  // Erasing from the highest index down keeps the lower indexes valid. Duplicates are removed so
  // no row is erased twice. With {1,3}, row 3 goes before row 1.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (const std::size_t row : rows) {
    fRows.erase(fRows.begin() + static_cast<std::ptrdiff_t>(row));
    fView.DeleteRow(row);
  }
  fSelected.clear();
  UpdateButtons();
}

void TFrmExclusion::btnexportClick() {
  const std::wstring file = fView.AskSaveFile(kTextFileFilter, L"*.txt");
  if (file.empty()) return;
  platform::HostFileError error;
  // On failure, the file name and the host's error message are shown, and the list is left as it
  // is.
  if (!platform::HostFiles().WriteFileAtomic(file, ExclusionExportBytes(fRows), error)) {
    fView.ShowError(L"The exclusion list could not be written to \"" + file + L"\": " + error.message);
    return;
  }
  fView.ShowInformation(LangLookup(L"Message", L"ExImport", L"The exclusion list has been Exported to:") + L" " + file);
}

void TFrmExclusion::btnimportClick() {
  const std::wstring file = fView.AskOpenFile(kTextFileFilter);
  if (file.empty()) return;
  std::vector<std::uint8_t> bytes;
  platform::HostFileError error;
  if (!platform::HostFiles().ReadFile(file, bytes, error)) {
    fView.ShowError(L"The exclusion list \"" + file + L"\" could not be read: " + error.message);
    return;
  }
  // Imported lines are appended without the normalising and duplicate check that btnaddClick
  // applies.
  for (const std::wstring& line : ExclusionImportLines(bytes)) AddRow(line);
  UpdateButtons();
}

void TFrmExclusion::UpdateButtons() {
  fView.SetRemoveEnabled(!fSelected.empty());
  fView.SetExportEnabled(!fRows.empty());
}

// Only here does the edited list reach TConfig.
void TFrmExclusion::SaveConfig() { fConfig.ExList = fRows; }

}  // namespace kelvara
