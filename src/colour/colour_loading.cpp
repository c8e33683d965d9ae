#include "colour/colour_loading.h"

#include "colour/ansi.h"
#include "colour/bbs_codes.h"
#include "shell/config_file.h"
#include "shell/conventions.h"

namespace kv::colour {

int BbsCodeSet = 0;
std::array<std::string, 10> RankingAnsi;
std::array<std::string, 10> RankingCodes;
std::array<std::string, 15> InfoAnsi;
std::array<std::string, 15> InfoCodes;

namespace {

int Whole(double value) {
  // Hand-edited values far outside any colour still give "no colour", not an overflow.
  std::int64_t rounded = shell::RoundHalfEven(value);
  if (rounded > 1000) return 1000;
  if (rounded < -1000) return -1000;
  return static_cast<int>(rounded);
}

void Encode(int pair, std::string& ansi, std::string& code) {
  shell::ColourPair colours = shell::ColourPairOf(pair);
  ansi = AnsiSequence(colours.foreground, colours.background);
  code = BbsColourCode(Whole(colours.foreground), Whole(colours.background), BbsCodeSet);
}

void EncodeColourTable() {
  for (int i = 0; i < 10; ++i) Encode(i, RankingAnsi[i], RankingCodes[i]);
  for (int i = 0; i < 15; ++i) Encode(10 + i, InfoAnsi[i], InfoCodes[i]);
}

}  // namespace

void LoadColours(const platform::Drives& drives, bool sharedOpen) {
  shell::ReadColourTable(drives, sharedOpen);
  EncodeColourTable();
}

void LoadColours(platform::InputFile& configFile) {
  shell::ReadColourTable(configFile);
  EncodeColourTable();
}

void ResetColours() {
  BbsCodeSet = 0;
  RankingAnsi = {};
  RankingCodes = {};
  InfoAnsi = {};
  InfoCodes = {};
}

}  // namespace kv::colour
