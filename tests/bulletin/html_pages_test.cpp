// The web pages of both bulletins through the real binary: the sample's pages as expected files,
// valid markup, hostile names in every output, and each page in headless Chromium, whose
// rendered text and colours must be the bulletins' own.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/browser.h"
#include "support/bulletin_runs.h"
#include "support/process.h"

namespace kv::testing {
namespace {

std::string DataFile(const std::string& name) {
  return ReadBytes(std::string(KV_SOURCE_DIR) + "/tests/bulletin/data/" + name);
}

const std::vector<std::string> kPageOptions = {"--html-ranking=RANKING.HTM",
                                               "--html-info=INFO.HTM"};

// The sample's two jobs with both pages.
void RunWithPages(const ScratchDir& dir, std::vector<std::string> extra = {}) {
  std::vector<std::string> arguments = {"-R", "-I"};
  arguments.insert(arguments.end(), kPageOptions.begin(), kPageOptions.end());
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const RunResult run = RunBoard(dir, arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

struct Page {
  const char* name;
  const char* file;
  const char* ansi;
  const char* ascii;
  const char* coded;
  const char* expected;
};
const Page kPages[] = {
    {"ranking", "RANKING.HTM", "RANKING.ANS", "RANKING.TXT", "RANKING.BBS", "sample_ranking.html"},
    {"active-games", "INFO.HTM", "INFO.ANS", "INFO.TXT", "INFO.BBS", "sample_info.html"},
};

TEST(HtmlPages, SamplePagesAsExpected) {
  ScratchDir dir;
  dir.InstallSample();
  RunWithPages(dir);
  for (const Page& page : kPages) {
    EXPECT_TRUE(ReadBytes(dir.File(page.file)) == DataFile(page.expected)) << page.name;
  }
  // Beside the bulletins of KOL-VANE.CFG, written as they always are.
  const std::vector<std::string> entries = dir.Entries();
  EXPECT_EQ(entries, (std::vector<std::string>{"GAME", "INFO.ANS", "INFO.BBS", "INFO.HTM",
                                               "INFO.TXT", "KOL-VANE.CFG", "RANKING.ANS",
                                               "RANKING.BBS", "RANKING.HTM", "RANKING.TXT"}));
}

// A page with the seconds of its time element blanked: the faked clock runs on from the time
// given, and two runs under an emulator can start a second apart.
std::string WithoutSeconds(const std::string& page) {
  static const std::regex seconds(R"((datetime="[^"]*T[0-9]{2}:[0-9]{2}):[0-9]{2})");
  return std::regex_replace(page, seconds, "$1:--");
}

TEST(HtmlPages, OnlyTheJobThatRunsWritesItsPage) {
  ScratchDir dir;
  dir.InstallSample();
  ASSERT_EQ(RunBoard(dir, {"-R", kPageOptions[0], kPageOptions[1]}).status, 0);
  EXPECT_TRUE(PathExists(dir.File("RANKING.HTM")));
  EXPECT_FALSE(PathExists(dir.File("INFO.HTM")));
  // A page is written even with every flavour of the job switched off.
  ScratchDir off;
  off.InstallSample();
  SetLine(off.File("KOL-VANE.CFG"), 5, "000");
  const RunResult run = RunBoard(off, {"-I", kPageOptions[1]});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = ReadBytes(off.File("INFO.HTM"));
  ASSERT_NE(page.find("datetime=\"2026-06-21T13:45:"), std::string::npos);
  EXPECT_EQ(WithoutSeconds(page), [] {
    ScratchDir on;
    on.InstallSample();
    RunWithPages(on);
    return WithoutSeconds(ReadBytes(on.File("INFO.HTM")));
  }());
  EXPECT_FALSE(PathExists(off.File("INFO.ANS")));
}

// Runs a checker program on a page when it is installed; empty when it accepted the page.
std::string Complaints(const std::vector<std::string>& command, bool* ran) {
  int status = -1;
  const std::string out = tmux_detail::Run(command, &status);
  *ran = status != 127 && status != -1;
  return status == 0 ? "" : "status " + std::to_string(status) + ": " + out;
}

TEST(HtmlPages, MarkupIsValid) {
  ScratchDir dir;
  dir.InstallSample();
  RunWithPages(dir);
  bool anyChecker = false;
  for (const Page& page : kPages) {
    bool ran = false;
    // tidy prints nothing and ends with 0 on a page without errors or warnings.
    const std::string tidy =
        Complaints({"sh", "-c", "tidy -errors -q \"$0\" 2>&1", dir.File(page.file)}, &ran);
    if (ran) {
      EXPECT_EQ(tidy, "") << page.name;
    }
    anyChecker |= ran;
    const std::string html5 = Complaints({"/usr/bin/python3", "-c",
                                          "import sys, html5lib\n"
                                          "parser = html5lib.HTMLParser(strict=True)\n"
                                          "parser.parse(open(sys.argv[1], 'rb').read())\n",
                                          dir.File(page.file)},
                                         &ran);
    if (ran && html5.find("ModuleNotFoundError") == std::string::npos) {
      EXPECT_EQ(html5, "") << page.name;
      anyChecker = true;
    }
  }
  if (!anyChecker) GTEST_SKIP() << "neither tidy nor html5lib is installed";
}

// Names that try to get markup or codes into a page or a bulletin.
const char* const kHostileWinners =
    "3000,\"</pre><script>alert(1)</script>\"\r\n"
    "2900,\"<b onmouseover=x>&amp;\"\r\n"
    "2800,\"EVIL\x1b[2J\x1b[5mBOB\"\r\n"
    "2700,@X4F@PAUSE@\r\n"
    "2600,\"|04RED|16|PA\"\r\n"
    "2500,\"\x01R\x01P[RED on BLUE]\"\r\n";

void InstallHostile(const ScratchDir& dir) {
  dir.InstallSample();
  WriteBytes(dir.File("GAME/WINNERS.VRN"), kHostileWinners);
  SetLine(dir.File("KOL-VANE.CFG"), 2, "<i>Kestrel</i> & \"Ridge\"");
  // Two players of the first game.
  SetLine(dir.File("GAME/VRN01.DAT"), 4, "\"|04RED\x1b[5m@X4F[RED on BLUE]\",0,0,0,2,0");
  SetLine(dir.File("GAME/VRN01.DAT"), 6, "\"</pre><script>alert(1)</script>\",0,0,0,0,0");
}

// The page's text with its own tags taken out; it must hold no other markup.
std::string PageText(const std::string& html) {
  const std::size_t start = html.find('>', html.find("<pre")) + 1;
  const std::size_t end = html.find("</pre>");
  std::string text;
  for (std::size_t i = start; i < end; ++i) {
    if (html.compare(i, 7, "</span>") == 0) {
      i += 6;
    } else if (html.compare(i, 13, "<span class=\"") == 0) {
      i = html.find("\">", i) + 1;
    } else {
      text += html[i];
    }
  }
  return text;
}

TEST(HtmlPages, HostileNamesStayTextInEveryOutput) {
  for (const char* codeSet : {"wildcat", "ra", "maximus", "pcboard", "synchronet", "pipe"}) {
    SCOPED_TRACE(codeSet);
    ScratchDir dir;
    InstallHostile(dir);
    RunWithPages(dir, {std::string("--code-set=") + codeSet});
    for (const Page& page : kPages) {
      const std::string html = ReadBytes(dir.File(page.file));
      EXPECT_EQ(html.find("<script"), std::string::npos);
      EXPECT_EQ(html.find("<b "), std::string::npos);
      EXPECT_NE(html.find("<title>&lt;i&gt;Kestrel&lt;/i&gt; &amp; &quot;Ridge&quot; - "),
                std::string::npos);
      const std::string text = PageText(html);
      EXPECT_EQ(text.find('<'), std::string::npos) << page.name;
      EXPECT_EQ(text.find('>'), std::string::npos) << page.name;
      EXPECT_EQ(text.find('\x1b'), std::string::npos) << page.name;
      // The tables for screen readers hold the names as text too.
      const std::size_t data = html.find("<div class=\"kv-data\">");
      ASSERT_NE(data, std::string::npos) << page.name;
      EXPECT_NE(html.find("<td>&lt;/pre&gt;&lt;script&gt;alert", data), std::string::npos)
          << page.name;
      EXPECT_EQ(html.find('\x1b', data), std::string::npos) << page.name;
    }
    const std::string ranking = PageText(ReadBytes(dir.File("RANKING.HTM")));
    EXPECT_NE(ranking.find(" &lt;/pre&gt;&lt;script&gt;alert(1)&lt;/\xe2\x94\x82"),
              std::string::npos);
    EXPECT_NE(ranking.find(" &lt;b Onmouseover=x&gt;&amp;amp;  \xe2\x94\x82"), std::string::npos);
    const std::string info = PageText(ReadBytes(dir.File("INFO.HTM")));
    EXPECT_NE(info.find(" &lt;/pre&gt;&lt;script&gt;alert\xe2\x94\x82"), std::string::npos);
    EXPECT_NE(info.find(" |04red?[5m?x4f[red \xe2\x94\x82"), std::string::npos);

    // Every bulletin and page shows the names as text, cell for cell what the ANSI one shows
    // (the ANSI bulletin read by the tests' terminal reader, which knows no code set).
    for (const Page& page : kPages) {
      const ShownRows ansi = BulletinRows(ReadBytes(dir.File(page.ansi)));
      std::string flat;
      for (const std::string& row : RowTexts(ansi)) flat += row + "\n";
      EXPECT_NE(flat.find(page.ansi == std::string("RANKING.ANS") ? "Evil?[2j?[5mbob" : "?[5m?x4f"),
                std::string::npos)
          << page.name;
      EXPECT_EQ(flat.find('\x1b'), std::string::npos) << page.name;
      const RunResult coded =
          RunBoard(dir, {"--view", page.coded, std::string("--code-set=") + codeSet});
      ASSERT_EQ(coded.status, 0) << coded.err;
      ShownRows codedRows = TerminalRows(coded.out);
      codedRows.pop_back();  // the pause line
      // The pipe set writes a name's "|" as "!"; everything else is the same.
      ShownRows expected = ansi;
      if (std::string(codeSet) == "pipe") {
        for (auto& row : expected) {
          for (ShownCell& cell : row) {
            if (cell.text == "|") cell.text = "!";
          }
        }
      }
      EXPECT_EQ(FirstDifference(codedRows, expected), "") << page.name;
    }
  }
}

// PC colour numbers as the page's palette gives them, the way a browser reports a colour.
std::string Rgb(int colour) {
  static const int kPalette[16][3] = {
      {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
      {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
      {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
      {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
  };
  const int* c = kPalette[colour];
  return "rgb(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
         ")";
}

// The page as Chromium shows it against the bulletins: its text is the ASCII bulletin's line
// for line, and every cell has the colours and the blinking of the ANSI bulletin's cell.
void ExpectPageShowsTheBulletins(const ScratchDir& dir, const Page& page, bool reducedMotion) {
  SCOPED_TRACE(std::string(page.name) + (reducedMotion ? ", reduced motion" : ""));
  const RenderedPage shown = RenderInChromium(dir, page.file, reducedMotion);
  ASSERT_EQ(shown.error, "");
  EXPECT_EQ(shown.pres, 1);
  EXPECT_EQ(shown.scripts, 0);
  EXPECT_EQ(shown.others, 0);
  EXPECT_EQ(shown.reducedMotion, reducedMotion);

  const ShownRows ansi = BulletinRows(ReadBytes(dir.File(page.ansi)));
  std::vector<std::string> ascii = RowTexts(BulletinRows(ReadBytes(dir.File(page.ascii))));
  // The information bulletin's plain flavour sets its title's blanks its own way; the page
  // shows the ANSI bulletin's title line.
  if (std::string(page.ansi) == "INFO.ANS") ascii[1] = RowTexts(ansi)[1];
  std::vector<std::string> text = shown.text;
  while (!text.empty() && text.back().empty()) text.pop_back();  // the end of the <pre>
  EXPECT_EQ(text, ascii);

  ASSERT_EQ(shown.cells.size(), ansi.size());
  int wrong = 0;
  std::string first;
  for (std::size_t r = 0; r < ansi.size(); ++r) {
    ASSERT_EQ(shown.cells[r].size(), ansi[r].size()) << "row " << r + 1;
    for (std::size_t c = 0; c < ansi[r].size(); ++c) {
      const ShownCell& want = ansi[r][c];
      const RenderedCell& got = shown.cells[r][c];
      const std::string animation = want.blink ? "kv-blink" : "none";
      if (got.colour == Rgb(want.foreground) && got.background == Rgb(want.background) &&
          got.animation == animation) {
        continue;
      }
      if (++wrong <= 3) {
        first += " row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": " +
                 got.colour + " on " + got.background + " " + got.animation + " for " +
                 Rgb(want.foreground) + " on " + Rgb(want.background) + " " + animation + ";";
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "cells shown wrongly, the first:" << first;
}

TEST(HtmlPages, BrowserShowsTheBulletinsTextAndColours) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "Chromium is not installed";
  // The sample's colours, a random table, and one with blinking, hand-edited elements (the
  // points of the ranking, the numbers of the information bulletin).
  std::vector<std::string> blinking = RandomColourTable(21);
  blinking[2 * 8] = " 28";
  blinking[2 * 19] = " 30";
  // And blinking elements anywhere, the Outlines on coloured backgrounds too: the page blinks
  // where the ANSI bulletin does, and nothing of one switch goes on into the next.
  const std::vector<std::vector<std::string>> tables = {
      {},
      RandomColourTable(22),
      blinking,
      RandomColourTable(31, {.blinking = true, .colouredOutlines = true})};
  for (std::size_t t = 0; t < tables.size(); ++t) {
    SCOPED_TRACE("colour table " + std::to_string(t));
    ScratchDir dir;
    dir.InstallSample();
    SetColourTable(dir, tables[t]);
    RunWithPages(dir);
    for (const Page& page : kPages) ExpectPageShowsTheBulletins(dir, page, t == 2);
  }
}

TEST(HtmlPages, BrowserShowsHostileNamesAsTheirCharacters) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "Chromium is not installed";
  ScratchDir dir;
  InstallHostile(dir);
  RunWithPages(dir);
  const RenderedPage shown = RenderInChromium(dir, "RANKING.HTM", false);
  ASSERT_EQ(shown.error, "");
  EXPECT_EQ(shown.scripts, 0);
  EXPECT_EQ(shown.others, 0);
  ASSERT_GT(shown.text.size(), 7u);
  EXPECT_NE(shown.text[6].find("\xe2\x94\x82 </pre><script>alert(1)</\xe2\x94\x82"),
            std::string::npos)
      << shown.text[6];
  for (const Page& page : kPages) ExpectPageShowsTheBulletins(dir, page, false);
}

}  // namespace
}  // namespace kv::testing

namespace kv::testing {
namespace {

// One field of every player of a JSON document, as python3 prints it.
std::vector<std::string> JsonColumn(const std::string& document, const std::string& list,
                                    const std::string& field) {
  const std::string out = tmux_detail::Run({"python3", "-c",
                                            "import json, sys\n"
                                            "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                            "for e in eval('d' + sys.argv[2]):\n"
                                            "  v = e[sys.argv[3]]\n"
                                            "  print(v if isinstance(v, str) else json.dumps(v))\n",
                                            document, list, field});
  std::vector<std::string> values;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    values.push_back(out.substr(start, end - start));
  }
  return values;
}

// On a narrow screen the bulletin scrolls sideways inside the page, by one scroll bar, and
// the horizontal bar covers no line: the page itself neither scrolls sideways nor has a
// second, vertical bar inside the bulletin.
TEST(HtmlPages, BrowserOnANarrowScreenShowsEveryLine) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "Chromium is not installed";
  ScratchDir dir;
  dir.InstallSample();
  RunWithPages(dir);
  for (const int width : {320, 400, 480}) {
    for (const Page& page : kPages) {
      SCOPED_TRACE(std::string(page.name) + " at " + std::to_string(width) + " px");
      const RenderedPage shown = RenderInChromium(dir, page.file, false, width);
      ASSERT_EQ(shown.error, "");
      EXPECT_TRUE(shown.pageFits);
      EXPECT_TRUE(shown.bulletinScrolls);
      EXPECT_FALSE(shown.bulletinScrollsDown);
      EXPECT_LE(shown.lastLineHidden, 0.0);
    }
  }
}

TEST(HtmlPages, BrowserOnAPhoneAndForAScreenReader) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "Chromium is not installed";
  ScratchDir dir;
  dir.InstallSample();
  RunWithPages(dir, {"--json-ranking=ranking.json", "--json-info=info.json"});
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    const RenderedPage shown = RenderInChromium(dir, page.file, false, 400);
    ASSERT_EQ(shown.error, "");
    // Readable on a phone: the 80 columns scroll sideways inside the page rather than shrink.
    ASSERT_GE(shown.fontSize.size(), 3u);
    EXPECT_GE(std::stod(shown.fontSize), 12.0) << shown.fontSize;
    EXPECT_TRUE(shown.pageFits);
    EXPECT_TRUE(shown.bulletinScrolls);
    // The painted bulletin is for the eye only, the tables for screen readers only.
    EXPECT_EQ(shown.preHidden, "true");
    ASSERT_EQ(shown.dataBoxes.size(), 1u);
    EXPECT_EQ(shown.dataBoxes[0], "1 1");
    EXPECT_EQ(shown.times, (std::vector<std::string>{"2026-06-21T13:45:00+00:00"}));
    EXPECT_EQ(shown.others, 0);
    // What is seen is still the bulletin.
    const ShownRows ansi = BulletinRows(ReadBytes(dir.File(page.ansi)));
    std::vector<std::string> text = shown.text;
    while (!text.empty() && text.back().empty()) text.pop_back();
    EXPECT_EQ(text, RowTexts(ansi));
  }

  // The tables' rows are the JSON documents' players, in order.
  const RenderedPage ranking = RenderInChromium(dir, "RANKING.HTM", false, 400);
  ASSERT_EQ(ranking.tables.size(), 1u);
  const std::vector<std::vector<std::string>>& rows = ranking.tables[0];
  const std::string json = dir.File("ranking.json");
  const std::vector<std::string> ranks = JsonColumn(json, "['players']", "rank");
  const std::vector<std::string> names = JsonColumn(json, "['players']", "name");
  const std::vector<std::string> points = JsonColumn(json, "['players']", "points");
  const std::vector<std::string> titles = JsonColumn(json, "['players']", "militaryRank");
  ASSERT_EQ(rows.size(), ranks.size() + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"#Rank", "#Player's Name", "#Points",
                                               "#Official Military Rank"}));
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    EXPECT_EQ(rows[i + 1], (std::vector<std::string>{ranks[i], names[i], points[i], titles[i]}))
        << "player " << i + 1;
  }

  const RenderedPage info = RenderInChromium(dir, "INFO.HTM", false, 400);
  const std::string games = dir.File("info.json");
  const std::vector<std::string> numbers = JsonColumn(games, "['games']", "number");
  ASSERT_EQ(info.tables.size(), numbers.size());
  for (std::size_t g = 0; g < numbers.size(); ++g) {
    SCOPED_TRACE("game " + numbers[g]);
    const std::string list = "['games'][" + std::to_string(g) + "]['players']";
    const std::vector<std::string> playerNames = JsonColumn(games, list, "name");
    const std::vector<std::string> armies = JsonColumn(games, list, "armies");
    const std::vector<std::string> dead = JsonColumn(games, list, "dead");
    ASSERT_EQ(info.tables[g].size(), playerNames.size() + 1);
    EXPECT_EQ(info.tables[g][0][0], "#Rank");
    for (std::size_t p = 0; p < playerNames.size(); ++p) {
      ASSERT_EQ(info.tables[g][p + 1].size(), 6u);
      EXPECT_EQ(info.tables[g][p + 1][1], playerNames[p]);
      EXPECT_EQ(info.tables[g][p + 1][2], dead[p] == "true" ? "dead" : armies[p]);
    }
  }
}

}  // namespace
}  // namespace kv::testing
