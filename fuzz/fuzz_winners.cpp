// A whole WINNERS.VRN through the ranking writer: any file must give three complete bulletins
// with one line per listed record, or a DataError that leaves every old bulletin as it was.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bulletin/values.h"
#include "colour/colour_loading.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "ranking/ranking_bulletin.h"
#include "ranking/winners.h"
#include "sandbox.h"
#include "screen/screen.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/program.h"
#include "support/program_state.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Contents(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GameValues {
  const char* rankStep;
  const char* threshold;
  const char* reset;
};

// The listed records as the file's format rules give them; -1 when the file is broken.
long long ListedRecords(float threshold) {
  kv::platform::InputFile file = kv::platform::OpenForReading("GAME\\WINNERS.VRN", false);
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
  static const bool made = mkdir((fuzz::Sandbox() + "/GAME").c_str(), 0755) == 0;
  (void)made;
  fuzz::PutFile("GAME/WINNERS.VRN", data, size);
  fuzz::InSandbox here;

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
  fuzz::PutFile("KOL-VANE.CFG", Lines(config));
  std::vector<std::string> vrn(35, "0");
  vrn[28] = game.rankStep;
  vrn[29] = game.threshold;
  vrn[34] = game.reset;
  fuzz::PutFile("GAME/VRN.CFG", Lines(vrn));
  for (const char* name : {"RANK.TXT", "RANK.ANS", "RANK.BBS"}) fuzz::PutFile(name, "OLD\r\n");

  kv::testing::ResetProgramState();
  shell::Installation installation;
  installation.gameVersion = version24 ? 24 : 23;
  // What the entry reads before the job.
  installation.settings = shell::ReadSettings(false);
  installation.gameConfig = shell::ReadGameConfig(
      "GAME\\", version24 ? shell::kPointsResetLine : shell::kPointsThresholdLine, false);
  const long long listed = ListedRecords(static_cast<float>(shell::LenientNumber(game.threshold)));
  try {
    platform::Terminal terminal(platform::TerminalUse::Headless);
    platform::Keyboard keyboard;
    screen::Screen screen(terminal, keyboard);
    ranking::WriteRankingBulletins(screen, installation);
  } catch (const DataError&) {
    fuzz::Check(listed < 0, "DataError for a sound winners file");
    for (const char* name : {"RANK.TXT", "RANK.ANS", "RANK.BBS"}) {
      fuzz::Check(Contents(name) == "OLD\r\n", "a broken winners file changed a bulletin");
    }
    return 0;
  }
  fuzz::Check(listed >= 0, "a broken winners file made bulletins");

  // Box, titles and footer take 10 lines, the reset line one more; nothing a name holds may
  // break a line or bring a control code into the plain bulletin.
  const std::string ascii = Contents("RANK.TXT");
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
  for (const char* name : {"RANK.ANS", "RANK.BBS"}) {
    const std::string text = Contents(name);
    fuzz::Check(text.size() > ascii.size() / 2 && text.back() == '\n', "a colour bulletin is cut");
  }
  return 0;
}
