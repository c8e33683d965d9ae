#include "bulletin/html_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bulletin/encoder.h"
#include "colour/ansi.h"
#include "colour/colour_loading.h"
#include "platform/cp437.h"
#include "shell/config_file.h"
#include "shell/program.h"
#include "support/config_file.h"

namespace kv::bulletin {
namespace {

colour::ShownLine LineOf(const std::string& text, const std::vector<unsigned char>& attrs) {
  colour::ShownLine line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    line.cells.push_back({static_cast<unsigned char>(text[i]), attrs[i]});
  }
  return line;
}

TEST(HtmlPage, TitleFromTheBoardName) {
  EXPECT_EQ(PageTitle("  Kestrel Ridge BBS ", "Terra Vorn Ranking"),
            "Kestrel Ridge BBS - Terra Vorn Ranking");
  EXPECT_EQ(PageTitle("   ", "Terra Vorn Ranking"), "Terra Vorn Ranking");
  EXPECT_EQ(PageTitle("", "x"), "x");
  EXPECT_EQ(PageTitle("\x8fSA \x99"
                      "BERG",
                      "x"),
            "\xc3\x85SA \xc3\x96"
            "BERG - x");
  // Control bytes become their PC glyphs: no control character reaches the document.
  EXPECT_EQ(PageTitle("A\x1b"
                      "B",
                      "x"),
            "A\xe2\x86\x90"
            "B - x");
}

TEST(HtmlPage, DocumentStartIsStandaloneAndEscapesTheTitle) {
  const std::string start = HtmlPageStart("<b>Bob's & \"Sue's\"</b>");
  EXPECT_EQ(
      start.rfind("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n", 0),
      0u);
  EXPECT_NE(start.find("<title>&lt;b&gt;Bob&#39;s &amp; &quot;Sue&#39;s&quot;&lt;/b&gt;</title>"),
            std::string::npos);
  EXPECT_NE(start.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
            std::string::npos);
  EXPECT_NE(start.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">"),
            std::string::npos);
  EXPECT_EQ(start.find("<script"), std::string::npos);
  // No outside address anywhere.
  EXPECT_EQ(start.find("://"), std::string::npos);
  EXPECT_EQ(start.find("url("), std::string::npos);
  EXPECT_EQ(start.find("@import"), std::string::npos);
  // The painted bulletin is for the eye; screen readers read the tables after it.
  EXPECT_EQ(start.substr(start.size() - 24), "<pre aria-hidden=\"true\">");
  EXPECT_EQ(HtmlPageEnd(), "</pre>\n</body>\n</html>\n");
}

TEST(HtmlPage, PaletteClassesAndBlinkingInTheStyle) {
  const std::string start = HtmlPageStart("t");
  const char* rules[] = {
      ".f0{color:#000}",
      ".f1{color:#00a}",
      ".f6{color:#a50}",
      ".f7{color:#aaa}",
      ".f8{color:#555}",
      ".f9{color:#55f}",
      ".f14{color:#ff5}",
      ".f15{color:#fff}",
      ".b0{background:transparent}",
      ".b4{background:#a00}",
      ".b7{background:#aaa}",
      ".k{animation:kv-blink 1s step-end infinite}",
      "@keyframes kv-blink{50%{color:transparent}}",
      "line-height:1",
  };
  for (const char* rule : rules) EXPECT_NE(start.find(rule), std::string::npos) << rule;
  // Blinking is the sysop's colour and stays on whatever the reader's motion setting.
  EXPECT_EQ(start.find("prefers-reduced-motion"), std::string::npos);
}

TEST(HtmlPage, LinesAreRunsOfEscapedGlyphs) {
  struct Case {
    colour::ShownLine line;
    std::string html;
  };
  const Case cases[] = {
      {LineOf("", {}), "\n"},
      {LineOf("A<&", {0x07, 0x07, 0x1E}),
       "<span class=\"f7 b0\">A&lt;</span><span class=\"f14 b1\">&amp;</span>\n"},
      {LineOf("x>y", {0x8C, 0x8C, 0xF0}),
       "<span class=\"f12 b0 k\">x&gt;</span><span class=\"f0 b7 k\">y</span>\n"},
      {LineOf(std::string("\xc9\xcd\x00\x01\x7f\"'", 7), std::vector<unsigned char>(7, 0x08)),
       "<span class=\"f8 b0\">\xe2\x95\x94\xe2\x95\x90 \xe2\x98\xba\xe2\x8c\x82\"'</span>\n"},
      {LineOf("</pre><script>", std::vector<unsigned char>(14, 0x07)),
       "<span class=\"f7 b0\">&lt;/pre&gt;&lt;script&gt;</span>\n"},
  };
  for (const Case& c : cases) {
    std::string out = "before";
    AppendHtmlLine(out, c.line);
    EXPECT_EQ(out, "before" + c.html);
  }
}

