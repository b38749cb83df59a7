// The update reply and the news filter over hand-written replies,
// including hostile ones: wrong types, bad bytes, hostile addresses and
// nesting far beyond any real reply.
#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>

#include "online/JsonReply.h"
#include "online/NewsReply.h"
#include "online/UpdateReply.h"

namespace kelvara::online {
namespace {

// One hand-written reply and what ParseUpdateReply must make of it. When read is false the
// remaining fields are not compared, and notes is the expected number of note lines.
struct UpdateCase {
  const char* name;
  std::string body;
  bool read;  // "stopped" present and readable
  bool stopped;
  std::optional<int> build;
  std::wstring blogUrl;
  std::wstring downloadUrl;
  std::size_t notes;
};

// The three notes come from one update_info split at both CRLF and LF. A build beyond 32 bits,
// written as 457.0 or given as signed text leaves build empty while the reply still reads. A share
// path, a bare program name or a file address is dropped, while an HTTPS address loses its padding
// and keeps its case. The NUL case passes an explicit length, so the embedded NUL and the text
// after it reach the parser.
TEST(UpdateReplyTest, ReadsEveryKindOfReply) {
  const UpdateCase cases[] = {
      {"open channel", R"({"stopped":0,"build":457,"blog_url":"https://k/notes","url":"http://k/setup.exe",
          "update_info":"one\r\ntwo\nthree"})",
       true, false, 457, L"https://k/notes", L"http://k/setup.exe", 3},
      {"stopped with a higher build", R"({"stopped":1,"build":999})", true, true, std::nullopt, L"", L"", 0},
      {"no stopped", R"({"build":999,"url":"https://k/x"})", false, true, std::nullopt, L"", L"", 0},
      {"digits as strings", R"({"stopped":"0","build":"458"})", true, false, 458, L"", L"", 0},
      {"Boolean stopped", R"({"stopped":false,"build":12})", true, false, 12, L"", L"", 0},
      {"Boolean stopped true", R"({"stopped":true,"build":12})", true, true, std::nullopt, L"", L"", 0},
      {"fractional stopped", R"({"stopped":0.5,"build":12})", false, true, std::nullopt, L"", L"", 0},
      {"stopped as text", R"({"stopped":"no","build":12})", false, true, std::nullopt, L"", L"", 0},
      {"build beyond 32 bits", R"({"stopped":0,"build":4294967753})", true, false, std::nullopt, L"", L"", 0},
      {"build as a fraction", R"({"stopped":0,"build":457.0})", true, false, std::nullopt, L"", L"", 0},
      {"build as signed text", R"({"stopped":0,"build":"-5"})", true, false, std::nullopt, L"", L"", 0},
      {"share path and program", R"({"stopped":0,"build":2,"blog_url":"\\\\host\\share\\x.exe","url":"calc.exe"})",
       true, false, 2, L"", L"", 0},
      {"file address and padding", R"({"stopped":0,"build":2,"blog_url":"file:///c:/x.exe","url":"  HTTPS://k/a  "})",
       true, false, 2, L"", L"HTTPS://k/a", 0},
      {"addresses of the wrong type", R"({"stopped":0,"build":2,"blog_url":7,"url":["https://k"]})", true, false, 2,
       L"", L"", 0},
      {"bad byte inside a text", "{\"stopped\":0,\"build\":3,\"update_info\":\"caf\xE9 \xFF\"}", true, false, 3, L"",
       L"", 1},
      {"text ends at the first NUL", std::string("{\"stopped\":0,\"build\":4}\0garbage", 32), true, false, 4, L"", L"",
       0},
      {"top level array", R"([{"stopped":0,"build":5}])", false, true, std::nullopt, L"", L"", 0},
      {"not JSON", "<html>500 Internal Server Error</html>", false, true, std::nullopt, L"", L"", 0},
      {"empty", "", false, true, std::nullopt, L"", L"", 0},
      {"truncated", R"({"stopped":0,"build":45)", false, true, std::nullopt, L"", L"", 0},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<UpdateReply> reply = ParseUpdateReply(c.body);
    ASSERT_EQ(reply.has_value(), c.read);
    // Only a reply that was read has fields to compare.
    if (!reply) continue;
    EXPECT_EQ(reply->stopped, c.stopped);
    EXPECT_EQ(reply->build, c.build);
    EXPECT_EQ(reply->blogUrl, c.blogUrl);
    EXPECT_EQ(reply->downloadUrl, c.downloadUrl);
    EXPECT_EQ(reply->notes.size(), c.notes);
  }
}

// The expected text has one replacement character per bad byte: two for the first run and three
// for the second, while a, b and c survive around them.
TEST(UpdateReplyTest, BadBytesBecomeReplacementCharacters) {
  const auto reply = ParseUpdateReply(
      "{\"stopped\":0,\"build\":3,\"update_info\":\"a\xC0\xAF"
      "b\xED\xA0\x80"
      "c\"}");
  ASSERT_TRUE(reply.has_value());
  ASSERT_EQ(reply->notes.size(), 1u);
  EXPECT_EQ(reply->notes[0], L"a\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFDc");
}

// Each body opens a million arrays or objects after a valid head and never closes them. The update
// parser must refuse it, and the news parser must return an empty list.
TEST(UpdateReplyTest, DeepNestingIsRefusedWithoutParsing) {
  const std::size_t million = 1000000;
  for (const char* open : {"[", "{\"a\":"}) {
    std::string body = "{\"stopped\":0,\"build\":9,\"x\":";
    for (std::size_t i = 0; i < million; ++i) body += open;
    EXPECT_FALSE(ParseUpdateReply(body).has_value()) << open;
    EXPECT_TRUE(ParseNewsReply(body, NewsFilter{}).empty()) << open;
  }
  // Nesting up to the limit still reads; brackets inside texts do not count.
  std::string within = "{\"stopped\":0,\"build\":9,\"x\":";
  // The top object is one level, so kMaxReplyDepth - 1 arrays inside it reach exactly the limit
  // and still read. The thousand brackets inside the update_info string must not count towards the
  // depth.
  for (std::size_t i = 1; i < kMaxReplyDepth; ++i) within += "[";
  for (std::size_t i = 1; i < kMaxReplyDepth; ++i) within += "]";
  within += ",\"update_info\":\"" + std::string(1000, '[') + "\"}";
  const auto reply = ParseUpdateReply(within);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->build, 9);
  // An object holding kMaxReplyDepth arrays goes one level past the limit, so this reply is
  // refused.
  EXPECT_FALSE(ParseUpdateReply("{\"x\":" + std::string(kMaxReplyDepth, '[') + "}").has_value());
}

