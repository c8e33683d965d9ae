// Each encoder on one line holding every kind of run.
#include "bulletin/encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "colour/bbs_codes.h"
#include "colour/colour_loading.h"
#include "shell/config_file.h"
#include "shell/program.h"
#include "support/config_file.h"

namespace kv::bulletin {
namespace {

class EncoderTest : public ::testing::Test {
 protected:
  // Readable markers for the encoded element colours: <a3> ranking ANSI, <A3> information
  // ANSI, <c3> and <C3> the codes (said to be in code set `codeSet`).
  static colour::EncodedColours Markers(int codeSet) {
    colour::EncodedColours colours;
    colours.codeSet = codeSet;
    for (int i = 0; i < 10; ++i) {
      colours.rankingAnsi[i] = "<a" + std::to_string(i) + ">";
      colours.rankingCodes[i] = "<c" + std::to_string(i) + ">";
    }
    for (int i = 0; i < 15; ++i) {
      colours.infoAnsi[i] = "<A" + std::to_string(i) + ">";
      colours.infoCodes[i] = "<C" + std::to_string(i) + ">";
    }
    return colours;
  }

  // Runs without text, a ranking and an information element, highlights, a switch followed
  // at once by another, a name with bytes that must not pass, own text after it, and runs
  // shown in colour or in plain only.
  static Line EveryKindOfRun() {
    Line line;
    line.Put("A");
    line.In(Element(3)).Put("b");
    line.In(Element(kInfoPairs + 2)).Put("c");
    line.In(Fixed(Highlight::kRed)).Put("d");
    line.In(Element(0));
    line.In(Fixed(Highlight::kDarkGreen)).Put("e ");
    line.Name("@x\x1b[y");
    line.Put("@[");
    line.In(Keep(), Shown::kInColour).Put("C");
    line.In(Keep(), Shown::kInPlain).Put("P");
    line.In(Element(kInfoPairs + 14)).Put("|");
    return line;
  }

