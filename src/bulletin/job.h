// The job both generators run: the settings of KOL-VANE.CFG, the bulletin file names of the
// command line, the flavours' order and the colours, built once by the entry for the run.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/flavour.h"
#include "bulletin/winners_file.h"
#include "colour/bbs_codes.h"
#include "colour/colour_loading.h"
#include "platform/files.h"
#include "shell/config_file.h"
#include "shell/program.h"

namespace kv::bulletin {

// One flavour of a job's bulletin: on or off and its file.
struct FlavourFile {
  Flavour flavour;
  bool on = false;
  std::string fileName;
  std::string source;     // where the name comes from: "-A", "KOL-VANE.CFG line 7"
  std::string pageTitle;  // the web page's title (UTF-8)

  // On, and the name names a file (a name of blanks does not).
  bool Writes() const;
};

// A job's JSON document (a long option's file): written when its job runs, after its bulletins.
struct DocumentFile {
  std::string fileName;  // empty: not asked for
  std::string source;    // "--json-ranking"

  bool Writes() const { return !fileName.empty(); }
};

// Whether any of the flavours writes: a job none of whose flavours does writes nothing, and
// says so.
bool AnyWrites(std::initializer_list<const FlavourFile*> files);

// The order in which a job makes (and commits) its flavours' files, and the order in which every
// line goes to them.
struct FlavourOrder {
  std::array<Flavour, 4> made;
  std::array<Flavour, 4> written;
};

// How a job's files replace the old ones.
enum class CommitPolicy {
  // Each file when it is complete and every earlier one succeeded: a failure leaves the
  // flavours before it in place (the ranking).
  kEachWhenComplete,
  // None before all are complete (the information job).
  kAllWhenAllComplete,
};

struct Job {
  std::string sysopName;      // KOL-VANE.CFG line 2, as read
  std::string gameDirectory;  // line 4, as read
  FlavourFile ascii{Flavour::Ascii, false, {}, {}, {}};
  FlavourFile ansi{Flavour::Ansi, false, {}, {}, {}};
  FlavourFile coded{Flavour::Coded, false, {}, {}, {}};
  FlavourFile html{Flavour::Html, false, {}, {}, {}};  // the web page, from the long option
  DocumentFile json;                                   // the JSON document, from the long option
  int codeSet = 0;                                     // line 6 through CodeSetNumber
  // The code set the CODED flavour is written in: --code-set's, otherwise line 6's (null: no
  // codes).
  const colour::CodeSet* codedSet = nullptr;
  FlavourOrder order{};
  CommitPolicy commit = CommitPolicy::kEachWhenComplete;
  colour::Bulletin bulletin = colour::Bulletin::kRanking;  // whose colour pairs it writes
  // Encoded by ReadJobColours at the job's own step, not when the job is built.
  colour::EncodedColours colours;
  // WINNERS.VRN as the run's one look found it, the same for both jobs of a run.
  std::shared_ptr<const WinnersLook> winners;

  const FlavourFile& File(Flavour flavour) const;
};

// Where a job's three file names come from: its settings lines and its command-line switches;
// its web page's from a long option, with what the page's title says after the board's name.
struct JobFiles {
  shell::SettingsEntry ascii, ansi, coded;
  shell::CommandLineFile asciiSwitch, ansiSwitch, codedSwitch;
  std::string shell::Options::*page;
  std::string_view pageOption;   // "--html-ranking"
  std::string_view pageSubject;  // "Terra Vorn Ranking"
  std::string shell::Options::*document;
  std::string_view documentOption;  // "--json-ranking"
  FlavourOrder order;
  CommitPolicy commit;
  colour::Bulletin bulletin;
};
inline constexpr JobFiles kRankingFiles = {
    shell::kRankAsciiName,
    shell::kRankAnsiName,
    shell::kRankCodedName,
    shell::kRankAsciiFile,
    shell::kRankAnsiFile,
    shell::kRankCodedFile,
    &shell::Options::htmlRanking,
    "--html-ranking",
    "Terra Vorn Ranking",
    &shell::Options::jsonRanking,
    "--json-ranking",
    FlavourOrder{{Flavour::Ansi, Flavour::Coded, Flavour::Ascii, Flavour::Html},
                 {Flavour::Ansi, Flavour::Coded, Flavour::Ascii, Flavour::Html}},
    CommitPolicy::kEachWhenComplete,
    colour::Bulletin::kRanking};
inline constexpr JobFiles kInfoFiles = {
    shell::kInfoAsciiName,
    shell::kInfoAnsiName,
    shell::kInfoCodedName,
    shell::kInfoAsciiFile,
    shell::kInfoAnsiFile,
    shell::kInfoCodedFile,
    &shell::Options::htmlInfo,
    "--html-info",
    "Terra Vorn Active Games",
    &shell::Options::jsonInfo,
    "--json-info",
    FlavourOrder{{Flavour::Ascii, Flavour::Ansi, Flavour::Coded, Flavour::Html},
                 {Flavour::Ansi, Flavour::Ascii, Flavour::Coded, Flavour::Html}},
    CommitPolicy::kAllWhenAllComplete,
    colour::Bulletin::kInfo};

// A job's settings from settings lines 2 to 12 as read (the flavours of line 5, characters
// ASCII, ANSI, CODED) and the command line's file names, each of which switches its flavour on
// and replaces its name; its web page from the long option, and its CODED flavour's code set
// from --code-set or line 6.
// The colours are not read here: see ReadJobColours.
Job MakeJob(const shell::Settings& settings, const JobFiles& files,
            const shell::Installation& installation);

// KOL-VANE.CFG lines 13 to 62 from the run's copy of the file, encoded in the job's code set for
// its bulletin. A job calls it once its progress display is up, before it reads the game files:
// a short KOL-VANE.CFG is reported there. Returns a warning for each value of the job's own
// pairs that is no number at all (it counts as 0, black), in --check's words, for the job to
// say once its display is down.
std::vector<std::string> ReadJobColours(Job& job, const platform::Drives& drives, bool sharedOpen);

}  // namespace kv::bulletin