// Bytes written as themselves take a path of their own: every byte, at every place among
// them, is still its own glyph escaped, in the painted cells and in the data cells.
TEST(HtmlPage, EveryByteAmongPlainOnes) {
  const std::string plain = "Plain text, 0123456789 (ok)";
  for (int ch = 0; ch < 256; ++ch) {
    for (std::size_t at = 0; at < 17; ++at) {
      std::string text = plain;
      text[at] = static_cast<char>(ch);
      std::string glyphs;
      for (const char c : text) {
        if (c == '&' || c == '<' || c == '>') {
          AppendEscapedHtml(glyphs, std::string(1, c));
        } else {
          platform::AppendUtf8(glyphs, platform::Cp437ToUnicode(static_cast<unsigned char>(c)));
        }
      }
      std::string painted;
      AppendHtmlLine(painted, LineOf(text, std::vector<unsigned char>(text.size(), 0x07)));
      EXPECT_EQ(painted, "<span class=\"f7 b0\">" + glyphs + "</span>\n") << ch << " at " << at;

      HtmlData data;
      Line line;
      line.Says(Data::kRow, {text});
      GatherHtmlData(data, line);
      std::string section, cell = "<tr><td>";
      HtmlDataSection(data, "S", [&section](std::string_view piece) { section += piece; });
      AppendEscapedHtml(cell, platform::Cp437ToUtf8(text.substr(text.find_first_not_of(' '))));
      EXPECT_NE(section.find(cell + "</td></tr>\n"), std::string::npos) << ch << " at " << at;
    }
  }
}

class HtmlEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Element colours as EncodeColours encodes them: ranking pair 0 dark grey on black, pair 1
    // yellow on blue, pair 2 light grey on red (its normal intensity reset first).
    colours_.rankingAnsi[0] = colour::AnsiSequence({8, 0});
    colours_.rankingAnsi[1] = colour::AnsiSequence({14, 1});
    colours_.rankingAnsi[2] = colour::AnsiSequence({7, 4});
  }
  colour::EncodedColours colours_;
};

TEST_F(HtmlEncoderTest, TheAnsiLinesAsCellsOfThePage) {
  const std::unique_ptr<Encoder> html = HtmlEncoder("Board <1>", colours_);
  std::string out;
  html->Begin(out);
  EXPECT_EQ(out, HtmlPageStart("Board <1>"));

  Line line;
  line.Put("-").In(Element(0)).Put("A<").In(Fixed(Highlight::kRed)).Put("r");
  line.In(Element(1)).Put(" ").Name("</pre>\x1b[5m@");
  line.In(Keep(), Shown::kInPlain).Put("plain only");
  line.In(Element(2), Shown::kInColour).Put("&");
  out.clear();
  html->Put(line, out);
  EXPECT_EQ(out,
            "<span class=\"f7 b0\">-</span><span class=\"f8 b0\">A&lt;</span>"
            "<span class=\"f12 b0\">r</span>"
            "<span class=\"f14 b1\"> &lt;/pre&gt;?[5m?</span><span class=\"f7 b4\">&amp;</span>\n");

  // The colour in force goes on in the next line, as on a terminal; a fixed highlight keeps the
  // background.
  Line next;
  next.Put("x").In(Fixed(Highlight::kGreen)).Put("g");
  out.clear();
  html->Put(next, out);
  EXPECT_EQ(out, "<span class=\"f7 b4\">x</span><span class=\"f10 b4\">g</span>\n");

  out.clear();
  html->End(out);
  EXPECT_EQ(out, HtmlPageEnd());
}