  static std::string Encoded(Encoder& encoder, const Line& line) {
    std::string out = "before|";
    encoder.Begin(out);
    encoder.Put(line, out);
    encoder.End(out);
    return out;
  }
};

TEST_F(EncoderTest, AsciiWritesTheTextOfThePlainRunsAndNamesMadeSafe) {
  const std::unique_ptr<Encoder> ascii = AsciiEncoder();
  EXPECT_EQ(Encoded(*ascii, EveryKindOfRun()), "before|Abcde ?x?[y@[P|\r\n");
}

TEST_F(EncoderTest, AnsiWritesEverySwitchBeforeItsRun) {
  const std::unique_ptr<Encoder> ansi = AnsiEncoder(AnsiSwitches(Markers(0)));
  EXPECT_EQ(Encoded(*ansi, EveryKindOfRun()),
            "before|A<a3>b<A2>c\x1b[1;31md<a0>\x1b[0;32me ?x?[y@[C<A14>|\r\n");
}

TEST_F(EncoderTest, CodedWritesTheCodeSetsSwitchesEscapesAndPauseLine) {
  struct Case {
    int codeSet;
    std::string expected;
  };
  const Case cases[] = {
      {colour::kMaximus,
       "before|A<c3>b<C2>c[LIGHTRED on BLACK]d<c0>[GREEN on BLACK]e ?x?[[y@[C<C14>|\r\n"
       "[MORE]\r\n"},
      {colour::kWildcat, "before|A<c3>b<C2>c@0C@d<c0>@02@e ?x?[y@[C<C14>|\r\n@PAUSE@\r\n"},
      {colour::kRemoteAccess, "before|A<c3>b<C2>c\x06[0Cd<c0>\x06[02e ?x?[y@[C<C14>|\r\n\x01\r\n"},
      {colour::kPcBoard, "before|A<c3>b<C2>c@X0Cd<c0>@X02e ?x?[y@[C<C14>|\r\n@PAUSE@\r\n"},
  };
  for (const Case& c : cases) {
    const colour::EncodedColours colours = Markers(c.codeSet);  // encoded in this code set
    const colour::CodeSet* set = colour::CodeSetOfNumber(c.codeSet);
    ASSERT_NE(set, nullptr);
    const std::unique_ptr<Encoder> coded = CodedEncoder(set, CodedSwitches(set, colours));
    EXPECT_EQ(Encoded(*coded, EveryKindOfRun()), c.expected) << c.codeSet;
    EXPECT_EQ(Encoded(*EncoderFor(Flavour::Coded, c.codeSet, colours), EveryKindOfRun()),
              c.expected);
  }
}

TEST_F(EncoderTest, CodedWithoutACodeSetIsTheColouredTextAlone) {
  for (int codeSet : {0, 5, -1}) {
    // No codes in this code set.
    const colour::EncodedColours colours = colour::EncodeColours(
        kv::testing::DefaultColourTable(), codeSet, colour::Bulletin::kRanking);
    EXPECT_EQ(Encoded(*EncoderFor(Flavour::Coded, codeSet, colours), EveryKindOfRun()),
              "before|Abcde ?x?[y@[C|\r\n")
        << codeSet;
  }
}

TEST_F(EncoderTest, EncoderForGivesEachFlavoursEncoder) {
  const colour::EncodedColours colours = Markers(colour::kMaximus);
  const Line line = EveryKindOfRun();
  EXPECT_EQ(Encoded(*EncoderFor(Flavour::Ascii, colour::kMaximus, colours), line),
            "before|Abcde ?x?[y@[P|\r\n");
  EXPECT_EQ(Encoded(*EncoderFor(Flavour::Ansi, colour::kMaximus, colours), line),
            "before|A<a3>b<A2>c\x1b[1;31md<a0>\x1b[0;32me ?x?[y@[C<A14>|\r\n");
}

// The switches come from the encoded colours: the ANSI sequence of every pair, the code set's
// code for every pair of the colour table (rounded) when it is not the one encoded. Every
// default background is black (0), so each ANSI switch opens with "40;" and each code with "0".
TEST_F(EncoderTest, SwitchesOfTheEncodedColoursAndOfAnotherCodeSet) {
  const colour::EncodedColours colours = colour::EncodeColours(
      kv::testing::DefaultColourTable(), colour::kWildcat, colour::Bulletin::kRanking);
  const Switches ansi = AnsiSwitches(colours);
  const Switches wildcat = CodedSwitches(colour::CodeSetOfNumber(colour::kWildcat), colours);
  const Switches pcBoard = CodedSwitches(colour::CodeSetOfNumber(colour::kPcBoard), colours);
  struct Expected {
    const char *ansi, *wildcat, *pcBoard;
  };
  // By colour pair: the ranking's 0 to 9, then the information bulletin's 10 to 24.
  const Expected expected[kColourPairs] = {
      {"\x1b[40;1;30m", "@08@", "@X08"},  // 0: dark grey
      {"\x1b[40;0;32m", "@02@", "@X02"},  // 1: green
      {"\x1b[40;1;32m", "@0A@", "@X0A"},  // 2: light green
      {"\x1b[40;1;36m", "@0B@", "@X0B"},  // 3: light cyan
      {"\x1b[40;1;34m", "@09@", "@X09"},  // 4: light blue
      {"\x1b[40;1;35m", "@0D@", "@X0D"},  // 5: light magenta
      {"\x1b[40;1;37m", "@0F@", "@X0F"},  // 6: white
      {"\x1b[40;1;36m", "@0B@", "@X0B"},  // 7: light cyan
      {"\x1b[40;1;31m", "@0C@", "@X0C"},  // 8: light red
      {"\x1b[40;1;34m", "@09@", "@X09"},  // 9: light blue
      {"\x1b[40;1;30m", "@08@", "@X08"},  // 10: dark grey
      {"\x1b[40;1;32m", "@0A@", "@X0A"},  // 11: light green
      {"\x1b[40;0;32m", "@02@", "@X02"},  // 12: green
      {"\x1b[40;1;35m", "@0D@", "@X0D"},  // 13: light magenta
      {"\x1b[40;1;31m", "@0C@", "@X0C"},  // 14: light red
      {"\x1b[40;1;37m", "@0F@", "@X0F"},  // 15: white
      {"\x1b[40;0;37m", "@07@", "@X07"},  // 16: light grey
      {"\x1b[40;1;36m", "@0B@", "@X0B"},  // 17: light cyan
      {"\x1b[40;0;36m", "@03@", "@X03"},  // 18: cyan
      {"\x1b[40;1;34m", "@09@", "@X09"},  // 19: light blue
      {"\x1b[40;0;34m", "@01@", "@X01"},  // 20: blue
      {"\x1b[40;1;33m", "@0E@", "@X0E"},  // 21: yellow
      {"\x1b[40;1;31m", "@0C@", "@X0C"},  // 22: light red
      {"\x1b[40;0;32m", "@02@", "@X02"},  // 23: green
      {"\x1b[40;1;32m", "@0A@", "@X0A"},  // 24: light green
  };
  for (int pair = 0; pair < kColourPairs; ++pair) {
    EXPECT_EQ(ansi.element[pair], expected[pair].ansi) << pair;
    EXPECT_EQ(wildcat.element[pair], expected[pair].wildcat) << pair;
    EXPECT_EQ(pcBoard.element[pair], expected[pair].pcBoard) << pair;
  }
  EXPECT_EQ(ansi.highlight[static_cast<int>(Highlight::kYellow)], "\x1b[1;33m");
  EXPECT_EQ(ansi.highlight[static_cast<int>(Highlight::kGreen)], "\x1b[1;32m");
  EXPECT_EQ(pcBoard.highlight[static_cast<int>(Highlight::kYellow)], "@X0E");
  EXPECT_EQ(wildcat.highlight[static_cast<int>(Highlight::kGreen)], "@0A@");
  // No code set: no codes, whatever was encoded for another.
  const Switches none = CodedSwitches(nullptr, colours);
  for (const std::string& code : none.element) EXPECT_EQ(code, "");
  for (const std::string& code : none.highlight) EXPECT_EQ(code, "");
}

// A line of one shape is written from what was written for the one before; every flavour
// writes it as it writes the same line without a shape. The varying runs' new texts may be
// longer once written (a Maximus "[" is "[["), be shown in one flavour only, and the shape may
// change and come back.
TEST_F(EncoderTest, LinesOfOneShapeAreWrittenAsWithout) {
  struct Varying {
    std::string number, name;
  };
  const Varying texts[] = {{"  1", "PAT MORGAN  "},
                           {"  2", "[[x@\x1b[5m[ "},
                           {"  3", "            "},
                           {"%12", "\x8E[\x99[@@\x01\x7F[[["}};
  // The shape of a player line: own text, a varying number (in shape 2 shown in colour only),
  // a name, a run shown in plain only that tells the shape.
  const auto build = [](Line& line, const Varying& v, std::uint32_t shape) {
    line.Clear();
    line.Put(" |").In(Element(6), shape == 2 ? Shown::kInColour : Shown::kAlways).Put(v.number);
    line.Varies(line.runs.size() - 1);
    line.In(Element(0)).Put("|").In(Element(7)).Put(' ').Name(v.name);
    line.Varies(line.runs.size() - 2);
    line.In(Element(0)).Put("|").In(Fixed(Highlight::kGreen)).Put(" 2650 ");
    line.In(Keep(), Shown::kInPlain).Put("p" + std::to_string(shape));
    line.In(Element(9), Shown::kInColour).Put("rank");
    line.shape = shape;
  };
  const colour::EncodedColours colours = Markers(colour::kMaximus);
  const colour::CodeSet* maximus = colour::CodeSetOfNumber(colour::kMaximus);
  const colour::CodeSet* wildcat = colour::CodeSetOfNumber(colour::kWildcat);
  struct Flavoured {
    const char* name;
    std::function<std::unique_ptr<Encoder>()> make;
  };
  const Flavoured encoders[] = {
      {"ascii", [] { return AsciiEncoder(); }},
      {"ansi", [&] { return AnsiEncoder(AnsiSwitches(colours)); }},
      {"maximus", [&] { return CodedEncoder(maximus, CodedSwitches(maximus, colours)); }},
      {"wildcat", [&] { return CodedEncoder(wildcat, CodedSwitches(wildcat, colours)); }},
  };
  // Shapes in turn: 1 1 1 1 2 2 1 1 ..., each line with other texts.
  const std::uint32_t shapes[] = {1, 1, 1, 1, 2, 2, 1, 1, 3, 1};
  for (const Flavoured& flavour : encoders) {
    SCOPED_TRACE(flavour.name);
    const std::unique_ptr<Encoder> shaped = flavour.make();
    const std::unique_ptr<Encoder> plain = flavour.make();
    Line line;
    std::string withShapes, without;
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
      build(line, texts[(i * 3) % std::size(texts)], shapes[i]);
      shaped->Put(line, withShapes);
      line.shape = 0;
      plain->Put(line, without);
    }
    EXPECT_EQ(withShapes, without);
    // The name's brackets are written the code set's way.
    const bool doubled = without.find("[[[[x") != std::string::npos;
    EXPECT_EQ(doubled, flavour.name == std::string("maximus"));

    // The same lines with the shape built once and its varying texts written over it in place,
    // as the ranking does (each name padded to one cell): a name with a byte every flavour
    // replaces after one without, and back.
    const auto padded = [&texts](std::size_t i) {
      Varying v = texts[(i * 3) % std::size(texts)];
      v.name.resize(12, ' ');
      return v;
    };
    const std::unique_ptr<Encoder> overwritten = flavour.make();
    std::string inPlace;
    build(line, padded(0), 1);
    for (std::size_t i = 0; i < 8; ++i) {
      const Varying v = padded(i);
      line.WriteOver(line.runs[line.varying[0]].begin, v.number);
      line.WriteNameOver(line.runs[line.varying[1]].begin, v.name);
      overwritten->Put(line, inPlace);
    }
    std::string expected;
    const std::unique_ptr<Encoder> fresh = flavour.make();
    for (std::size_t i = 0; i < 8; ++i) {
      build(line, padded(i), 1);
      line.shape = 0;
      fresh->Put(line, expected);
    }
    EXPECT_EQ(inPlace, expected);
  }
}

// What a line says of its names follows every way its name runs are written.
TEST(Line, PlainNamesFollowTheNameRuns) {
  Line line;
  line.Put("rank ").Name("PAT MORGAN");
  EXPECT_TRUE(line.plainNames);
  line.WriteNameOver(5, "PAT@MORGAN");
  EXPECT_FALSE(line.plainNames);
  line.WriteNameOver(5, "PAT MORGAN");
  EXPECT_TRUE(line.plainNames);
  line.Put(" and ").Name(std::string(1, '\x01'));
  EXPECT_FALSE(line.plainNames);
  line.WriteNameOver(5, "LEE MORGAN");  // the other name still holds one
  EXPECT_FALSE(line.plainNames);
  line.Clear();
  EXPECT_TRUE(line.plainNames);
  for (const char special : {'\x00', '\x1f', '\x7f', '@'}) {
    EXPECT_TRUE(HoldsReplacedByte(std::string("LONG NAME ") + special + "XY")) << int{special};
    EXPECT_TRUE(HoldsReplacedByte(std::string(1, special))) << int{special};
  }
  EXPECT_FALSE(HoldsReplacedByte("\x20\x80\xFF ORDINARY NAME ~?"));
  // Every byte at every place of names of every length up to 30.
  for (std::size_t length = 1; length <= 30; ++length) {
    for (int code = 0; code < 256; ++code) {
      const auto byte = static_cast<unsigned char>(code);
      for (std::size_t at = 0; at < length; ++at) {
        std::string name(length, 'N');
        name[at] = static_cast<char>(byte);
        ASSERT_EQ(HoldsReplacedByte(name), IsReplacedByte(byte)) << code << " at " << at;
      }
    }
  }
}

TEST(CodeSets, TableByNumberAndByKey) {
  for (int number = 1; number <= 4; ++number) {
    const colour::CodeSet* set = colour::CodeSetOfNumber(number);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->number, number);
    EXPECT_EQ(colour::CodeSetOfKey(set->key), set);
    EXPECT_EQ(colour::CodeSetName(number), set->name);
  }
  for (int number : {0, 5, -1, 32767}) EXPECT_EQ(colour::CodeSetOfNumber(number), nullptr);
  EXPECT_EQ(colour::CodeSetOfKey("wildcat")->number, colour::kWildcat);
  EXPECT_EQ(colour::CodeSetOfKey("ra")->number, colour::kRemoteAccess);
  EXPECT_EQ(colour::CodeSetOfKey("maximus")->number, colour::kMaximus);
  EXPECT_EQ(colour::CodeSetOfKey("pcboard")->number, colour::kPcBoard);
  EXPECT_EQ(colour::CodeSetOfKey("Wildcat"), nullptr);
  EXPECT_EQ(colour::CodeSetOfKey(""), nullptr);
}

}  // namespace
}  // namespace kv::bulletin
