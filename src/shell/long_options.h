// The long options (GNU style) of the Linux front. They are taken out of the arguments before
// the DOS command tail is built, so no option can ever act as a DOS switch: "--no-ansi" must
// not become "-N" with the file name "O-ANSI".
//
// Adding an option is one field in Options and one entry in LongOptionTable(); --help lists
// the table. A job reads the value from its Installation (shell/program.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::shell {

// What the long options of one run asked for. Values are host text (UTF-8), as given.
struct Options {
  bool help = false;                // --help
  bool version = false;             // --version
  std::string directory;            // --directory=DIR; empty: the current directory
  std::vector<std::string> drives;  // --drive=X=DIR, each one as given, in order
  // --ascii-ranking=FILE ... --coded-info=FILE: a bulletin file as a Linux path, as the DOS
  // switches A, N, K, S, Z, L name it, by CommandLineFile (shell/program.h)
  std::array<std::string, 6> bulletinFiles;
  bool check = false;           // --check: read what the jobs would read, write nothing
  std::string htmlRanking;      // --html-ranking=FILE: the ranking job's web page too
  std::string htmlInfo;         // --html-info=FILE: the information job's web page too
  std::string jsonRanking;      // --json-ranking=FILE: the ranking job's JSON document too
  std::string jsonInfo;         // --json-info=FILE: the information job's JSON document too
  std::string top;              // --top=N: the ranking lists its first N players only
  std::string codeSet;          // --code-set=NAME: the CODED flavour's code set this run
  std::string view;             // --view=FILE: show a bulletin, nothing else
  bool plain = false;           // --plain: the viewer writes the text without colours
  std::string leagueKeys;       // --league-keys=FILE: make a league key pair, nothing else
  std::string league;           // --league=LEAGUE.CFG: with -R, the board's score packet too
  std::string leagueHub;        // --league-hub=LEAGUE.CFG: the hub's run
  std::string leagueBulletins;  // --league-bulletins=LEAGUE.CFG: a member's league bulletins
};

// What a run is, for the options it reads: each of the run's jobs, or the viewer, or the help
// window when no switch asks for a job. A --check run is the jobs it checks.
enum RunKind : unsigned {
  kRankingRun = 1,        // -R
  kInfoRun = 2,           // -I
  kConfigurationRun = 4,  // -C
  kViewerRun = 8,         // --view
  kHelpWindowRun = 16,    // none of -C, -R, -I
  kLeagueRun = 32,        // --league-keys, --league-hub or --league-bulletins, each a run alone
  kEveryRun = 63,
};

// One long option. Exactly one of flag, text and list says where its value lands.
struct LongOption {
  std::string_view name;      // without the leading "--"
  std::string_view argument;  // the value's name in --help ("DIR"); empty: the option takes none
  std::string_view help;      // its line in --help
  bool Options::*flag = nullptr;                      // no value: set to true
  std::string Options::*text = nullptr;               // one value; a later one replaces it
  std::vector<std::string> Options::*list = nullptr;  // repeatable: every value, in order
  int bulletinFile = -1;  // one of Options::bulletinFiles, by CommandLineFile
  bool choice = false;    // the value names one of a few choices: taken in lower case
  // The runs whose jobs read the option (RunKind bits). Given to a run none of whose jobs read
  // it, it is a warning, or a usage error where `refusedIn` holds the run: the viewer and the
  // bulletin jobs never share a run, and --check checks only what the bulletin jobs read.
  unsigned readers = kEveryRun;
  unsigned refusedIn = 0;
  bool writes = false;  // the value names a file the run writes ("is not written")
};

std::span<const LongOption> LongOptionTable();

// An argument the front refuses. `message` is the whole line after "kol-vane: "; the program
// ends with status 64.
struct UsageError {
  std::string message;
};

struct Arguments {
  Options options;
  std::vector<std::string> dosArguments;  // every other argument, in order, as given
};

// Splits argv[1..]. An argument that starts with "--" is a long option: "--name", or
// "--name=value" / "--name value" for one that takes a value. "--" alone ends the long options
// and is dropped; everything after it is for the DOS command line. Throws UsageError for an
// unknown option, a value missing or given to an option that takes none.
Arguments ParseArguments(int argc, const char* const* argv);

// A --drive value: the letter (upper case) and the host directory.
struct DriveMapping {
  char letter = 0;
  std::string directory;
};
// Throws UsageError unless `value` is a letter, "=" and a directory ("C=/srv/dosemu/c").
DriveMapping ParseDriveMapping(std::string_view value);

// A file name given in a long option (UTF-8) as a DOS name in code page 437, as every file name
// of the program is held. A character the code page cannot hold becomes a NUL, which names no
// file: nothing is read or written in the place of another file.
std::string OptionFileName(std::string_view value);

// The number of --top (at least 1), or 0 without the option: every player is listed. Throws
// UsageError for anything but a whole number of 1 or more.
std::int64_t TopCount(const Options& options);

// The options given that no job of the run reads, each as a warning (UTF-8, without
// "kol-vane: warning: "), in the order of LongOptionTable(). `run` holds RunKind bits: the
// run's jobs, kViewerRun or kHelpWindowRun. Throws UsageError for an option that `refusedIn`
// holds for the run.
std::vector<std::string> UnreadOptionWarnings(const Options& options, unsigned run);

// The lines of --help and --version (host text, no line ends).
std::vector<std::string> UsageLines();
std::vector<std::string> VersionLines();

}  // namespace kv::shell
