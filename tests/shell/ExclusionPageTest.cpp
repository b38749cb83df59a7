// The exclusion page: adding with normalisation and the duplicate test,
// removing several rows, the button rules, and export and import, which
// bring every pattern back exactly (non-ANSI characters, "=", ";", "[" and
// blanks) and never turn a blank line into a pattern.
#include "shell/uExclusion.h"

#include <gtest/gtest.h>

#include <deque>

#include "config/ConfigTestPlatform.h"
#include "platform/Encoding.h"

namespace kelvara {
namespace {

using test::ConfigTestPlatform;

// Answers InputQuery from a queue of scripted replies, front first. Each Add pushes one reply
// before its click, so the queue is never read empty. Both file dialogs return the single
// fileName, which stays empty when a test sets none; the page treats that as a cancelled dialog.
class RecordingExclusionView final : public TExclusionView {
 public:
  void SetCaptions(const std::wstring& add, const std::wstring& remove, const std::wstring& exportText,
                   const std::wstring& importText) override {
    captions = add + L"|" + remove + L"|" + exportText + L"|" + importText;
  }
  void AddRow(const std::wstring& text) override { rows.push_back(text); }
  // Erases by position, so each call shifts the later rows down one place. The removal test
  // therefore checks only the final list.
  void DeleteRow(std::size_t row) override { rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row)); }
  void SetRemoveEnabled(bool enabled) override { removeEnabled = enabled; }
  void SetExportEnabled(bool enabled) override { exportEnabled = enabled; }
  std::wstring InputQuery(const std::wstring& title, const std::wstring& prompt) override {
    queries.push_back(title + L"|" + prompt);
    std::wstring answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::wstring AskSaveFile(const std::wstring& filter, const std::wstring& extension) override {
    dialogs.push_back(L"save " + filter + L" " + extension);
    return fileName;
  }
  std::wstring AskOpenFile(const std::wstring& filter) override {
    dialogs.push_back(L"open " + filter);
    return fileName;
  }
  void ShowError(const std::wstring& text) override { errors.push_back(text); }
  void ShowInformation(const std::wstring& text) override { information.push_back(text); }

  std::wstring captions;
  std::vector<std::wstring> rows;
  // Both start true, so an assertion of false shows the page disabled the button itself rather
  // than leaving the default.
  bool removeEnabled = true;
  bool exportEnabled = true;
  std::deque<std::wstring> answers;
  std::vector<std::wstring> queries, dialogs, errors, information;
  std::wstring fileName;
};

// Builds one page over a fresh configuration. The patterns go into ExList first, then LoadConfig
// copies them into the page and FormShow sets the captions and button states. The members are
// declared in this order so that the view and config exist before page is constructed from them.
struct ExclusionPage {
  ConfigTestPlatform platform;
  TConfig config;
  RecordingExclusionView view;
  TFrmExclusion page{view, config};

