// A whole WINNERS.VRN through the ranking bulletin: any file must give the three flavours
// complete, with one line per listed record, or a DataError (the job then replaces no
// bulletin: its outputs are committed only once the whole bulletin is made).
#include <memory>
#include <string>
#include <vector>

#include "bulletin/common_lines.h"
#include "bulletin/encoder.h"
#include "bulletin/job.h"
#include "bulletin/line.h"
#include "bulletin/values.h"
#include "check.h"
#include "colour/colour_loading.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "ranking/ranking_bulletin.h"
#include "ranking/winners.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/program.h"

namespace {

constexpr char kWinnersName[] = "GAME/WINNERS.VRN";

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct GameValues {
  const char* rankStep;
  const char* threshold;
  const char* reset;
};

// The listed records as the file's format rules give them; -1 when the file is broken.
long long ListedRecords(const std::string& winners, float threshold) {
  kv::platform::InputFile file = kv::platform::ReadingBytes(winners, kWinnersName);
  std::string points, name;
  long long listed = 0;
  do {
    if (!kv::bulletin::ReadValue(file, points) || !kv::bulletin::ReadValue(file, name)) return -1;
    if (static_cast<float>(kv::shell::LenientNumber(points)) >= threshold) ++listed;
  } while (!file.AtEnd());
  return listed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  const std::string winners(reinterpret_cast<const char*>(data), size);

  // The rest of the installation varies with the input's size, so every input replays alike.
  const int codeSet = static_cast<int>(size % 6);
  const bool version24 = (size / 6) % 2 == 0;
  static const GameValues games[] = {
      {"1000", "100", "5000"}, {"0", "0", "-1"}, {"-5", "1e30", "2.5"}, {"0.5", "-3", "x"}};
  const GameValues& game = games[(size / 12) % 4];

  std::vector<std::string> config = {
      " 22",      "Fuzz BBS", "",         "GAME\\",   "111",      std::to_string(codeSet),
      "RANK.TXT", "INFO.TXT", "RANK.ANS", "INFO.ANS", "RANK.BBS", "INFO.BBS"};
  for (const char* value : shell::DefaultColourValues) config.push_back(value);
  const std::string configBytes = Lines(config);
  std::vector<std::string> vrn(35, "0");
  vrn[28] = game.rankStep;
  vrn[29] = game.threshold;
  vrn[34] = game.reset;

  shell::Installation installation;
  installation.gameVersion = version24 ? 24 : 23;
  // What the entry reads before the job.
  platform::InputFile configFile = platform::ReadingBytes(configBytes, shell::ConfigFileName);
  installation.settings = shell::ReadSettings(configFile);
  platform::InputFile gameConfig = platform::ReadingBytes(Lines(vrn), "GAME/VRN.CFG");
  installation.gameConfig = shell::ReadGameConfig(
      gameConfig, version24 ? shell::kPointsResetLine : shell::kPointsThresholdLine);
  const long long listed =
      ListedRecords(winners, static_cast<float>(shell::LenientNumber(game.threshold)));

  // What the job reads before its passes, and the flavours its files are written in.
  const bulletin::Job job =
      bulletin::MakeJob(installation.settings, bulletin::kRankingFiles, installation);
  const ranking::RankingGameValues gameValues = ranking::ReadRankingGameValues(installation);
  platform::InputFile configColours = platform::ReadingBytes(configBytes, shell::ConfigFileName);
  const colour::EncodedColours colours = colour::EncodeColours(
      shell::ReadColourTable(configColours), job.codeSet, colour::Bulletin::kRanking);
  struct Flavoured {
    std::unique_ptr<bulletin::Encoder> encoder;
    std::string text;
  };
  Flavoured flavours[] = {
      {bulletin::EncoderFor(bulletin::Flavour::Ascii, job.codedSet, colours), {}},
      {bulletin::EncoderFor(bulletin::Flavour::Ansi, job.codedSet, colours), {}},
      {bulletin::EncoderFor(bulletin::Flavour::Coded, job.codedSet, colours), {}}};
  for (Flavoured& f : flavours) f.encoder->Begin(f.text);
  const platform::DateTime start = platform::Now();
  try {
    ranking::BuildRankingBulletin(
        [&](const bulletin::Line& line) {
          for (Flavoured& f : flavours) f.encoder->Put(line, f.text);
        },
        bulletin::UpdateTimeText(start.hour, start.minute), job, installation, gameValues,
        [&] { return platform::ReadingBytes(winners, kWinnersName); });
  } catch (const DataError& error) {
    fuzz::Check(listed < 0, "DataError for a sound winners file");
    fuzz::Check(error.file == kWinnersName, "the DataError names another file");
    return 0;
  }
  fuzz::Check(listed >= 0, "a broken winners file made a bulletin");
  for (Flavoured& f : flavours) f.encoder->End(f.text);

  // Box, titles and footer take 10 lines, the reset line one more; nothing a name holds may
  // break a line or bring a control code into the plain bulletin.
  const std::string& ascii = flavours[0].text;
  long long lines = 0;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(ascii[i]);
    if (c == '\r') {
      fuzz::Check(i + 1 < ascii.size() && ascii[i + 1] == '\n', "a CR without LF");
      ++lines;
      ++i;
    } else {
      fuzz::Check(c >= 32 && c != 127, "a control byte in the ASCII bulletin");
    }
  }
  fuzz::Check(!ascii.empty() && ascii.back() == '\n', "the ASCII bulletin's last line is open");
  fuzz::Check(lines == 10 + listed + (version24 ? 1 : 0), "wrong number of bulletin lines");
  for (const Flavoured* coloured : {&flavours[1], &flavours[2]}) {
    const std::string& text = coloured->text;
    fuzz::Check(text.size() > ascii.size() / 2 && text.back() == '\n', "a colour bulletin is cut");
  }
  return 0;
}
