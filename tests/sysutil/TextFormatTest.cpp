/*
 * Checks the text helpers against fixed tables. FormatFileSize scales by powers of 1024 from Bytes
 * up to TB, with one decimal and thousands separators taken from its arguments or from the
 * installed platform. MatchesWildcard matches the whole text against '*' and '?' case-sensitively,
 * and must stay quick on long or star-heavy masks.
 */
#include "sysutil/TextFormat.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"

namespace kelvara {
namespace {

// Each unit holds until the next power of 1024. For example, 1048575 bytes is 1023.999 KB, which
// rounds to 1,024.0 KB rather than switching to MB. Likewise, 2469606195 / 1073741824 is 2.2999,
// shown as 2.3 GB. Byte counts keep their sign and get no decimal.
TEST(FormatFileSize, PicksTheUnitAndRoundsToOneDecimal) {
  const struct {
    std::int64_t bytes;
    const wchar_t* expected;
  } cases[] = {
      {0, L"0 Bytes"},
      {1023, L"1,023 Bytes"},
      {-5000, L"-5,000 Bytes"},
      {1024, L"1.0 KB"},
      {1536, L"1.5 KB"},
      {1048575, L"1,024.0 KB"},
      {1048576, L"1.0 MB"},
      {1073741823, L"1,024.0 MB"},
      {1073741824, L"1.0 GB"},
      {2469606195, L"2.3 GB"},
      {1099511627775, L"1,024.0 GB"},
      {1099511627776, L"1.0 TB"},
      {1649267441664, L"1.5 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.bytes, L',', L'.'), c.expected) << c.bytes;
}

TEST(FormatFileSize, UsesTheLocaleCharacters) {
  test::FakePlatform fakes;
  fakes.system->decimal = L',';
  fakes.system->thousand = L'.';
  // The one-argument call reads its separators from the installed platform, so the fake's
  // characters are set before Install().
  fakes.Install();
  EXPECT_EQ(FormatFileSize(1023), L"1.023 Bytes");
  EXPECT_EQ(FormatFileSize(1536), L"1,5 KB");
}

TEST(FormatDateTimeStamp, WritesEveryPartWithoutLeadingZeros) {
  const TDateTimeParts time{2019, 3, 5, 14, 7, 9, 123};
  // The first argument separates the date parts and the second separates the time parts,
  // milliseconds included, as 0:0:0:5 shows.
  EXPECT_EQ(FormatDateTimeStamp(L"-", L"-", time), L"2019-3-5 14-7-9-123");
  EXPECT_EQ(FormatDateTimeStamp(L"/", L":", TDateTimeParts{2024, 12, 31, 0, 0, 0, 5}), L"2024/12/31 0:0:0:5");
}

// A trailing run of stars needs at least one more character: 'a' fails 'a**' while 'ab' passes. A
// run between literals may match nothing, as 'ab' against 'a***b' shows.
TEST(MatchesWildcard, MatchesTheWholeTextCaseSensitively) {
  const struct {
    const wchar_t* text;
    const wchar_t* mask;
    bool expected;
  } cases[] = {
      {L"abc", L"a*", true},
      {L"abc", L"A*", false},
      {L"abc", L"a?c", true},
      {L"abc", L"ab", false},
      {L"abc", L"abc", true},
      {L"abc", L"abcd", false},
      {L"abc", L"*c", true},
      {L"abc", L"*b*", true},
      {L"abc", L"a*b*c", true},
      {L"", L"*", true},
      {L"", L"", true},
      {L"", L"**", false},  // only a lone "*" matches an exhausted text
      {L"a", L"a**", false},
      {L"ab", L"a**", true},
      {L"", L"?", false},
      {L"ab", L"a***b", true},
      {L"a", L"a***", false},
      {L"ab", L"a***", true},
      {L"", L"***", false},
      {L"abc", L"***?", true},
      {L"ab", L"???", false},
      {L"HKEY_CURRENT_USER\\Software\\App", L"HKEY_CURRENT_USER\\Software\\*", true},
      {L"HKEY_CURRENT_USER\\Software", L"HKEY_CURRENT_USER\\Software\\*", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesWildcard(c.text, c.mask), c.expected) << c.text << L" ~ " << c.mask;
}

TEST(MatchesWildcard, ManyStarsOnALongTextStayFast) {
  // A back-tracking matcher needs exponential time for this mask.
  const std::wstring text(2000, L'a');
  const std::wstring mask = std::wstring(40, L'*').append(L"b");
  EXPECT_FALSE(MatchesWildcard(text, mask));
  EXPECT_TRUE(MatchesWildcard(text + L"b", L"*a*a*a*a*a*a*a*a*a*a*b"));
}

// Runs of "*" are matched as one, and a mask that needs more characters
// than the text has is refused at once, so a mask of millions of
// characters costs one pass over it.
TEST(MatchesWildcard, HugeMasksCostOnePassOverThem) {
  // The text is 328 characters, so 5,000,000 '?' can never fit.
  const std::wstring text = L"hkey_local_machine\\software\\" + std::wstring(300, L'a');
  EXPECT_TRUE(MatchesWildcard(text, std::wstring(1'700'000, L'*')));
  EXPECT_FALSE(MatchesWildcard(text, std::wstring(1'700'000, L'*') + L"b"));
  EXPECT_FALSE(MatchesWildcard(text, std::wstring(5'000'000, L'?')));
  EXPECT_TRUE(MatchesWildcard(text, L"hkey_" + std::wstring(1'700'000, L'*') + L"a"));

  const struct {
    const wchar_t* mask;
    const wchar_t* collapsed;
  } runs[] = {{L"", L""}, {L"*", L"*"}, {L"***", L"**"}, {L"a**b", L"a*b"}, {L"**a***", L"*a**"}, {L"?*?**", L"?*?**"}};
  // A leading or inner run becomes one star, while a trailing run of two or more becomes two:
  // '**a***' gives '*a**'.
  for (const auto& r : runs) EXPECT_EQ(CollapseWildcardStars(r.mask), r.collapsed) << r.mask;
}

// The expected values are one past the start of the last occurrence: both the final backslash and
// the final 'ab' start at index 3, giving 4. With no match or an empty pattern, the result is the
// text length, 3.
TEST(LastPosFromEnd, GivesTheEndOfTheLastOccurrence) {
  EXPECT_EQ(LastPosFromEnd(L"\\", L"C:\\a\\bc"), 4u);
  EXPECT_EQ(LastPosFromEnd(L"ab", L"abxab"), 4u);
  EXPECT_EQ(LastPosFromEnd(L"zz", L"abc"), 3u);
  EXPECT_EQ(LastPosFromEnd(L"", L"abc"), 3u);
}

}  // namespace
}  // namespace kelvara