// The page is written from the line's runs; it shows what reading the ANSI bulletin's own
// bytes back shows, line after line, in random colour tables, in hand-edited values that
// select nothing or more than a colour, and where the text itself holds an escape.
TEST(HtmlEncoderRuns, SameCellsAsTheAnsiBytesReadBack) {
  const auto lines = [] {
    std::vector<Line> made;
    for (int pair = 0; pair < kColourPairs; ++pair) {
      Line line;
      line.Put("-").In(Element(pair)).Put("A<&").In(Fixed(static_cast<Highlight>(pair % 4)));
      line.Put("r").In(Element((pair * 7) % kColourPairs)).Name("N\x1b[5m@\x01\xFE");
      line.In(Keep(), Shown::kInPlain).Put("plain").In(Element(pair), Shown::kInColour).Put("c");
      line.In(Element((pair + 3) % kColourPairs));
      made.push_back(line);
    }
    // Names whose bytes the bulletin writes its own way, without an escape: at their start and
    // end, side by side, and a name of nothing but them.
    Line specials;
    specials.In(Element(1)).Name("@N\x01\x01a@").Put("own@").Name("\x7f").Name("");
    specials.In(Element(3)).Name("x\x1f\xFEy");
    made.push_back(specials);
    Line escaped;
    escaped.Put("own \x1b[1;31mtext").In(Element(2)).Put("x\x1b[");
    made.push_back(escaped);
    made.emplace_back();  // an empty line
    return made;
  }();
  // Random colours, blinking ones among them (a fixed seed: the same tables everywhere).
  std::mt19937 random(26);
  const auto randomTable = [&random] {
    std::vector<std::string> table;
    for (int value = 0; value < 50; ++value) {
      table.push_back(" " + std::to_string(random() % (value % 2 == 0 ? 32 : 8)));
    }
    return table;
  };
  std::vector<std::vector<std::string>> tables;
  for (int t = 0; t < 6; ++t) tables.push_back(randomTable());
  std::vector<std::string> edited = randomTable();
  for (std::size_t i = 0; i < edited.size(); i += 3) {
    edited[i] = std::vector<std::string>{"", "x", " 99", "-1", "17", "7.5"}[i % 6];
  }
  tables.push_back(edited);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    SCOPED_TRACE("table " + std::to_string(t));
    const colour::ColourTable table = kv::testing::ColourTableOf(tables[t]);
    const colour::EncodedColours colours = colour::EncodeColours(
        table, 0, t % 2 == 0 ? colour::Bulletin::kRanking : colour::Bulletin::kInfo);
    const std::unique_ptr<Encoder> html = HtmlEncoder("T", colours);
    const std::unique_ptr<Encoder> ansi = AnsiEncoder(AnsiSwitches(colours));
    colour::CodeReader screen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string page, bytes, expected;
      html->Put(lines[i], page);
      ansi->Put(lines[i], bytes);
      bytes.resize(bytes.size() - 2);
      AppendHtmlLine(expected, colour::ReadShownLine(screen, bytes));
      EXPECT_EQ(page, expected) << "line " << i;
    }
  }
}

// Lines of one shape are written from the page's bytes of the last one: each still shows what
// the ANSI bulletin's bytes read back show, whatever the varying runs hold (bytes written
// another way, escapes, the page's own markup), whichever colour is in force before them, and
// when a run shown in plain only varies or a line of the shape breaks it.
TEST(HtmlEncoderRuns, LinesOfAShapeAsTheAnsiBytesReadBack) {
  struct Varying {
    std::string number, name;
    std::uint32_t shape;
  };
  const Varying texts[] = {{"  1", "PAT MORGAN  ", 1},
                           {"  2", "&<b>'\"  </b>", 1},
                           {"  3", "@\x01\x7F\xC9\x8E\xFE  x", 1},
                           {"  4", "N\x1b[5mX     ", 1},
                           {"  5", "            ", 1},
                           {"  6", "plain\x1b", 2},
                           {"  7", "PAT MORGAN  ", 2},
                           {"  8", "\xDB\xB0\x00     \x1f", 2},
                           {"  9", "AB", 1},
                           {" 10", "LONGER NAME ", 1},
                           {"  0", "", 3},
                           {"  1", "", 3},
                           {"  2", "X", 3},
                           {" 14", "PAT MORGAN  ", 1},
                           {"\x1b[m", "PAT MORGAN  ", 1},
                           {"%12", "\x8E@\x99&@\x01\x7F", 1},
                           {"", "PAT", 4},
                           {"  1", "PAT", 4}};
  // Shape 2 varies a run shown in plain only; shapes 3 and 4 begin with an empty name or
  // number, which opens no span of its own; a line of no shape
  // ends each pass in a colour of its own, so the next begins from another.
  const auto build = [](Line& line, const Varying& v) {
    line.Clear();
    line.Put(" |").In(Element(6), v.shape == 2 ? Shown::kInPlain : Shown::kAlways).Put(v.number);
    line.Varies(line.runs.size() - 1);
    line.In(Element(0)).Put("|").In(Element(7)).Put(' ').Name(v.name);
    line.Varies(line.runs.size() - 2);
    line.In(Element(0)).Put("|").In(Element(7)).Put("&2650<");
    line.In(Element(9), Shown::kInColour).Put("\xB3rank\xB3");
    line.shape = v.shape;
  };
  std::mt19937 random(2);
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE("table " + std::to_string(t));
    std::vector<std::string> values;
    for (int value = 0; value < 50; ++value) {
      values.push_back(" " + std::to_string(random() % (value % 2 == 0 ? 32 : 8)));
    }
    if (t == 7) values[13] = "x";  // a hand-edited value that selects nothing
    const colour::EncodedColours colours =
        colour::EncodeColours(kv::testing::ColourTableOf(values), 0, colour::Bulletin::kRanking);
    const std::unique_ptr<Encoder> html = HtmlEncoder("T", colours);
    const std::unique_ptr<Encoder> ansi = AnsiEncoder(AnsiSwitches(colours));
    colour::CodeReader screen;
    Line line;
    for (int pass = 0; pass < 3; ++pass) {
      for (const Varying& v : texts) {
        build(line, v);
        std::string page, bytes, expected;
        html->Put(line, page);
        ansi->Put(line, bytes);
        bytes.resize(bytes.size() - 2);
        AppendHtmlLine(expected, colour::ReadShownLine(screen, bytes));
        EXPECT_EQ(page, expected) << "pass " << pass << ", line " << v.number;
      }
      line.Clear();
      line.In(Element(pass + 1)).Put("own");
      std::string page, bytes, expected;
      html->Put(line, page);
      ansi->Put(line, bytes);
      bytes.resize(bytes.size() - 2);
      AppendHtmlLine(expected, colour::ReadShownLine(screen, bytes));
      EXPECT_EQ(page, expected) << "pass " << pass;
    }
  }
}

