// The scanner's exclusion patterns: anywhere in the location, any case,
// with "*" and "?" inside a pattern, and the temporary patterns of a
// category taken off again.
#include "scanner/ExclusionList.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelvara {
namespace {

TEST(ExclusionListTest, PatternsMatchAnywhereInTheLocation) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* location;  // lower-cased, as the scanner passes it
    bool matches;
  };
  const Case cases[] = {
      {L"Software\\Microsoft", L"hklm\\software\\microsoft\\windows", true},
      {L"MICROSOFT", L"hklm\\software\\microsoft", true},
      {L"HKLM\\", L"hklm\\software", true},
      {L"microsoft\\", L"hklm\\software\\microsoft", false},
      {L"abc", L"ab", false},
      {L"CLSID\\{*}\\InprocServer32", L"hkcr\\clsid\\{1234}\\inprocserver32\\x", true},
      {L"CLSID\\{*}\\InprocServer32", L"hkcr\\clsid\\1234\\inprocserver32", false},
      {L"HKEY_USERS\\*\\ActivatableClasses\\*", L"hkey_users\\s-1-5-21\\activatableclasses\\x", true},
      {L"HKEY_USERS\\*\\ActivatableClasses\\*", L"hkey_users\\activatableclasses\\x", false},
      {L"ab*ba", L"xxaba", false},
      {L"ab*ba", L"xxabxba", true},
      {L"x**", L"hklm\\x", false},
      {L"x**", L"hklm\\xy", true},
      {L"a?c", L"xxabcxx", true},
      {L"a?c", L"xxacxx", false},
      {L"*run*", L"hkcu\\software\\runonce", true},
      {L"", L"hklm\\anything", true},
      {L"*", L"hklm\\anything", true},
      // Runs of "*" are one "*", but a run at the end needs a character.
      {L"a***b", L"hklm\\axxb", true},
      {L"a***b", L"hklm\\ab", true},
      {L"x****", L"hklm\\x", false},
      {L"x****", L"hklm\\xy", true},
      {L"***x", L"x", true},
  };
  for (const Case& c : cases) {
    TExclusionList list;
    list.Add(c.pattern);
    EXPECT_EQ(list.Matches(c.location), c.matches) << "pattern " << testing::PrintToString(std::wstring(c.pattern))
                                                   << " location " << testing::PrintToString(std::wstring(c.location));
  }
}

// A pattern that matches every location would hide every finding; one
// that leaves any root's own location free does not.
TEST(ExclusionListTest, PatternsThatMatchEveryLocationAreFound) {
  const struct {
    const wchar_t* pattern;
    bool everyLocation;
  } cases[] = {
      {L"", true},      {L"*", true},     {L"?", true},         {L"\\", true},        {L"**", true},
      {L"??", true},    {L"HKEY_", true}, {L"hkey_*\\*", true}, {L"Software", false}, {L"HKEY_USERS", false},
      {L"\\\\", false}, {L"x**", false},  {L"?\\?", false},     {L"a", false},
  };
  std::vector<std::wstring> patterns;
  std::vector<std::wstring> every;
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesEveryLocation(c.pattern), c.everyLocation) << testing::PrintToString(std::wstring(c.pattern));
    patterns.emplace_back(c.pattern);
    if (c.everyLocation) every.emplace_back(c.pattern);
  }
  EXPECT_EQ(EveryLocationPatterns(patterns), every);
}

// A pattern of megabytes costs its preparation once, not its length for
// every location tested.
TEST(ExclusionListTest, HugePatternsStayCheap) {
  std::wstring pairs;
  for (int i = 0; i < 1'700'000; ++i) pairs += L"*a";
  const struct {
    std::wstring pattern;
    std::wstring location;
    bool matches;
  } cases[] = {
      {std::wstring(1'700'000, L'*'), L"hkcu\\software", true},
      {std::wstring(1'700'000, L'*') + L"?", L"hkcu\\software", true},
      {pairs, L"hkcu\\software\\" + std::wstring(300, L'a'), false},
      {L"*?" + std::wstring(1'700'000, L'*') + L"b", L"hkcu\\software\\" + std::wstring(300, L'a'), false},
  };
  for (const auto& c : cases) {
    TExclusionList list;
    list.Add(c.pattern);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 10'000; ++i) EXPECT_EQ(list.Matches(c.location), c.matches);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.pattern.size();
  }
}

TEST(ExclusionListTest, TemporaryPatternsComeOffAgain) {
  TExclusionList list;
  list.Assign({L"fonts", L"sounds"});
  list.Add(L"appevents");
  list.Add(L"fonts");
  EXPECT_TRUE(list.Matches(L"hkcu\\appevents\\schemes"));
  list.RemoveLast(1);
  list.RemoveFirst(L"fonts");
  EXPECT_FALSE(list.Matches(L"hklm\\fonts"));
  EXPECT_TRUE(list.Matches(L"hkcu\\appevents"));
  list.RemoveLast(5);
  EXPECT_TRUE(list.Items().empty());
  EXPECT_FALSE(list.Matches(L"hkcu\\appevents"));
}

}  // namespace
}  // namespace kelvara