  explicit ExclusionPage(std::vector<std::wstring> patterns = {}) {
    config.ExList = std::move(patterns);
    page.LoadConfig();
    page.FormShow();
  }
  // Queues the typed text, then clicks Add, so the page's single InputQuery receives exactly this
  // text.
  void Add(const std::wstring& typed) {
    view.answers.push_back(typed);
    page.btnaddClick();
  }
};

// With an empty list, Remove and Export start disabled. With patterns, only Export is enabled
// until a row is selected, and an empty selection disables Remove again.
TEST(ExclusionPage, LoadShowsTheListAndTheButtonRules) {
  ExclusionPage empty;
  EXPECT_EQ(empty.view.captions, L"Add Keyword|Remove|Export|Import");
  EXPECT_FALSE(empty.view.removeEnabled);
  EXPECT_FALSE(empty.view.exportEnabled);

  ExclusionPage p({L"HKEY_CURRENT_USER\\Software\\Test*", L"b"});
  EXPECT_EQ(p.view.rows, p.config.ExList);
  EXPECT_FALSE(p.view.removeEnabled);
  EXPECT_TRUE(p.view.exportEnabled);
  p.page.lstSelectionChanged({1});
  EXPECT_TRUE(p.view.removeEnabled);
  p.page.lstSelectionChanged({});
  EXPECT_FALSE(p.view.removeEnabled);
}

TEST(ExclusionPage, AddNormalisesAndRefusesDuplicatesAndBlanks) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* stored;  // null: nothing added
    bool duplicate;
  };
  // Each case adds one typed text to a list that already holds "hkcu\\soft ". Per these cases,
  // runs of wildcards shrink ("a**?b" becomes "a*b", "***" becomes "**"). The duplicate test
  // ignores case and surrounding blanks, so "  HKCU\\SOFT\t" is refused with an error. Empty or
  // whitespace-only input adds nothing and shows no error.
  const Case cases[] = {
      {L"***", L"**", false},         {L"a*?b", L"a*b", false},
      {L"a?*b", L"a*b", false},       {L"a**?b", L"a*b", false},
      {L" x*y ", L" x*y ", false},  // stored untrimmed
      {L"HKCU\\Soft", nullptr, true}, {L"  HKCU\\SOFT\t", nullptr, true},
      {L"", nullptr, false},          {L"   ", nullptr, false},
      {L"\t", nullptr, false},
  };
  for (const Case& c : cases) {
    // Narrows each wide character to char, for the trace label only; the typed texts are ASCII, so
    // nothing is lost.
    SCOPED_TRACE(std::string(c.typed, c.typed + std::wcslen(c.typed)));
    // A fresh page for each case, so one case's addition cannot count as another's duplicate.
    ExclusionPage p({L"hkcu\\soft "});
    p.Add(c.typed);
    EXPECT_EQ(p.view.queries, std::vector<std::wstring>{L"Information|Please enter your keyword:"});
    std::vector<std::wstring> expected{L"hkcu\\soft "};
    if (c.stored != nullptr) expected.push_back(c.stored);
    EXPECT_EQ(p.page.Rows(), expected);
    EXPECT_EQ(p.view.rows, expected);
    EXPECT_EQ(p.view.errors, c.duplicate ? std::vector<std::wstring>{L"The item has listed in the lst."}
                                         : std::vector<std::wstring>{});
  }
}

TEST(ExclusionPage, RemoveDeletesEverySelectedRowAndOkSavesTheRows) {
  ExclusionPage p({L"a", L"b", L"c", L"d", L"e"});
  p.page.lstSelectionChanged({3, 0, 9, 1});  // a row beyond the list is ignored
  p.page.btnremoveClick();
  EXPECT_EQ(p.page.Rows(), (std::vector<std::wstring>{L"c", L"e"}));
  EXPECT_EQ(p.view.rows, p.page.Rows());
  EXPECT_FALSE(p.view.removeEnabled);
  EXPECT_EQ(p.config.ExList.size(), 5U);  // only OK changes the configuration
  p.page.SaveConfig();
  EXPECT_EQ(p.config.ExList, (std::vector<std::wstring>{L"c", L"e"}));
  // Removing the last two rows empties the list, which disables Export just as an empty list does
  // at load.
  p.page.lstSelectionChanged({0, 1});
  p.page.btnremoveClick();
  EXPECT_FALSE(p.view.exportEnabled);
}

// Lists that come back from an export exactly, with the encoding chosen.
TEST(ExclusionPage, ExportThenImportBringsEveryPatternBack) {
  struct Case {
    const char* name;
    std::vector<std::wstring> patterns;
    bool utf16;
  };
  // The three lists are: ASCII that uses the characters an INI file treats specially, together
  // with leading, trailing and doubled blanks; text the ANSI code page can hold; and text it
  // cannot. Only the last is expected to be written with the UTF-16LE byte-order mark.
  const Case cases[] = {
      {"ASCII with the INI's special characters",
       {L"HKEY_CURRENT_USER\\Software\\Test*", L"a=b", L";comment", L"[section]", L" lead", L"trail ", L"mid  blank",
        L"x?y"},
       false},
      {"characters of the ANSI code page", {L"Caf\u00e9", L"na\u00efve=1"}, false},
      {"characters the ANSI code page lacks", {L"\u65e5\u672c\\\u30ad\u30fc", L"\u0394elta", L"\u03a9 ; [x]= "}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExclusionPage source(c.patterns);
    source.view.fileName = L"C:\\Users\\User\\list.txt";
    source.platform.files->folders.insert(L"C:\\Users\\User");
    source.page.btnexportClick();
    // errors.front() is evaluated only inside the failure message, which gtest builds only when
    // errors is non-empty.
    ASSERT_TRUE(source.view.errors.empty())
        << std::string(source.view.errors.front().begin(), source.view.errors.front().end());
    EXPECT_EQ(source.view.information,
              std::vector<std::wstring>{L"The exclusion list has been Exported to: C:\\Users\\User\\list.txt"});
    EXPECT_EQ(source.view.dialogs, std::vector<std::wstring>{L"save Text file|*.txt *.txt"});
    const std::string bytes = source.platform.files->Bytes(L"C:\\Users\\User\\list.txt");
    // rfind at position 0 tests whether the file starts with the UTF-16LE byte-order mark.
    EXPECT_EQ(bytes.rfind("\xff\xfe", 0) == 0, c.utf16);

    // The target already holds "a=b", which the first case also exports. Unlike Add, import
    // appends it again rather than refusing it as a duplicate.
    ExclusionPage target({L"a=b"});
    target.platform.files->PutText(L"C:\\in.txt", bytes);
    target.view.fileName = L"C:\\in.txt";
    target.page.btnimportClick();
    std::vector<std::wstring> expected{L"a=b"};  // a repeated pattern is added again
    expected.insert(expected.end(), c.patterns.begin(), c.patterns.end());
    EXPECT_EQ(target.page.Rows(), expected);
    EXPECT_EQ(target.view.rows, expected);
    EXPECT_TRUE(target.view.exportEnabled);
  }
}

// The bytes of a literal, NULs included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the literal's terminating NUL, so N - 1 keeps every byte, including embedded NULs
  // where a const char* constructor would stop.
  return std::string(literal, N - 1);
}

