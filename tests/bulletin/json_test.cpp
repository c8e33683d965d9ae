/*
 * Checks the building blocks of the JSON and HTML output in memory, without running the program:
 * strings, numbers and moments as JSON text, the --top count, and the tables made from lines'
 * data. The JSON appenders add to a string the caller owns, so each check begins with an empty
 * one. The HTML check works in two stages that share one HtmlData: lines are gathered into it in
 * bulletin order, then a section is written from it in pieces.
 */
#include "bulletin/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "bulletin/html_page.h"
#include "bulletin/line.h"
#include "platform/errors.h"
#include "shell/long_options.h"

namespace kv::bulletin {
namespace {

std::string Json(std::string_view cp437) {
  std::string out;
  AppendJsonString(out, cp437);
  return out;
}

TEST(Json, StringsAreTheCodePagesCharactersEscapedForAScript) {
  // The control bytes and the NUL are built with an explicit length, since a std::string made from
  // "\0" alone would stop at the terminator and test the empty string instead.
  const std::pair<std::string, std::string> cases[] = {
      {"Pat Morgan", "\"Pat Morgan\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"</script>&", "\"\\u003c/script\\u003e\\u0026\""},
      {std::string("\x01\x1b\x7f", 3), "\"\xe2\x98\xba\xe2\x86\x90\xe2\x8c\x82\""},  // glyphs
      {std::string("\0", 1), "\"\\u0000\""},  // code 0 shows as a blank: no glyph
      {"\x8f\x94\xcd", "\"\xc3\x85\xc3\xb6\xe2\x95\x90\""},
  };
  for (const auto& [cp437, json] : cases) EXPECT_EQ(Json(cp437), json) << cp437;
}

TEST(Json, NumbersShortestAndNullWithoutAValue) {
  // 0.1f must come out as the shortest text that names that float; widened to double first, its
  // shortest form would be 0.10000000149011612. JSON has no infinity or NaN, hence null.
  const std::pair<float, std::string> cases[] = {
      {2650.0f, "2650"},       {0.1f, "0.1"},
      {-12.5f, "-12.5"},       {std::numeric_limits<float>::infinity(), "null"},
      {std::nanf(""), "null"},
  };
  for (const auto& [value, text] : cases) {
    std::string out;
    AppendJsonNumber(out, value);
    EXPECT_EQ(out, text);
  }
  std::string out;
  // The magnitude is 2^53 + 1, which a double cannot hold, so a detour through floating point
  // would print a last digit of 2.
  AppendJsonInteger(out, -9007199254740993);
  EXPECT_EQ(out, "-9007199254740993");
}

TEST(Json, MomentWithItsOffset) {
  // The last field is the offset in minutes: 120 gives +02:00, -330 gives -05:30 (5 * 60 + 30),
  // and leaving it out gives +00:00.
  EXPECT_EQ(IsoDateTime({2026, 6, 21, 13, 45, 7, 120}), "2026-06-21T13:45:07+02:00");
  EXPECT_EQ(IsoDateTime({1999, 12, 31, 23, 59, 59, -330}), "1999-12-31T23:59:59-05:30");
  EXPECT_EQ(IsoDateTime({2026, 1, 2, 3, 4, 5}), "2026-01-02T03:04:05+00:00");
}

TEST(TopCount, WholeNumbersOfOneOrMore) {
  shell::Options options;
  // Zero stands for no limit given, which is why a typed "0" has to be refused below.
  EXPECT_EQ(shell::TopCount(options), 0);
  options.top = "100";
  EXPECT_EQ(shell::TopCount(options), 100);
  options.top = "99999999999999999999999";  // more than any file holds: every player
  EXPECT_GT(shell::TopCount(options), 1000000000);
  // strtol would accept "+1" and " 5" and read "1.5" as 1, so these cases pin a stricter reading.
  for (const char* wrong : {"0", "00", "-1", "+1", "1.5", "ten", " 5"}) {
    options.top = wrong;
    EXPECT_THROW(shell::TopCount(options), shell::UsageError) << wrong;
  }
}

std::string SectionOf(HtmlData& data, std::string_view subject) {
  std::string section;
  HtmlDataSection(data, subject, [&section](std::string_view piece) { section += piece; });
  return section;
}

// The page's tables from lines' data.
TEST(HtmlData, TablesFromTheLinesData) {
  HtmlData data;
  Line line;
  // The same Line serves every call, so it is cleared first to keep earlier cells out of the next
  // gathering.
  const auto put = [&](Data kind, std::initializer_list<std::string_view> cells) {
    line.Clear();
    line.Says(kind, cells);
    GatherHtmlData(data, line);
  };
  line.Clear();
  GatherHtmlData(data, line);  // a line of no data adds nothing
  EXPECT_EQ(SectionOf(data, "S"), "");

  put(Data::kHeader, {" Rank ", "Name"});
  put(Data::kTable, {"  Team Game 02"});
  put(Data::kRow, {"   4  ", "Mary <b>"});
  put(Data::kGroup, {});
  put(Data::kRow, {"none", "\x8f"});
  put(Data::kGroup, {});  // a rule after the last row starts no group
  put(Data::kNote, {"Sequential 3 Fortifications    "});
  put(Data::kUpdated, {"2026-06-21T13:45:00+00:00", "06-21-2026 at 1:45 PM "});
  // Output order differs from gathering order: the update line, put last, comes before the table,
  // and the note joins the table's title in the caption. Cells lose their outer blanks, and the
  // rule between the two rows splits them into two tbody elements.
  EXPECT_EQ(SectionOf(data, "Board & co"),
            "<div class=\"kv-data\">\n<h1>Board &amp; co</h1>\n"
            "<p>Bulletin last updated on <time datetime=\"2026-06-21T13:45:00+00:00\">06-21-2026 "
            "at 1:45 PM</time></p>\n"
            "<table>\n<caption>Team Game 02. Sequential 3 Fortifications</caption>\n"
            "<thead><tr><th scope=\"col\">Rank</th><th scope=\"col\">Name</th></tr>\n</thead>\n"
            "<tbody>\n<tr><td>4</td><td>Mary &lt;b&gt;</td></tr>\n</tbody>\n<tbody>\n"
            "<tr><td>none</td><td>\xc3\x85</td></tr>\n</tbody>\n</table>\n</div>\n");
}

}  // namespace
}  // namespace kv::bulletin