// Every byte of a data cell is written as its glyph escaped for HTML, whichever bytes stand
// around it.
TEST(HtmlData, CellsAreEscapedGlyphs) {
  std::string every;
  for (int ch = 0; ch < 256; ++ch) every += static_cast<char>(ch);
  const std::string cells[] = {every, "plain name", "&<>\"'",
                               "a&b<c\xC9"
                               "d",
                               "\xB3"};
  for (const std::string& cell : cells) {
    HtmlData data;
    Line line;
    line.Says(Data::kRow, {cell});
    GatherHtmlData(data, line);
    std::string section;
    HtmlDataSection(data, "S", [&section](std::string_view piece) { section += piece; });
    std::string expected = "<tr><td>";
    AppendEscapedHtml(expected, platform::Cp437ToUtf8(cell));
    expected += "</td></tr>\n";
    EXPECT_NE(section.find(expected), std::string::npos) << cell;
  }
}

// A board's many rows, in groups, come out whole and in order past every buffer the rows go
// through (held, then on the disk), with a group's start only between rows, and the next
// table's rows after them.
TEST(HtmlData, ManyRowsInGroupsInOrder) {
  HtmlData data;
  std::string expected;
  Line line;
  line.Says(Data::kTable, {"First"});
  GatherHtmlData(data, line);
  expected += "<table>\n<caption>First</caption>\n<tbody>\n";
  for (int row = 0; row < 30000; ++row) {
    if (row % 7000 == 0) {
      line.Says(Data::kGroup, {});
      GatherHtmlData(data, line);
      if (row > 0) expected += "</tbody>\n<tbody>\n";
    }
    const std::string name = std::string(row % 40, static_cast<char>('A' + row % 26)) +
                             (row % 3 == 0 ? "&\x8E<" : "") + std::to_string(row);
    line.Says(Data::kRow, {std::to_string(row), name});
    GatherHtmlData(data, line);
    expected += "<tr><td>" + std::to_string(row) + "</td><td>";
    AppendEscapedHtml(expected, platform::Cp437ToUtf8(name));
    expected += "</td></tr>\n";
  }
  line.Says(Data::kGroup, {});  // after the last row: no group
  GatherHtmlData(data, line);
  expected += "</tbody>\n</table>\n";
  line.Says(Data::kTable, {"Second"});
  GatherHtmlData(data, line);
  line.Says(Data::kGroup, {});  // before the first row: no group either
  GatherHtmlData(data, line);
  line.Says(Data::kRow, {"x"});
  GatherHtmlData(data, line);
  expected +=
      "<table>\n<caption>Second</caption>\n<tbody>\n<tr><td>x</td></tr>\n"
      "</tbody>\n</table>\n";
  std::string section;
  HtmlDataSection(data, "S", [&section](std::string_view piece) { section += piece; });
  expected = "<div class=\"kv-data\">\n<h1>S</h1>\n" + expected + "</div>\n";
  // Where they part, not the whole megabytes.
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(section.begin(), section.end(), expected.begin(), expected.end()).first -
      section.begin());
  EXPECT_TRUE(section == expected) << "from byte " << at << ": \"" << section.substr(at, 60)
                                   << "\" instead of \"" << expected.substr(at, 60) << '"';
}

TEST_F(HtmlEncoderTest, EncoderForTheWebPage) {
  std::string out;
  EncoderFor(Flavour::Html, nullptr, colours_, "Title & co")->Begin(out);
  EXPECT_EQ(out, HtmlPageStart("Title & co"));
}

}  // namespace
}  // namespace kv::bulletin
