#include "bulletin/html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "support/process.h"

namespace kv::bulletin {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;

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
  EXPECT_EQ(start.substr(start.size() - 5), "<pre>");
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
      ".b0{background:#000}",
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

TEST(HtmlPage, FileFromAnsiBytesInAnyPieces) {
  ScratchDir dir;
  const std::string name = dir.File("PAGE.HTM");
  const std::string ansi = "\x1b[40;1;31mA<\r\nB\x1b[0;32m&\r\n\r\nlast";
  // Every way of cutting the bytes in two gives the same page: a CR LF or a sequence split
  // between two writes is still one.
  std::string first;
  for (std::size_t cut = 0; cut <= ansi.size(); ++cut) {
    HtmlPageFile page(name, "T");
    page.Write(ansi.substr(0, cut));
    page.Write(ansi.substr(cut));
    page.Commit();
    const std::string html = ReadBytes(name);
    if (cut == 0) first = html;
    EXPECT_EQ(html, first) << cut;
  }
  std::string expected = HtmlPageStart("T");
  expected +=
      "<span class=\"f12 b0\">A&lt;</span>\n"
      "<span class=\"f12 b0\">B</span><span class=\"f2 b0\">&amp;</span>\n"
      "\n"
      "<span class=\"f2 b0\">last</span>\n";
  expected += HtmlPageEnd();
  EXPECT_EQ(first, expected);
}

TEST(HtmlPage, WriteLineAndCtrlZ) {
  ScratchDir dir;
  HtmlPageFile page(dir.File("page.html"), "T");
  page.WriteLine("one");
  page.Write("two\x1aunseen\r\nnever");
  page.WriteLine("more");
  page.Commit();
  EXPECT_EQ(ReadBytes(dir.File("page.html")),
            HtmlPageStart("T") +
                "<span class=\"f7 b0\">one</span>\n<span class=\"f7 b0\">two</span>\n" +
                std::string(HtmlPageEnd()));
}

TEST(HtmlPage, UncommittedPageLeavesTheOldFile) {
  ScratchDir dir;
  testing::WriteBytes(dir.File("page.html"), "old");
  {
    HtmlPageFile page(dir.File("page.html"), "T");
    page.WriteLine("new");
  }
  EXPECT_EQ(ReadBytes(dir.File("page.html")), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"page.html"});
}

}  // namespace
}  // namespace kv::bulletin