// Only a four-digit year, a two-digit month and a two-digit day in that order read, and a time
// after the date is allowed. Impossible dates are refused: 2024-02-29 reads because 2024 is a leap
// year, but 2023-02-29, month 13, month 00, a one-digit month, year 0000 and the day-first form
// all fail.
TEST(JsonReplyTest, DatesAreCheckedCalendarDates) {
  struct Case {
    const wchar_t* text;
    std::optional<TDateParts> date;
  };
  const Case cases[] = {
      {L"2026-12-11", TDateParts{2026, 12, 11}},
      {L"2024-02-29 10:00:00", TDateParts{2024, 2, 29}},
      {L"2023-02-29", std::nullopt},
      {L"2026-13-01", std::nullopt},
      {L"2026-00-10", std::nullopt},
      {L"2026-1-10", std::nullopt},
      {L"0000-01-01", std::nullopt},
      {L"11.12.2026", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Case& c : cases) {
    // The wide text is narrowed one character at a time for the trace, which is enough for these
    // ASCII cases.
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + std::wcslen(c.text)));
    const std::optional<TDateTime> read = ReadDate(c.text);
    ASSERT_EQ(read.has_value(), c.date.has_value());
    if (read) {
      // A date that reads must equal the day encoded from its parts, so any time of day in the
      // text is dropped.
      EXPECT_EQ(*read, *EncodeDateTime(*c.date));
    }
  }
}

// Dereferences the encoded date without checking it, so only valid calendar dates may be passed.
TDateTime Day(int year, int month, int day) { return *EncodeDateTime(TDateParts{year, month, day}); }

// serverTime is inserted raw, so callers pass it already quoted, or as null.
std::string NewsReplyText(const std::string& serverTime, const std::string& items) {
  return "{\"servertime\":" + serverTime + ",\"news\":[" + items + "]}";
}

