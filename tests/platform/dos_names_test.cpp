/*
 * Checks the rules for DOS-style names: splitting paths, resolving dots, reading drive letters,
 * matching wildcards, and building and recognising the names of temporary files. The temporary
 * names link two functions: TempPrefix makes the fixed part, and IsTempName accepts that part
 * followed by six letters or digits.
 */
#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::platform {
namespace {

TEST(DosNames, ComponentsDrivesAndDots) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(Components("C:\\\\BBS//TVRN\\"), (Parts{"C:", "BBS", "TVRN"}));
  EXPECT_EQ(Components("\\"), Parts{});
  // A double dot at the root is dropped instead of climbing out: GAME is added, the next double
  // dot removes it, and the one after finds nothing left.
  EXPECT_EQ(WithinDrive({"..", "GAME", ".", "..", "..", "RANK.TXT"}), Parts{"RANK.TXT"});
  EXPECT_EQ(WithinDrive({"A", "B", "..", "C"}), (Parts{"A", "C"}));
  struct Case {
    const char* name;
    int drive;
  };
  // Drives count from 0 for A, in either case; -1 means the name does not begin with a letter and
  // a colon.
  for (const Case& c : {Case{"C:\\BBS", 2}, Case{"a:RANK", 0}, Case{"Z:", 25}, Case{"1:X", -1},
                        Case{"C", -1}, Case{"\\C:", -1}, Case{"", -1}}) {
    EXPECT_EQ(DriveIndex(c.name), c.drive) << c.name;
  }
}

TEST(DosNames, WildcardsMatchAsOnDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A question mark needs exactly one character, a star takes none or more, and NAME.* also fits a
  // name without a dot. Case is ignored for code page 437 letters too, as with 0x80 and 0x87.
  for (const Case& c : {Case{"VRN*.CFG", "vrn.cfg", true}, Case{"VRN*.CFG", "VRN01.CFG", true},
                        Case{"VRN?.CFG", "VRN.CFG", false}, Case{"VRN??.DAT", "Vrn01.Dat", true},
                        Case{"NAME.*", "NAME", true}, Case{"*", "ANYTHING.TXT", true},
                        Case{"*.TXT", "RANK.TX", false}, Case{"\x80*", "\x87.TXT", true},
                        Case{"A*B*C", "AXXBYYC", true}, Case{"A*B*C", "AXXBYY", false}}) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

TEST(DosNames, TemporaryNamesStayWithinAnEntryName) {
  const std::string shortName = "RANK.TXT";
  EXPECT_EQ(TempPrefix({shortName, shortName.size()}), ".RANK.TXT.kv-");
  // A name too long for the rest is cut, never inside a character of its UTF-8.
  std::string longName(241, 'a');
  longName += "\xC3\xA9\xC3\xA9\xC3\xA9";
  const std::string prefix = TempPrefix({longName, longName.size()});
  // The dot, .kv- and the six characters add 11: 247 bytes would make 258, so the name is cut,
  // while 244 units make 255 and it stays whole.
  EXPECT_LE(prefix.size() + 6, kEntryNameMax);
  EXPECT_EQ(prefix.substr(prefix.size() - 4), ".kv-");
  const std::string kept = prefix.substr(1, prefix.size() - 5);
  EXPECT_EQ(longName.compare(0, kept.size(), kept), 0);
  // The first byte left out must not be a UTF-8 continuation byte, or the cut would have split a
  // character.
  EXPECT_NE(static_cast<unsigned char>(longName[kept.size()]) & 0xC0, 0x80);
  // Counted in the host's units: the same bytes fit where each character is one unit.
  EXPECT_EQ(TempPrefix({longName, 244}), "." + longName + ".kv-");
}

TEST(DosNames, TemporaryNamesAreThePrefixAndSixLettersOrDigits) {
  const std::string prefix = ".RANK.TXT.kv-";
  struct Case {
    const char* name;
    bool exact;
    bool ignoringCase;
  };
  for (const Case& c :
       {Case{".RANK.TXT.kv-a1B2c3", true, true}, Case{".rank.txt.KV-a1B2c3", false, true},
        Case{".RANK.TXT.kv-a1B2c", false, false}, Case{".RANK.TXT.kv-a1B2c34", false, false},
        Case{".RANK.TXT.kv-a1B-c3", false, false}, Case{".RANK.TXT.kv-a1B.c3", false, false},
        Case{"RANK.TXT", false, false}}) {
    EXPECT_EQ(IsTempName(c.name, prefix, NameCase::Exact), c.exact) << c.name;
    EXPECT_EQ(IsTempName(c.name, prefix, NameCase::Ignored), c.ignoringCase) << c.name;
  }
}

}  // namespace
}  // namespace kv::platform
