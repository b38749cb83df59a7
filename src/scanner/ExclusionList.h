// The scanner's exclusion patterns: the user's patterns, then the built-in
// ignore list, then temporary patterns of the running category. Each
// pattern matches anywhere in a location text ("*" is put around it), and
// case does not matter.
#pragma once

#include <string>
#include <vector>

namespace kelvara {

class TExclusionList {
 public:
  void Assign(const std::vector<std::wstring>& patterns);
  void Clear();
  void Add(const std::wstring& pattern);
  // Removes the first pattern equal to `pattern`; nothing when absent.
  void RemoveFirst(const std::wstring& pattern);
  // Removes the last `count` patterns (fewer when the list is shorter).
  void RemoveLast(std::size_t count);
  [[nodiscard]] const std::vector<std::wstring>& Items() const { return fItems; }
  // `lowerLocation` is the lower-cased location text.
  [[nodiscard]] bool Matches(const std::wstring& lowerLocation) const;

 private:
  // A pattern lower-cased, wrapped in "*" and with its runs of "*"
  // collapsed. A location shorter than the characters the pattern must
  // take is no match, whatever the pattern's length. Most patterns have no
  // other wildcard than single "*": "*a*b*" matches exactly the locations
  // that contain "a" and after it "b", which substring searches find much
  // faster than the wildcard matcher; the rest ("?", a final "**") keep
  // the matcher.
  struct Prepared {
    std::wstring mask;
    std::size_t fixedLength = 0;
    bool searched = false;  // matched by searching the texts between the "*"
  };
  static Prepared Prepare(const std::wstring& pattern);

  std::vector<std::wstring> fItems;
  // The prepared patterns, kept in step with fItems so that a finding is
  // not paying for the preparation again.
  std::vector<Prepared> fPrepared;
};

// Whether `pattern`, as an exclusion, matches every location the scanner
// can report, and so would hide every finding ("", "*", "?", "\", ...):
// it matches the location of each root key itself ("hkey_users\"), and a
// pattern that matches a location matches every location that goes on
// from it.
bool MatchesEveryLocation(const std::wstring& pattern);

// The patterns of `patterns` that match every location, in their order.
std::vector<std::wstring> EveryLocationPatterns(const std::vector<std::wstring>& patterns);

}  // namespace kelvara
