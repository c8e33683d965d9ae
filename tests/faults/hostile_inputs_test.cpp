// Hostile and huge input files through the real binary: a winners file of a gigabyte, lines
// that never end, NUL bytes, random bytes for game files and an absurd number of game slots.
// Whatever the input, the run ends with a status that says what happened and one line per
// problem, memory stays bounded, and no bulletin is left half written.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace kv::testing {
namespace {

using namespace std::string_literals;

const char* const kFakeTime = "2026-06-21 13:45:00";
constexpr std::size_t kMiB = 1 << 20;

using Names = std::vector<std::string>;

std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + end.size();
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// `prefix`, then `count` MiB of `fill` without a single line end, written a MiB at a time.
void WriteEndlessLine(const std::string& path, const std::string& prefix, char fill,
                      std::size_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << prefix;
  const std::string block(kMiB, fill);
  for (std::size_t i = 0; i < count; ++i) out.write(block.data(), block.size());
}

RunOptions Options() {
  RunOptions options;
  options.fakeTime = kFakeTime;
  // The sanitizer's quarantine of freed memory would count as the program's own; keep it small
  // so the peak resident set measures what the program holds.
  options.extraEnvironment = {"ASAN_OPTIONS=verify_asan_link_order=0:quarantine_size_mb=8"};
  return options;
}

// A run with the peak resident set the kernel counted for the program, in KB.
struct MeasuredRun {
  RunResult run;
  long peakKb = 0;
};

MeasuredRun RunMeasured(const ScratchDir& dir, const std::vector<std::string>& arguments) {
  ScratchDir report;
  RunOptions options = Options();
  options.launcher = {KV_PEAK_MEMORY, report.File("peak")};
  MeasuredRun measured;
  measured.run = RunKolVane(dir.Path(), arguments, options);
  const std::string peak = ReadBytes(report.File("peak"));
  measured.peakKb = peak.empty() ? -1 : std::stol(peak);
  return measured;
}

// Far above what the program needs for any input (a few MB, more under the sanitizers), far
// below the size of the files here: a reader that kept what it read would cross it.
constexpr long kBoundedKb = 200 * 1024;

// ---- a winners file of a gigabyte ----

// One MiB of winners: one record above the sample's threshold of 50 points, short records as
// the game writes them, and long quoted names (commas and CP437 letters inside) to fill it.
std::string WinnersBlock(std::size_t& records) {
  std::string block = "900,\"Vorn, Tarasque the Elder\"\r\n";
  records = 1;
  for (int i = 0; i < 64; ++i, ++records) block += "10,Amrel Quickfoot\r\n";
  std::string longName;
  while (longName.size() < 4000)
    longName +=
        "Thornby, \x8E"
        "rik of the Far Marches ";
  for (;;) {
    const std::string record = "12,\"" + longName + "\"\r\n";
    if (block.size() + 2 * record.size() > kMiB) break;
    block += record;
    ++records;
  }
  // The last record fills the MiB exactly.
  const std::size_t rest = kMiB - block.size() - std::string("7,\"\"\r\n").size();
  block += "7,\"" + std::string(rest, 'Q') + "\"\r\n";
  ++records;
  return block;
}

TEST(HostileInputs, WinnersFileOfAGigabyteIsStreamedInBoundedMemory) {
  ScratchDir dir;
  struct statvfs space {};
  ASSERT_EQ(statvfs(dir.Path().c_str(), &space), 0);
  const unsigned long long freeBytes =
      static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
  if (freeBytes < 3ull * 1024 * kMiB) {
    GTEST_SKIP() << "needs 3 GB free in " << dir.Path() << " for a 1 GB winners file";
  }
  dir.InstallSample();
  SetLine(dir.File("KOL-VANE.CFG"), 5, "100");  // the plain ranking bulletin only: one pass
  std::size_t perBlock = 0;
  const std::string block = WinnersBlock(perBlock);
  ASSERT_EQ(block.size(), kMiB);
  constexpr std::size_t kBlocks = 1024;
  {
    std::ofstream out(dir.File("GAME/WINNERS.VRN"), std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < kBlocks; ++i) out.write(block.data(), block.size());
  }
  ASSERT_EQ(std::filesystem::file_size(dir.File("GAME/WINNERS.VRN")), kBlocks * kMiB);

  const MeasuredRun measured = RunMeasured(dir, {"-R"});
  const RunResult& run = measured.run;
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_GT(measured.peakKb, 0);
  EXPECT_LT(measured.peakKb, kBoundedKb);
  EXPECT_EQ(dir.Entries(), (Names{"GAME", "KOL-VANE.CFG", "RANKING.TXT"}));

  // Every block's first record, in file order, numbered by its place in the file: the whole
  // file was read.
  std::vector<std::string> players;
  for (const std::string& line : SplitLines(ReadBytes(dir.File("RANKING.TXT")), "\r\n")) {
    if (line.find("Vorn, Tarasque the elder") != std::string::npos) players.push_back(line);
  }
  ASSERT_EQ(players.size(), kBlocks);
  EXPECT_NE(players.front().find("  1  "), std::string::npos) << players.front();
  const std::string lastNumber = "%" + std::to_string(1 + (kBlocks - 1) * perBlock) + "  ";
  EXPECT_NE(players.back().find(lastNumber), std::string::npos) << players.back();
}

// The information job looks up only the players of its games: a winners file of 400 MB of
// distinct names in front of the sample's winners is read to its end in bounded memory, and
// every player keeps the place the file gives.
TEST(HostileInputs, LongWinnersFileOfDistinctNamesForTheActiveGames) {
  ScratchDir dir;
  struct statvfs space {};
  ASSERT_EQ(statvfs(dir.Path().c_str(), &space), 0);
  if (static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < 2ull * 1024 * kMiB) {
    GTEST_SKIP() << "needs 2 GB free in " << dir.Path() << " for a 400 MB winners file";
  }
  dir.InstallSample();
  const std::string sampleWinners = ReadBytes(dir.File("GAME/WINNERS.VRN"));
  constexpr std::size_t kRecords = 100 * 1024;  // of 4 KB each
  {
    std::ofstream out(dir.File("GAME/WINNERS.VRN"), std::ios::binary | std::ios::trunc);
    std::string record;
    for (std::size_t i = 0; i < kRecords; ++i) {
      record = "12,\"" + std::to_string(i) + " " + std::string(4090, 'N') + "\"\r\n";
      out << record;
    }
    out << sampleWinners;
  }

  const MeasuredRun measured = RunMeasured(dir, {"-I"});
  ASSERT_EQ(measured.run.status, 0) << measured.run.err;
  EXPECT_EQ(measured.run.err, "");
  EXPECT_GT(measured.peakKb, 0);
  EXPECT_LT(measured.peakKb, kBoundedKb);
  // Karla Voss is first in the sample's winners, Brennan second, Dieter Halvorsen third.
  const std::string info = ReadBytes(dir.File("INFO.TXT"));
  for (const auto& [name, place] :
       {std::pair{"Karla Voss", 1}, {"Brennan, Thomas", 2}, {"Dieter Halvorsen", 3}}) {
    EXPECT_NE(info.find("%" + std::to_string(kRecords + place) + "  \xB3 " + name),
              std::string::npos)
        << name;
  }
}

// ---- lines without an end ----

// A file of the installation that turns into 100 MB without a line end: the run ends with 65
// and one line naming the file, having read no more than the limit.
TEST(HostileInputs, EndlessLineEndsWithADataErrorInBoundedMemory) {
  struct Case {
    const char* file;  // in the scratch directory
    const char* prefix;
    char fill;
    const char* job;
    const char* message;  // "FILE: TEXT", the board's directory as "@"
  };
  const Case cases[] = {
      {"KOL-VANE.CFG", "", 'A', "-R", "@/KOL-VANE.CFG: a line longer than 1048576 bytes"},
      {"KOL-VANE.CFG", " 22\r\nKestrel Ridge BBS\r\n\r\n.\\GAME\r\n", 'A', "-I",
       "@/KOL-VANE.CFG: a line longer than 1048576 bytes"},
      {"GAME/VRN.CFG", "", ' ', "-R",
       "@/GAME/VRN.CFG: a line longer than 1048576 bytes (from KOL-VANE.CFG line 4)"},
      {"GAME/VRN.CFG", "Kestrel Ridge BBS\r\nVekan Thornby\r\n", '6', "-I",
       "@/GAME/VRN.CFG: a line longer than 1048576 bytes (from KOL-VANE.CFG line 4)"},
      {"GAME/WINNERS.VRN", "", '9', "-R",
       "@/GAME/WINNERS.VRN: a value longer than 1048576 bytes (from KOL-VANE.CFG line 4)"},
      {"GAME/WINNERS.VRN", "900,", 'A', "-R",
       "@/GAME/WINNERS.VRN: a value longer than 1048576 bytes (from KOL-VANE.CFG line 4)"},
      {"GAME/WINNERS.VRN", "900,\"Vorn\"\r\n800,\"", 'A', "-R -I",
       "@/GAME/WINNERS.VRN: a value longer than 1048576 bytes (from KOL-VANE.CFG line 4)"},
      {"GAME/WINNERS.VRN", "900,\"", '\n', "-I",
       "@/GAME/WINNERS.VRN: a value longer than 1048576 bytes (from KOL-VANE.CFG line 4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.job + " after \"" + c.prefix + "\"");
    ScratchDir dir;
    dir.InstallSample();
    WriteEndlessLine(dir.File(c.file), c.prefix, c.fill, 100);
    std::vector<std::string> arguments;
    std::istringstream words(c.job);
    for (std::string word; words >> word;) arguments.push_back(word);
    const MeasuredRun measured = RunMeasured(dir, arguments);
    EXPECT_EQ(measured.run.status, 65);
    std::string message = c.message;
    message.replace(message.find('@'), 1, dir.Path());
    EXPECT_EQ(measured.run.err, "kol-vane: " + message + "\n");
    EXPECT_GT(measured.peakKb, 0);
    EXPECT_LT(measured.peakKb, kBoundedKb / 2);
    EXPECT_EQ(dir.Entries(), (Names{"GAME", "KOL-VANE.CFG"}));
  }
  // The limit is the limit: a line of exactly 1 MiB is still a line.
  ScratchDir dir;
  dir.InstallSample();
  SetLine(dir.File("GAME/VRN.CFG"), 1, std::string(kMiB, 'K'));
  const RunResult run = RunKolVane(dir.Path(), {"-R", "-I"}, Options());
  EXPECT_EQ(run.status, 0) << run.err;
}

// ---- NUL bytes and other control bytes ----

const Names kAllBulletins = {"GAME",         "INFO.ANS",    "INFO.BBS",    "INFO.TXT",
                             "KOL-VANE.CFG", "RANKING.ANS", "RANKING.BBS", "RANKING.TXT"};
const Names kNoBulletin = {"GAME", "KOL-VANE.CFG"};

void AppendBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

// NUL bytes where the game or an editor could leave them: in names, as the zero-filled tail or
// the whole of a file cut short by a crash, inside numbers and file names. Data the program
// can use is used; a file that is no longer data ends the run with 65 and one line; a name
// that cannot name a file ends it with 74.
TEST(HostileInputs, NulBytesInTheInstallationFiles) {
  const std::string nuls(4096, '\0');
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> damage;
    Names arguments;
    int status;
    std::string err;
    Names entries;
  };
  const std::vector<Case> cases = {
      {"names holding NULs",
       [](const ScratchDir& dir) {
         WriteBytes(dir.File("GAME/WINNERS.VRN"),
                    "900,Vorn\0Tarasque\r\n800,\"Amrel\0\0Quickfoot\"\r\n"
                    "70\0"
                    "5,Nul Points\r\n"s);
       },
       {"-R", "-I"},
       0,
       "",
       kAllBulletins},
      {"a zero-filled tail in the winners file (-R)",
       [&](const ScratchDir& dir) { AppendBytes(dir.File("GAME/WINNERS.VRN"), nuls); },
       {"-R"},
       65,
       "kol-vane: @/GAME/WINNERS.VRN: the file ends inside record 25 (no name) "
       "(from KOL-VANE.CFG line 4)\n",
       kNoBulletin},
      {"a zero-filled tail in the winners file (-I)",
       [&](const ScratchDir& dir) { AppendBytes(dir.File("GAME/WINNERS.VRN"), nuls); },
       {"-I"},
       65,
       "kol-vane: @/GAME/WINNERS.VRN: ends after the points of a record, before its name "
       "(from KOL-VANE.CFG line 4)\n",
       kNoBulletin},
      {"a zero-filled winners file",
       [&](const ScratchDir& dir) { WriteBytes(dir.File("GAME/WINNERS.VRN"), nuls); },
       {"-R", "-I"},
       65,
       "kol-vane: @/GAME/WINNERS.VRN: the file ends inside record 1 (no name) "
       "(from KOL-VANE.CFG line 4)\n",
       kNoBulletin},
      {"a zero-filled VRN.CFG",
       [&](const ScratchDir& dir) { WriteBytes(dir.File("GAME/VRN.CFG"), nuls); },
       {"-R", "-I"},
       65,
       "kol-vane: @/GAME/VRN.CFG: fewer than 16 lines (from KOL-VANE.CFG line 4)\n",
       kNoBulletin},
      {"a NUL before the number of game slots",
       [](const ScratchDir& dir) {
         SetLine(dir.File("GAME/VRN.CFG"), 3,
                 "\0"
                 "6"s);
       },
       {"-R", "-I"},
       0,
       "",
       kAllBulletins},
      {"a zero-filled KOL-VANE.CFG",
       [&](const ScratchDir& dir) { WriteBytes(dir.File("KOL-VANE.CFG"), nuls); },
       {"-R", "-I"},
       65,
       "kol-vane: @/KOL-VANE.CFG: fewer than 4 lines\n",
       kNoBulletin},
      {"a NUL in the sysop name",
       [](const ScratchDir& dir) { SetLine(dir.File("KOL-VANE.CFG"), 2, "Kestrel\0Ridge"s); },
       {"-R", "-I"},
       0,
       "",
       kAllBulletins},
      // The system would take "RANK" for the name; the bulletins written before it stay.
      {"a NUL in a bulletin's file name",
       [](const ScratchDir& dir) { SetLine(dir.File("KOL-VANE.CFG"), 7, "RANK\0ING.TXT"s); },
       {"-R", "-I"},
       74,
       "kol-vane: @/RANK^@ING.TXT: Invalid argument (from KOL-VANE.CFG line 7)\n",
       {"GAME", "KOL-VANE.CFG", "RANKING.ANS", "RANKING.BBS"}},
      // Nor does the game directory's name end at a NUL: VRN.CFG is not found there.
      {"a NUL in the game directory",
       [](const ScratchDir& dir) { SetLine(dir.File("KOL-VANE.CFG"), 4, ".\\GAME\0junk"s); },
       {"-R", "-I"},
       66,
       "",
       kNoBulletin},
      // A control byte or an escape sequence in a name stays on the one line, visibly. (A line
      // feed ends the line, as in a file edited on this host.)
      {"a vertical tab and an escape sequence in a bulletin's file name",
       [](const ScratchDir& dir) {
         SetLine(dir.File("KOL-VANE.CFG"), 8, "NOWHERE\\INFO\vTXT\x1b[2J.TXT");
       },
       {"-I"},
       74,
       "kol-vane: @/NOWHERE/INFO^KTXT^[[2J.TXT: No such file or directory "
       "(from KOL-VANE.CFG line 8)\n",
       kNoBulletin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.InstallSample();
    c.damage(dir);
    const RunResult run = RunKolVane(dir.Path(), c.arguments, Options());
    EXPECT_EQ(run.status, c.status);
    if (c.status == 66) {
      EXPECT_NE(run.err.find("Your VRN.CFG File could not be found."), std::string::npos)
          << run.err;
    } else {
      // "@": the board's directory, which every name is shown in.
      std::string err = c.err;
      if (err.find('@') != std::string::npos) err.replace(err.find('@'), 1, dir.Path());
      EXPECT_EQ(run.err, err);
    }
    EXPECT_EQ(dir.Entries(), c.entries);
  }
}

// The names of the winners file reach the bulletins with their control bytes replaced; the
// sysop's own text is written as configured.
TEST(HostileInputs, NulBytesInNamesDoNotReachTheBulletins) {
  ScratchDir dir;
  dir.InstallSample();
  WriteBytes(dir.File("GAME/WINNERS.VRN"), "900,Vorn\0Tarasque\r\n800,\"Amrel\0\0Quickfoot\"\r\n"s);
  SetLine(dir.File("KOL-VANE.CFG"), 2, "Kestrel\0Ridge"s);
  const RunResult run = RunKolVane(dir.Path(), {"-R"}, Options());
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"RANKING.TXT", "RANKING.ANS", "RANKING.BBS"}) {
    const std::string bulletin = ReadBytes(dir.File(name));
    EXPECT_NE(bulletin.find("Vorn?tarasque"), std::string::npos) << name;
    EXPECT_NE(bulletin.find("Amrel??quickfoot"), std::string::npos) << name;
    EXPECT_NE(bulletin.find("Kestrel\0Ridge"s), std::string::npos) << name;
    EXPECT_EQ(std::count(bulletin.begin(), bulletin.end(), '\0'), 1) << name;
  }
}

