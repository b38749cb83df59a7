// Languages/English.ini must hold every text the program looks up. The
// test reads the program's sources for lookups written as
//   LangLookup(L"section", L"key", L"English default")
// (three wide string literals, any spacing and line breaks between them;
// LangLookupFormat with the same three first arguments counts too)
// and checks the file holds each key with exactly that text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ConfigTestPlatform.h"
#include "config/MemIniFile.h"
#include "support/TestData.h"

namespace kelvara {
namespace {

namespace fs = std::filesystem;

// One literal lookup found in the sources; `where` is the path relative to the repository root,
// with forward slashes, then the line.
struct Lookup {
  std::wstring section, key, text;
  std::string where;  // file:line
};

// Takes three parent steps from the fixture path; the tests then expect Languages and src directly
// under the result.
fs::path RepositoryRoot() {
  const std::wstring fixtures = test::FixturePath(L"");
  return fs::path(fixtures).parent_path().parent_path().parent_path();
}

// Skips only blanks and line breaks, so a call with a comment between its arguments does not match
// and is not checked.
void SkipSpace(const std::string& s, std::size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
}

// Reads L"..." at `i`; false when there is none. `unsupported` is set when
// the literal holds an escape other than \\ and \".
bool ReadLiteral(const std::string& s, std::size_t& i, std::string& out, bool& unsupported) {
  SkipSpace(s, i);
  if (s.compare(i, 2, "L\"") != 0) return false;
  i += 2;
  out.clear();
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\' && i + 1 < s.size()) {
      if (s[i + 1] != '\\' && s[i + 1] != '"') unsupported = true;
      out += s[i + 1];
      i += 2;
    } else if (s[i] == '\n') {
      // A raw line break means the literal never closed on its line, so the call does not match.
      return false;
    } else {
      out += s[i++];
    }
  }
  // The file ended before the closing quote.
  if (i >= s.size()) return false;
  ++i;
  return true;
}

bool Expect(const std::string& s, std::size_t& i, char c) {
  SkipSpace(s, i);
  if (i >= s.size() || s[i] != c) return false;
  ++i;
  return true;
}

std::vector<Lookup> LookupsIn(const fs::path& file, const std::string& shown, std::vector<std::string>& problems) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string s = buffer.str();
  std::vector<Lookup> found;
  // Tries every occurrence, names in declarations and comments included; only those followed by a
  // parenthesis and three literals count. Searching on from at + 1 finds each LangLookupFormat
  // once, at its start.
  for (std::size_t at = s.find("LangLookup"); at != std::string::npos; at = s.find("LangLookup", at + 1)) {
    // 10 is the length of "LangLookup"; 6 is the length of "Format".
    std::size_t i = at + 10;
    const bool format = s.compare(i, 6, "Format") == 0;
    if (format) i += 6;
    std::string parts[3];
    bool unsupported = false;
    // The plain call must close after its third literal, while the Format variant takes more
    // arguments, so a comma must follow there.
    if (!Expect(s, i, '(') || !ReadLiteral(s, i, parts[0], unsupported) || !Expect(s, i, ',') ||
        !ReadLiteral(s, i, parts[1], unsupported) || !Expect(s, i, ',') || !ReadLiteral(s, i, parts[2], unsupported) ||
        !Expect(s, i, format ? ',' : ')')) {
      continue;
    }
    // The line is one plus the line breaks before the match: a match on the third line has two
    // breaks before it.
    const std::string where =
        shown + ":" + std::to_string(1 + std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    if (unsupported) {
      problems.push_back(where +
                         ": the default holds an escape an INI line cannot carry (only \\\\ and \\\" can be "
                         "checked); keep language texts on one line without control characters");
      continue;
    }
    // The literal bytes are taken as UTF-8.
    found.push_back({FromUtf8(parts[0]), FromUtf8(parts[1]), FromUtf8(parts[2]), where});
  }
  return found;
}

std::string Narrow(const std::wstring& text) { return ToUtf8(text); }

TEST(EnglishIni, IsUtf16WithAByteOrderMark) {
  std::ifstream in(RepositoryRoot() / "Languages" / "English.ini", std::ios::binary);
  char bom[2] = {};
  in.read(bom, 2);
  // If the file is missing the read fails, `bom` stays zero and both expectations fail.
  EXPECT_EQ(static_cast<unsigned char>(bom[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bom[1]), 0xFE);
}

TEST(EnglishIni, HoldsEveryTextTheProgramLooksUp) {
  // Puts the build's own backend in place, since a ConfigTestPlatform from an earlier test leaves
  // its memory files installed after it ends.
  platform::Install(test::BackendPlatform());
  const fs::path root = RepositoryRoot();
  const fs::path englishPath = root / "Languages" / "English.ini";
  ASSERT_TRUE(fs::exists(englishPath)) << englishPath.string();
  // The encoding is given explicitly rather than detected.
  const TMemIniFile english = TMemIniFile::Load(englishPath.wstring(), TextEncoding::Utf16Le);

  std::vector<std::string> problems;
  std::vector<Lookup> lookups;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const std::string extension = entry.path().extension().string();
    // Only .cpp and .h files are scanned.
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string shown = fs::relative(entry.path(), root).generic_string();
    for (Lookup& lookup : LookupsIn(entry.path(), shown, problems)) lookups.push_back(std::move(lookup));
  }
  // An empty result means the root or the pattern is wrong, not that every text is present.
  ASSERT_FALSE(lookups.empty()) << "no LangLookup calls found under " << (root / "src").string();

  std::map<std::wstring, const Lookup*> firstByKey;  // upper-cased "section\nkey"
  for (const Lookup& lookup : lookups) {
    // Upper-casing makes "[General] Style" and "[general] STYLE" one id, as the INI lookups ignore
    // case.
    const std::wstring id = UpperCase(lookup.section + L"\n" + lookup.key);
    const auto [it, inserted] = firstByKey.emplace(id, &lookup);
    // The first lookup of an id is the reference; a later one with another default is reported
    // against it and not checked against the file.
    if (!inserted && it->second->text != lookup.text) {
      problems.push_back(lookup.where + ": [" + Narrow(lookup.section) + "] " + Narrow(lookup.key) +
                         " is looked up with the default \"" + Narrow(lookup.text) + "\", but " + it->second->where +
                         " uses \"" + Narrow(it->second->text) + "\"; one key has one English text");
      continue;
    }
    // Repeats with the same default were already checked at their first occurrence.
    if (!inserted) continue;
    const std::wstring* held = english.Find(lookup.section, lookup.key);
    const std::string line = Narrow(lookup.key) + "=" + Narrow(lookup.text);
    // The suggested line is key=default, ready to paste under the section.
    if (held == nullptr) {
      problems.push_back(lookup.where + ": Languages/English.ini lacks [" + Narrow(lookup.section) + "] " +
                         Narrow(lookup.key) + "; add this line under [" + Narrow(lookup.section) + "]:\n    " + line);
    } else if (*held != lookup.text) {
      problems.push_back(lookup.where + ": Languages/English.ini holds [" + Narrow(lookup.section) + "] " +
                         Narrow(lookup.key) + "=" + Narrow(*held) +
                         "; make the line read (or the default match it):\n    " + line);
    }
  }
  std::string report;
  for (const std::string& problem : problems) report += problem + "\n";
  // All problems are gathered first, so one run lists every missing or differing text.
  EXPECT_TRUE(problems.empty()) << report
                                << "(English.ini is UTF-16LE with a byte-order mark; edit it with an editor that keeps "
                                   "that encoding)";
}

}  // namespace
}  // namespace kelvara