// An id listed in msgIds is dropped, with blanks around ids ignored; "7x" does not match 7. An
// item expiring on the server date stays, but one expiring the day before goes. An unreadable or
// non-text expiry also drops the item. Language codes match without regard to case or blanks, and
// an empty language suits every list. Type 0 or no type drops the item, and a non-object ends the
// list. A missing or empty server time keeps nothing.
TEST(NewsReplyTest, FilterKeepsOnlyTheItemsToShow) {
  struct Case {
    const char* name;
    std::string serverTime;
    std::string items;
    std::wstring msgIds;
    std::wstring langCodes;
    std::vector<int> kept;
  };
  const std::string item3 = R"({"id":3,"type":1,"expired":"2026-12-31"})";
  const std::string item12 = R"({"id":12,"type":1,"expired":"2026-12-31"})";
  const std::string item30 = R"({"id":30,"type":1,"expired":"2026-12-31"})";
  const Case cases[] = {
      {"ids already shown", R"("2026-12-11")", item12 + "," + item3 + "," + item30, L"12,30", L"", {3}},
      {"ids with blanks", R"("2026-12-11")", item12 + "," + item3 + "," + item30, L" 12 , 30 ", L"", {3}},
      {"expiring on the server date", R"("2026-12-11")", R"({"id":1,"type":1,"expired":"2026-12-11"})", L"", L"", {1}},
      {"expired the day before", R"("2026-12-11")", R"({"id":1,"type":1,"expired":"2026-12-10"})", L"", L"", {}},
      {"expiry unreadable", R"("2026-12-11")", R"({"id":1,"type":1,"expired":"soon"},{"id":2,"type":1})", L"", L"", {}},
      {"expiry of the wrong type", R"("2026-12-11")", R"({"id":1,"type":1,"expired":20261231})", L"", L"", {}},
      {"language listed",
       R"("2026-12-11")",
       R"({"id":1,"type":1,"expired":"2026-12-31","lang":"de"})",
       L"",
       L"DE|DE-AT",
       {1}},
      {"language listed with blanks",
       R"("2026-12-11")",
       R"({"id":1,"type":1,"expired":"2026-12-31","lang":"de"})",
       L"",
       L" de | at ",
       {1}},
      {"language not listed",
       R"("2026-12-11")",
       R"({"id":1,"type":1,"expired":"2026-12-31","lang":"de"})",
       L"",
       L"EN",
       {}},
      {"no language is for all",
       R"("2026-12-11")",
       R"({"id":1,"type":1,"expired":"2026-12-31","lang":""})",
       L"",
       L"EN",
       {1}},
      {"type 0",
       R"("2026-12-11")",
       R"({"id":1,"type":0,"expired":"2026-12-31"},{"id":2,"expired":"2026-12-31"})",
       L"",
       L"",
       {}},
      {"type as digits", R"("2026-12-11")", R"({"id":"7","type":"2","expired":"2026-12-31"})", L"7x", L"", {7}},
      {"non-object ends the list", R"("2026-12-11")", item3 + ",5," + item12, L"", L"", {3}},
      {"server time missing", R"(null)", item3, L"", L"", {}},
      {"server time empty", R"("")", item3, L"", L"", {}},
      {"server time unreadable: today",
       R"("later")",
       R"({"id":1,"type":1,"expired":"2026-06-01"},)" + item3,
       L"",
       L"",
       {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case filters against today, 2026-06-02. This date matters only when the server time
    // cannot be read: then item 1, expiring 2026-06-01, is dropped and item 3 is kept.
    const NewsFilter filter{c.msgIds, c.langCodes, Day(2026, 6, 2)};
    const std::vector<TNewsInfo> items = ParseNewsReply(NewsReplyText(c.serverTime, c.items), filter);
    std::vector<int> ids;
    for (const auto& item : items) ids.push_back(item.id);
    EXPECT_EQ(ids, c.kept);
  }
}

// The first item shows digits given as text read as numbers, the address trimmed and every field
// carried over. The second, with no language, also passes the DE filter. Its title of the wrong
// type, share-path address and fractional width each fall back to empty or zero.
TEST(NewsReplyTest, ItemCarriesItsValuesAndOnlySafeAddresses) {
  const std::string body = NewsReplyText(
      R"("2026-12-11")",
      R"({"id":4,"type":2,"title":"Neu","url":" https://k/n ","FormWidth":600,"FormHeight":"400","expired":"2026-12-31","lang":"DE","color":255},
         {"id":5,"type":1,"title":7,"url":"\\\\evil\\share\\x.exe","FormWidth":1.5,"expired":"2026-12-31"})");
  const std::vector<TNewsInfo> items = ParseNewsReply(body, NewsFilter{L"", L"DE", Day(2026, 1, 1)});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].mtype, 2);
  EXPECT_EQ(items[0].title, L"Neu");
  EXPECT_EQ(items[0].url, L"https://k/n");
  EXPECT_EQ(items[0].width, 600);
  EXPECT_EQ(items[0].height, 400);
  EXPECT_EQ(items[0].expired, Day(2026, 12, 31));
  EXPECT_EQ(items[0].langcode, L"DE");
  EXPECT_EQ(items[0].color, 255);
  EXPECT_EQ(items[1].title, L"");
  EXPECT_EQ(items[1].url, L"");
  EXPECT_EQ(items[1].width, 0);
}

}  // namespace
}  // namespace kelvara::online