TEST(ExclusionPage, ImportReadsByteOrderMarksAndSkipsBlankLines) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The same three lines in four encodings and line-end styles. Empty and whitespace-only lines
  // are dropped, while "\ttwo " keeps its tab and trailing blank. The UTF-16 cases need Bytes
  // because of their embedded NULs.
  const Case cases[] = {
      {"ANSI, CRLF, blank lines", std::string("one\r\n\r\n   \r\n\ttwo \r\nthree")},
      {"UTF-8 with BOM, LF", std::string("\xef\xbb\xbfone\n\n\ttwo \n \nthree\n")},
      {"UTF-16LE with BOM, CR", Bytes("\xff\xfeo\0n\0e\0\r\0\r\0\t\0t\0w\0o\0 \0\r\0t\0h\0r\0e\0e\0")},
      {"UTF-16BE with BOM", Bytes("\xfe\xff\0o\0n\0e\0\n\0\t\0t\0w\0o\0 \0\n\0t\0h\0r\0e\0e")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExclusionPage p;
    p.platform.files->PutText(L"C:\\in.txt", c.bytes);
    p.view.fileName = L"C:\\in.txt";
    p.page.btnimportClick();
    EXPECT_EQ(p.page.Rows(), (std::vector<std::wstring>{L"one", L"\ttwo ", L"three"}));
    EXPECT_EQ(p.view.dialogs, std::vector<std::wstring>{L"open Text file|*.txt"});
  }
}

// With fileName empty, both dialogs count as cancelled, so nothing is written, read or reported.
TEST(ExclusionPage, FailedOrCancelledFilesLeaveTheListAlone) {
  ExclusionPage p({L"a"});
  p.page.btnexportClick();  // cancelled dialogs
  p.page.btnimportClick();
  EXPECT_TRUE(p.view.errors.empty());
  EXPECT_TRUE(p.view.information.empty());

  // A missing file gives exactly one error, which quotes its path, and the list is left unchanged.
  p.view.fileName = L"C:\\missing.txt";
  p.page.btnimportClick();
  ASSERT_EQ(p.view.errors.size(), 1U);
  EXPECT_NE(p.view.errors[0].find(L"\"C:\\missing.txt\""), std::wstring::npos);
  EXPECT_EQ(p.page.Rows(), std::vector<std::wstring>{L"a"});

  // With writes failing, an export over an existing file reports a second error naming that file,
  // keeps its old bytes and shows no success message.
  p.platform.files->PutText(L"C:\\old.txt", "old");
  p.platform.files->failWrites = true;
  p.view.fileName = L"C:\\old.txt";
  p.page.btnexportClick();
  ASSERT_EQ(p.view.errors.size(), 2U);
  EXPECT_NE(p.view.errors[1].find(L"\"C:\\old.txt\""), std::wstring::npos);
  EXPECT_EQ(p.platform.files->Bytes(L"C:\\old.txt"), "old");
  EXPECT_TRUE(p.view.information.empty());
}

}  // namespace
}  // namespace kelvara
