#include "bulletin/names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bulletin/encoder.h"
#include "colour/colour_loading.h"
#include "platform/cp437.h"
#include "shell/program.h"

namespace kv::bulletin {
namespace {

struct CapitaliseCase {
  std::string name;
  std::string expected;
};

TEST(CapitaliseName, CapitalisesTheTwoPartsAroundTheFirstBlank) {
  const std::vector<CapitaliseCase> cases = {
      {"PAT MORGAN", "Pat Morgan"},
      {"pat morgan", "Pat Morgan"},
      {"MARY ANN LEE", "Mary Ann lee"},  // only the two parts, not every word
      {"PAT  MORGAN", "Pat  morgan"},    // the second part starts with the second blank
      {"mcDONALD", "Mcdonald"},          // no blank: all of it is the second part
      {"\x8fSA \x99"
       "BERG",
       "\x8fsa \x99"
       "berg"},                // ÅSA ÖBERG -> Åsa Öberg
      {"123 ABC", "123 Abc"},  // a first character without case stays
      {"x \x8e\x99\x9a\x90\xa5\x8f\x80", "X \x8e\x94\x81\x82\xa4\x86\x87"},
      {"\x84\x94\x81\x82\xa4\x86\x87 a", "\x8e\x94\x81\x82\xa4\x86\x87 A"},
      {"\xe1\xc9\xfe Z\xe1", "\xe1\xc9\xfe Z\xe1"},  // other CP437 codes never change
  };
  for (const CapitaliseCase& c : cases) {
    EXPECT_EQ(CapitaliseName(c.name), c.expected) << c.name;
  }
}

TEST(CapitaliseName, EmptyPartsStayEmpty) {
  const std::vector<CapitaliseCase> cases = {
      {"", ""},           {" ", " "},
      {"PAT ", "Pat "},    // the only blank is the last character: empty second part
      {" PAT", " Pat"},    // the first part is the blank alone
      {"  PAT", "  pat"},  // second part starts with a blank, so nothing becomes capital
      {"Q", "Q"},         {"q", "Q"},
  };
  for (const CapitaliseCase& c : cases) {
    EXPECT_EQ(CapitaliseName(c.name), c.expected) << "[" << c.name << "]";
  }
}

// Long parts are lowered several bytes at a time where they are plain ASCII: every byte at
// every place of a long part comes out as the code page's case tables say.
TEST(CapitaliseName, EveryByteAtEveryPlaceOfALongPart) {
  for (int code = 0; code < 256; ++code) {
    const char byte = static_cast<char>(code);
    for (std::size_t at = 0; at < 20; ++at) {
      std::string name = "AB CDEFGHIJKLMNOPQRSTUVWXYZ";
      name[3 + at] = byte;
      std::string expected = name;
      const std::size_t blank = expected.find(' ');
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto c = static_cast<unsigned char>(expected[i]);
        const bool first = i == 0 || i == blank + 1;
        expected[i] = static_cast<char>(first ? platform::UpperCase(c) : platform::LowerCase(c));
      }
      EXPECT_EQ(CapitaliseName(name), expected) << code << " at " << at;
    }
  }
}

// The same for names of every length up to 30, with a letter beyond ASCII early on or not:
// the blocks after such a letter and the last bytes, taken as the last eight, come out as the
// tables say too.
TEST(CapitaliseName, EveryByteAtEveryPlaceOfEveryLength) {
  for (const std::string base :
       {"AB CDEFGHIJKLMNOPQRSTUVWXYZABCD", "A\x8e CDEFGHIJKLMNOPQRSTUVWXYZAB"}) {
    for (std::size_t length = 1; length <= 30; ++length) {
      for (int code = 0; code < 256; ++code) {
        for (std::size_t at = 0; at < length; ++at) {
          std::string name = base.substr(0, length);
          name[at] = static_cast<char>(code);
          std::string expected = name;
          const std::size_t blank = expected.find(' ');
          for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto c = static_cast<unsigned char>(expected[i]);
            const bool first = i == 0 || (blank != std::string::npos && i == blank + 1);
            expected[i] =
                static_cast<char>(first ? platform::UpperCase(c) : platform::LowerCase(c));
          }
          ASSERT_EQ(CapitaliseName(name), expected) << code << " at " << at << " of " << length;
        }
      }
    }
  }
}

constexpr Flavour kFlavours[] = {Flavour::Ascii, Flavour::Ansi, Flavour::Coded};

// Names are written the same in any colours: these switch nothing.
const colour::EncodedColours kNoColours;

// A name as the encoder of that flavour and code set writes it.
std::string BulletinNameText(const std::string& name, Flavour flavour, int codeSet) {
  Line line;
  line.Name(name);
  std::string out;
  EncoderFor(flavour, codeSet, kNoColours)->Put(line, out);
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
  return out.substr(0, out.size() - 2);
}

bool IsMaximus(Flavour flavour, int codeSet) {
  return flavour == Flavour::Coded && codeSet == 3;
}

// Every byte value, in every flavour and code set: the dangerous ones are replaced one for
// one, "[" is doubled only for Maximus, and everything else passes unchanged.
TEST(BulletinNameText, EveryByteIsPassedReplacedOrEscaped) {
  for (Flavour flavour : kFlavours) {
    for (int codeSet = -1; codeSet <= 5; ++codeSet) {
      for (int code = 0; code < 256; ++code) {
        const std::string name(1, static_cast<char>(code));
        const std::string text = BulletinNameText(name, flavour, codeSet);
        std::string expected = name;
        if (code < 32 || code == 127 || code == '@') {
          expected = std::string(1, kNameReplacement);
        } else if (code == '[' && IsMaximus(flavour, codeSet)) {
          expected = "[[";
        }
        EXPECT_EQ(text, expected) << "byte " << code << " flavour " << static_cast<int>(flavour)
                                  << " code set " << codeSet;
      }
    }
  }
}