// ---- random bytes for game files ----

std::string RandomBytes(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Game files of random bytes beside the sample's games (fixed seeds): some as they come, some
// made to look like a game in progress so that every value is parsed. The run ends with 0, a
// warning line for each file it cannot use and nothing else, and the sample's games on the
// bulletin as before.
TEST(HostileInputs, RandomGameFilesAreLeftOutWithAWarning) {
  ScratchDir reference;
  reference.InstallSample();
  const RunResult before = RunKolVane(reference.Path(), {"-I"}, Options());
  ASSERT_EQ(before.status, 0) << before.err;
  std::vector<std::string> sampleLines = SplitLines(ReadBytes(reference.File("INFO.TXT")), "\r\n");
  ASSERT_GT(sampleLines.size(), 4u);
  sampleLines.resize(sampleLines.size() - 4);  // the footer

  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ScratchDir dir;
    dir.InstallSample();
    SetLine(dir.File("GAME/VRN.CFG"), 3, "30");
    std::set<std::string> slots;
    for (int slot = 7; slot <= 30; ++slot) {
      const std::string number = slot < 10 ? "0" + std::to_string(slot) : std::to_string(slot);
      const std::size_t size = random() % (slot % 3 == 0 ? 40000 : 3000);
      std::string bytes = RandomBytes(random, size);
      if (slot % 2 == 0) {
        // A Ctrl-Z would end the data within a few hundred bytes: none here, so that the
        // larger ones hold every value of a game and random names reach the bulletin.
        std::replace(bytes.begin(), bytes.end(), '\x1A', 'Z');
        bytes = (slot % 4 == 0 ? "4\r\n" : "1\r\n") + bytes;
      }
      WriteBytes(dir.File("GAME/VRN" + number + ".DAT"), bytes);
      slots.insert(number);
    }
    const RunResult run = RunKolVane(dir.Path(), {"-I"}, Options());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& line : SplitLines(run.err, "\n")) {
      const std::string start = "kol-vane: warning: ./GAME/VRN";
      ASSERT_EQ(line.rfind(start, 0), 0u) << line;
      const std::string number = line.substr(start.size(), 2);
      EXPECT_EQ(slots.count(number), 1u) << line;
      const std::string end = "; game " + number + " left out";
      EXPECT_EQ(line.substr(line.size() - std::min(line.size(), end.size())), end) << line;
    }
    const std::string plain = ReadBytes(dir.File("INFO.TXT"));
    const std::vector<std::string> lines = SplitLines(plain, "\r\n");
    ASSERT_GE(lines.size(), sampleLines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + sampleLines.size()),
              sampleLines);
    // Names taken from random bytes carry no control byte into the plain bulletin.
    for (const std::string& line : lines) {
      EXPECT_EQ(
          std::count_if(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }),
          0)
          << line;
    }
    EXPECT_EQ(dir.Entries(), (Names{"GAME", "INFO.ANS", "INFO.BBS", "INFO.TXT", "KOL-VANE.CFG"}));
  }
}

