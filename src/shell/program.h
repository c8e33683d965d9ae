// Program-wide values, set up at start-up and read by every job.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shell/config_file.h"
#include "shell/long_options.h"

namespace kv::shell {

inline constexpr std::string_view ProgramVersion = "V2.20";
inline constexpr int ConfigVersion = 22;

// The maker's fixed texts, shared by the help texts, the message screens and both bulletins.
inline constexpr std::string_view MakerNotice = "(Freeware)";  // exactly 10 characters
inline constexpr std::string_view MakerPhoneDigits = "5555550142";
inline constexpr std::string_view MakerSupportLine =
    "Vek Development Group support BBS: (555) 555-0142, HST V.32bis";

// Entries of Installation::commandLineFiles, in the order of the switches A, N, K, S, Z, L.
enum CommandLineFile : int {
  kRankAsciiFile = 0,  // -A
  kRankAnsiFile,       // -N
  kRankCodedFile,      // -K
  kInfoAsciiFile,      // -S
  kInfoAnsiFile,       // -Z
  kInfoCodedFile,      // -L
};
inline constexpr std::array<char, 6> CommandLineFileSwitches = {'A', 'N', 'K', 'S', 'Z', 'L'};
// The long options that name the same files as Linux paths, in the same order.
inline constexpr std::array<std::string_view, 6> CommandLineFileOptions = {
    "--ascii-ranking", "--ansi-ranking", "--coded-ranking",
    "--ascii-info",    "--ansi-info",    "--coded-info"};

// What the entry learns from the command line and the installation's files before a job
// starts; it hands it to the job.
struct Installation {
  int gameVersion = 24;     // 24 for game version 2.4x, 23 with -23
  bool sharedOpen = false;  // line 16 of VRN.CFG: the game's and the board's files opened shared
  // The run's DOS drives (--drive, and the emulator's drive C): every file name is looked up
  // with them.
  platform::Drives drives;
  std::array<std::string, 6> commandLineFiles;  // the switches' file names, by CommandLineFile
  Options options;                              // the long options of this run
  std::int64_t top = 0;  // --top, read once: the ranking's players listed at most; 0 every one
  // Lines 2 to 12 of KOL-VANE.CFG: read by the entry before a job, after the file's check; for
  // -C, by the configuration program once its screen has started, and edited there.
  Settings settings;
  // Lines 13 to 62 of KOL-VANE.CFG for -C: read by the configuration program before the
  // settings, and edited there. The jobs read their own colours into their Job.
  colour::ColourTable colourTable;
  // VRN.CFG's lines from 1 to the last the run's jobs use; GameConfigValue names them. Read by
  // the entry before the ranking job, after the VRN.CFG check; without the ranking job, by the
  // information job once its progress display is up.
  std::vector<std::string> gameConfig;
};

}  // namespace kv::shell