// The same in a long name, at every place: names are looked at several bytes at a time.
TEST(BulletinNameText, EveryByteAtEveryPlaceOfALongName) {
  for (Flavour flavour : kFlavours) {
    for (int codeSet : {0, 1, 3}) {
      for (int code = 0; code < 256; ++code) {
        std::string expected(1, static_cast<char>(code));
        if (code < 32 || code == 127 || code == '@') {
          expected = std::string(1, kNameReplacement);
        } else if (code == '[' && IsMaximus(flavour, codeSet)) {
          expected = "[[";
        }
        for (std::size_t place = 0; place < 24; ++place) {
          std::string name(24, '\x8E');  // a letter above 127 around it
          name[place] = static_cast<char>(code);
          const std::string text = BulletinNameText(name, flavour, codeSet);
          const std::string want =
              std::string(place, '\x8E') + expected + std::string(23 - place, '\x8E');
          ASSERT_EQ(text, want) << "byte " << code << " at " << place << " flavour "
                                << static_cast<int>(flavour) << " code set " << codeSet;
        }
      }
    }
  }
}

// The same for every set of the code-set table, those only --code-set names too: "|" gives way
// only in the pipe set's CODED flavour, "[" only in the Maximus one; Ctrl-A, ESC and "@"
// everywhere.
TEST(BulletinNameText, EveryByteInEverySetOfTheTable) {
  for (Flavour flavour : kFlavours) {
    for (const colour::CodeSet& set : colour::CodeSets()) {
      const bool coded = flavour == Flavour::Coded;
      const std::unique_ptr<Encoder> encoder = EncoderFor(flavour, &set, kNoColours);
      for (int code = 0; code < 256; ++code) {
        Line line;
        line.Name(std::string(1, static_cast<char>(code)));
        std::string out;
        encoder->Put(line, out);
        std::string expected(1, static_cast<char>(code));
        if (code < 32 || code == 127 || code == '@') {
          expected = std::string(1, kNameReplacement);
        } else if (code == '[' && coded && set.key == "maximus") {
          expected = "[[";
        } else if (code == '|' && coded && set.key == "pipe") {
          expected = std::string(1, colour::kPipeNameReplacement);
        }
        EXPECT_EQ(out, expected + "\r\n")
            << "byte " << code << " flavour " << static_cast<int>(flavour) << " set " << set.key;
      }
    }
  }
  Line line;
  line.Name("|04Red|16|PA\x01R\x01P@");
  std::string pipe, synchronet;
  EncoderFor(Flavour::Coded, colour::CodeSetOfKey("pipe"), kNoColours)->Put(line, pipe);
  EncoderFor(Flavour::Coded, colour::CodeSetOfKey("synchronet"), kNoColours)->Put(line, synchronet);
  EXPECT_EQ(pipe, "!04Red!16!PA?R?P?\r\n");
  EXPECT_EQ(synchronet, "|04Red|16|PA?R?P?\r\n");
}

TEST(BulletinNameText, ReplacementIsHarmlessAndVisible) {
  const unsigned char r = static_cast<unsigned char>(kNameReplacement);
  EXPECT_GT(r, 32);
  EXPECT_LT(r, 127);
  EXPECT_NE(kNameReplacement, '@');
  EXPECT_NE(kNameReplacement, '[');
}

struct InjectionCase {
  std::string name;
  Flavour flavour;
  int codeSet;
  std::string expected;
};

TEST(BulletinNameText, InjectionAttemptsStayText) {
  const std::vector<InjectionCase> cases = {
      {"Bob\x1b[2J\x1b[5m", Flavour::Ansi, 0, "Bob?[2J?[5m"},
      {"Bob\x1b[2J", Flavour::Ascii, 0, "Bob?[2J"},
      {"@HANGUP@", Flavour::Coded, 1, "?HANGUP?"},
      {"@PAUSE@ x", Flavour::Ansi, 4, "?PAUSE? x"},
      {"Me@X4F", Flavour::Coded, 4, "Me?X4F"},
      {"A\x01\x06[1F\x0b\x18"
       "B",
       Flavour::Coded, 2, "A??[1F??B"},
      {"[hangup] [dos]", Flavour::Coded, 3, "[[hangup] [[dos]"},
      {"[hangup]", Flavour::Coded, 1, "[hangup]"},  // "[" means nothing to other packages
      {"[hangup]", Flavour::Ansi, 3, "[hangup]"},   // nor outside the CODED flavour
      {"\x7f\x9b"
       "1m",
       Flavour::Ansi, 0,
       "?\x9b"
       "1m"},
      {"", Flavour::Coded, 3, ""},
  };
  for (const InjectionCase& c : cases) {
    EXPECT_EQ(BulletinNameText(c.name, c.flavour, c.codeSet), c.expected) << c.name;
  }
}

TEST(BulletinNameText, OnlyTheNameRunIsEscaped) {
  Line line;
  line.Put("[cell:").Name("[a@b]").Put("@]");
  std::string out;
  EncoderFor(Flavour::Coded, 3, kNoColours)->Put(line, out);
  EXPECT_EQ(out, "[cell:[[a?b]@]\r\n");
}

}  // namespace
}  // namespace kv::bulletin
