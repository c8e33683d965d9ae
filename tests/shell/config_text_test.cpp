#include "shell/config_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::shell {
namespace {

Settings SettingsWith(int entry, const std::string& text) {
  Settings settings;
  for (std::string& line : settings.entry) line = " ";
  settings.entry[kFlavours] = "111";
  settings.entry[kCodeSet] = "1";
  settings.entry[entry] = text;
  return settings;
}

TEST(Utf8TextLines, Utf8OfTypedCharactersInTextLinesOnly) {
  struct Case {
    int entry;
    std::string text;
    bool reported;
  };
  const std::vector<Case> cases = {
      // Typed in a UTF-8 editor: Latin-1, Latin Extended, Greek, the euro sign, an emoji.
      {kSysopName, "Caf\xC3\xA9", true},
      {kSysopName,
       "\xC3\x85sa \xC3\x96"
       "berg BBS",
       true},
      {kSysopName, "Gda\xC5\x84sk \xCE\xA9", true},
      {kSysopName, "Euro \xE2\x82\xAC", true},
      {kSysopName, "\xF0\x9F\x98\x80", true},
      {kGameDirectory, "C:\\BBS\\CAF\xC3\x89", true},
      {kRankAsciiName, "RANK\xC3\x89.TXT", true},
      {kInfoCodedName, "\xC3\xA9t\xC3\xA9.BBS", true},
      // Code page 437 as the configuration program writes it: no UTF-8 at all.
      {kSysopName, "Caf\x82", false},
      {kSysopName, "Kestrel Ridge BBS", false},
      {kSysopName, "", false},
      // Box drawing beside accented letters that pairs up as UTF-8 for some bytes of the line,
      // not for all: \xC3\xB4 would be o-circumflex, the lone \x82 (e-acute) is no UTF-8.
      {kSysopName, "\xC3\xB4 Caf\x82 \xC3\xB4", false},
      {kSysopName, "\xC9\xCD\xCD\xBB Board \xC8\xCD\xCD\xBC", false},
      // A pair that is well-formed but a C1 control (box drawing and C-cedilla), private use.
      {kSysopName, "\xC2\x80", false},
      {kSysopName, "\xEE\x80\x80", false},
      // Malformed: overlong forms, a surrogate, cut short, beyond U+10FFFF.
      {kSysopName, "\xC0\xA9", false},
      {kSysopName, "\xE0\x80\xA9", false},
      {kSysopName, "\xED\xA0\x80", false},
      {kSysopName, "Caf\xC3", false},
      {kSysopName, "\xF4\x90\x80\x80", false},
      // Lines that are numbers, or unused: never looked at.
      {kCodeSet, "\xC3\xA9", false},
      {kFlavours, "\xC3\xA9", false},
      {kUnusedLine, "\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry) + ": " + c.text);
    const std::vector<Utf8Line> lines = Utf8TextLines(SettingsWith(c.entry, c.text));
    ASSERT_EQ(lines.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(lines[0].number, c.entry + 1);
      EXPECT_EQ(lines[0].asRead, c.text);
    }
  }
}

TEST(Utf8TextLines, ProblemAndWarningShowTheLineAndTheCommandThatMendsTheFile) {
  const std::string config = "/srv/bbs/it's here/KOL-VANE.CFG";
  const Utf8Line name{2, "Caf\xC3\xA9"};
  const std::string command =
      "iconv -f UTF-8 -t CP437 '/srv/bbs/it'\\''s here/KOL-VANE.CFG' > "
      "'/srv/bbs/it'\\''s here/KOL-VANE.CFG.cp437' && mv "
      "'/srv/bbs/it'\\''s here/KOL-VANE.CFG.cp437' '/srv/bbs/it'\\''s here/KOL-VANE.CFG'";
  EXPECT_EQ(Utf8LineProblem(config, name),
            "\"Caf\xE2\x94\x9C\xE2\x8C\x90\" is UTF-8 text (typed as \"Caf\xC3\xA9\") in this code "
            "page 437 file, and every bulletin shows it so; to convert the file: " +
                command);
  EXPECT_EQ(Utf8LinesWarning(config, {}), "");
  // One warning for every line; a character code page 437 lacks is converted to its nearest.
  const std::string warning = Utf8LinesWarning(config, {name, {9, "\xE2\x82\xAC.ANS"}});
  EXPECT_EQ(
      warning.find("/srv/bbs/it's here/KOL-VANE.CFG lines 2, 9: UTF-8 text in this code "
                   "page 437 file, shown in the bulletins as \"Caf\xE2\x94\x9C\xE2\x8C\x90\""),
      0u)
      << warning;
  EXPECT_NE(warning.find("iconv -f UTF-8 -t CP437//TRANSLIT '/srv"), std::string::npos) << warning;
}

}  // namespace
}  // namespace kv::shell