// ---- huge player names ----

// 100 games in progress whose six players have names of 800 KB each: the job keeps of a name its
// start and what telling it from every other name needs, so its peak memory stays far below the
// names' 470 MB; the ranks still tell apart names that differ only in their last byte.
TEST(HostileInputs, HugePlayerNamesInBoundedMemory) {
  ScratchDir dir;
  struct statvfs space {};
  ASSERT_EQ(statvfs(dir.Path().c_str(), &space), 0);
  if (static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < 2ull * 1024 * kMiB) {
    GTEST_SKIP() << "needs 2 GB free in " << dir.Path() << " for 470 MB of game files";
  }
  dir.InstallSample();
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("GAME"))) {
    const std::string name = entry.path().filename().string();
    if (name != "VRN.CFG" && name != "WINNERS.VRN") std::filesystem::remove(entry.path());
  }
  constexpr int kGames = 100;
  SetLine(dir.File("GAME/VRN.CFG"), 3, std::to_string(kGames));
  constexpr std::size_t kNameLength = 800 * 1024;
  // "G001P1 NNN...", distinct in their first bytes.
  auto playerName = [&](int game, int player) {
    std::string name =
        "G" + std::to_string(1000 + game).substr(1) + "P" + std::to_string(player) + " ";
    return name + std::string(kNameLength - name.size(), 'N');
  };
  for (int game = 1; game <= kGames; ++game) {
    std::string text = "1\r\n0\r\n";
    for (int player = 1; player <= 6; ++player) text += playerName(game, player) + ",0,0,1,0,1\r\n";
    text += "3\r\n";
    for (int country = 1; country <= 42; ++country) {
      text += std::to_string(country) + "," + std::to_string(1 + country % 6) + "\r\n";
    }
    text += "3\r\n";
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "GAME/VRN%02d.DAT", game);
    WriteBytes(dir.File(fileName), text);
  }
  // First the name of game 2's second player with its last byte changed, then game 1's first
  // player exactly, then the sample's winners.
  std::string nearly = playerName(2, 2);
  nearly.back() = 'M';
  const std::string winners = ReadBytes(dir.File("GAME/WINNERS.VRN"));
  WriteBytes(dir.File("GAME/WINNERS.VRN"),
             "900," + nearly + "\r\n800," + playerName(1, 1) + "\r\n" + winners);

  const MeasuredRun measured = RunMeasured(dir, {"-I"});
  ASSERT_EQ(measured.run.status, 0) << measured.run.err;
  EXPECT_EQ(measured.run.err, "");
  EXPECT_GT(measured.peakKb, 0);
  EXPECT_LT(measured.peakKb, 64 * 1024);
  const std::string info = ReadBytes(dir.File("INFO.TXT"));
  EXPECT_NE(info.find("   2  \xB3 G001p1 Nnnnnnnnnnnn"), std::string::npos);
  EXPECT_NE(info.find(" none \xB3 G002p2 Nnnnnnnnnnnn"), std::string::npos);
  EXPECT_NE(info.find(" none \xB3 G100p6 Nnnnnnnnnnnn"), std::string::npos);
  std::size_t rows = 0;
  for (std::size_t at = info.find(" Nnnnnnnnnnnn"); at != std::string::npos;
       at = info.find(" Nnnnnnnnnnnn", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 6u * kGames);
}

// ---- an absurd number of game slots ----

// The number of slots on line 3 of VRN.CFG, up to a billion and beyond what an int holds: the
// directory is listed once, not looked up slot by slot, and the bulletins are those of the
// sample's games.
TEST(HostileInputs, ABillionGameSlots) {
  ScratchDir reference;
  reference.InstallSample();
  ASSERT_EQ(RunKolVane(reference.Path(), {"-I"}, Options()).status, 0);
  for (const char* slots : {"1000000000", "2147483647", "2147483648", "99999999999"}) {
    SCOPED_TRACE(slots);
    ScratchDir dir;
    dir.InstallSample();
    SetLine(dir.File("GAME/VRN.CFG"), 3, slots);
    const MeasuredRun measured = RunMeasured(dir, {"-I"});
    ASSERT_EQ(measured.run.status, 0) << measured.run.err;
    EXPECT_EQ(measured.run.err, "");
    EXPECT_LT(measured.peakKb, kBoundedKb);
    for (const char* name : {"INFO.TXT", "INFO.ANS", "INFO.BBS"}) {
      EXPECT_TRUE(ReadBytes(dir.File(name)) == ReadBytes(reference.File(name))) << name;
    }
  }
}

}  // namespace
}  // namespace kv::testing
