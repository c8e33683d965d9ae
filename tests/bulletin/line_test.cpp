/*
 * Checks how a Line splits into runs as text, colour switches and names are put on it. The runs
 * cover the whole text in order, and plain text joins the last run until In or Name starts
 * another.
 */
#include "bulletin/line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::bulletin {
namespace {

// Each run as "kind:value:source:shown:text".
std::vector<std::string> Runs(const Line& line) {
  // In the expected strings kind 0 is Keep, 1 an Element and 2 a Fixed colour; source 1 marks a
  // name.
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < line.runs.size(); ++i) {
    const Run& run = line.runs[i];
    runs.push_back(std::to_string(static_cast<int>(run.colour.kind)) + ":" +
                   std::to_string(run.colour.value) + ":" +
                   std::to_string(static_cast<int>(run.source)) + ":" +
                   std::to_string(static_cast<int>(run.shown)) + ":" + std::string(line.TextOf(i)));
  }
  return runs;
}

TEST(Line, RunsCoverTheTextInOrder) {
  Line line;
  line.Put("ab").Put('c').Repeat(2, '-');
  line.In(Element(7)).Put("x");
  line.In(Fixed(Highlight::kYellow), Shown::kInColour).Put("y");
  EXPECT_EQ(line.text, "abc--xy");
  EXPECT_EQ(Runs(line), (std::vector<std::string>{"0:0:0:0:abc--", "1:7:0:0:x", "2:1:0:1:y"}));
}

TEST(Line, EverySwitchStaysEvenWithoutTextBetween) {
  Line line;
  line.In(Element(1)).In(Element(2)).Put("t").In(Element(0));
  EXPECT_EQ(Runs(line), (std::vector<std::string>{"1:1:0:0:", "1:2:0:0:t", "1:0:0:0:"}));
}

TEST(Line, AnEmptyRunWithoutASwitchIsTakenOver) {
  Line line;
  // A new line already holds one empty run, which In reuses, so no "0:0:0:0:" comes first.
  line.In(Element(4)).Put("n");
  EXPECT_EQ(Runs(line), (std::vector<std::string>{"1:4:0:0:n"}));
  line.Clear();
  EXPECT_EQ(line.text, "");
  EXPECT_EQ(Runs(line), (std::vector<std::string>{"0:0:0:0:"}));
}

TEST(Line, ANameIsARunOfItsOwnInTheColourInForce) {
  Line line;
  line.In(Element(7)).Put(' ').Name("Pat").Put("|");
  // Keep switches no colour, so the empty run opened here is taken over by the empty name, and
  // kInPlain carries on to the "!".
  line.In(Keep(), Shown::kInPlain).Name("").Put("!");
  EXPECT_EQ(Runs(line), (std::vector<std::string>{"1:7:0:0: ", "0:0:1:0:Pat", "0:0:0:0:|",
                                                  "0:0:1:2:", "0:0:0:2:!"}));
}

}  // namespace
}  // namespace kv::bulletin
