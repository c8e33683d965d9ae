/*
 * Splits the program's arguments into long options, which one constant table describes, and
 * arguments left for the DOS command line. Parsing, the help listing and the warnings about unread
 * options walk that same table, so they agree on names and values. ParseArguments stores values as
 * plain text; the drive mapping, the DOS file name and the player count are worked out later by
 * functions that take that text, so a malformed one is refused there and not while parsing.
 * UnreadOptionWarnings needs the filled Options and the bits of the run, so it comes after
 * parsing. Refusals leave as UsageError.
 */
#include "shell/long_options.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "shell/program.h"

namespace kv::shell {
namespace {

// What the bulletin jobs read the viewer never does, and the other way round.
constexpr unsigned kNotWithTheJobs = kRankingRun | kInfoRun | kConfigurationRun | kHelpWindowRun;

// The runs that read an option, and those in which it is refused.
struct Use {
  // One bit shared with the run is enough for the option to count as read; refusedIn is looked at
  // only when no bit is shared.
  unsigned readers;
  unsigned refusedIn;
};
// kEveryRun holds all six bits, so the reader test succeeds for any run with a bit set and the
// refusal test is never reached.
constexpr Use kAnyRun = {kEveryRun, 0};

// Leaves flag, text and list null and bulletinFile at -1, so the caller has to set one
// destination. GivenValues falls back on text when the others are unset, and going through a null
// member pointer is undefined.
constexpr LongOption Option(std::string_view name, std::string_view argument, std::string_view help,
                            Use use) {
  LongOption option;
  option.name = name;
  option.argument = argument;
  option.help = help;
  option.readers = use.readers;
  option.refusedIn = use.refusedIn;
  return option;
}

// The empty argument name is what tells ParseArguments that the option takes no value.
constexpr LongOption FlagOption(std::string_view name, std::string_view help, bool Options::*flag,
                                Use use) {
  LongOption option = Option(name, "", help, use);
  option.flag = flag;
  return option;
}

// `argument` must not be empty: ParseArguments goes by it, and would otherwise refuse a value and
// store an empty text.
constexpr LongOption TextOption(std::string_view name, std::string_view argument,
                                std::string_view help, std::string Options::*text, Use use) {
  LongOption option = Option(name, argument, help, use);
  option.text = text;
  return option;
}

// Wraps an option that another builder has finished. The mark makes Store fold the value, so
// --code-set=RA is kept as "ra"; whether such a choice exists is not tested here.
constexpr LongOption ChoiceOption(LongOption option) {
  option.choice = true;
  return option;
}

// A bulletin file's option: a Linux path, taken as given, for the job of its switch.
constexpr LongOption BulletinFileOption(std::string_view name, std::string_view help, int file) {
  // The job follows from the file's number: up to kRankCodedFile it is -R, above it -I. The
  // numbering must keep the ranking files at or below that limit and the active-games files above
  // it.
  LongOption option =
      Option(name, "FILE", help, {file <= kRankCodedFile ? kRankingRun : kInfoRun, kViewerRun});
  // Store uses this number as an index into the six bulletinFiles without a range check.
  option.bulletinFile = file;
  option.writes = true;
  return option;
}

// A further file one job writes beside its bulletins.
constexpr LongOption JobFileOption(std::string_view name, std::string_view help,
                                   std::string Options::*text, unsigned job) {
  // With one job as reader and the viewer as refuser, --html-ranking beside -I alone gives a
  // warning, but beside --view a usage error.
  LongOption option = TextOption(name, "FILE", help, text, {job, kViewerRun});
  option.writes = true;
  return option;
}

constexpr LongOption DriveOption() {
  // The value keeps its whole X=DIR form in the list; ParseDriveMapping takes it apart later.
  LongOption option =
      Option("drive", "X=DIR", "DOS drive X: is the directory DIR (repeatable)", kAnyRun);
  option.list = &Options::drives;
  return option;
}

// The order here is the order of the help listing and of the warnings, and it is alphabetical by
// name. Names must be unique, since FindOption stops at the first match.
constexpr std::array kLongOptions = {
    BulletinFileOption("ansi-info", "write the ANSI active-games bulletin to FILE", kInfoAnsiFile),
    BulletinFileOption("ansi-ranking", "write the ANSI ranking bulletin to FILE", kRankAnsiFile),
    BulletinFileOption("ascii-info", "write the ASCII active-games bulletin to FILE",
                       kInfoAsciiFile),
    BulletinFileOption("ascii-ranking", "write the ASCII ranking bulletin to FILE", kRankAsciiFile),
    FlagOption("check", "report what -R and -I would meet, writing nothing", &Options::check,
               {kRankingRun | kInfoRun, kConfigurationRun | kViewerRun}),
    ChoiceOption(TextOption("code-set", "NAME",
                            "the CODED bulletins' code set this run (see below)", &Options::codeSet,
                            {kRankingRun | kInfoRun | kViewerRun, 0})),
    BulletinFileOption("coded-info", "write the CODED active-games bulletin to FILE",
                       kInfoCodedFile),
    BulletinFileOption("coded-ranking", "write the CODED ranking bulletin to FILE", kRankCodedFile),
    TextOption("directory", "DIR", "work in DIR instead of the current directory",
               &Options::directory, kAnyRun),
    DriveOption(),
    FlagOption("help", "show this help and end", &Options::help, kAnyRun),
    JobFileOption("html-info", "with -I, also write the active-games web page to FILE",
                  &Options::htmlInfo, kInfoRun),
    JobFileOption("html-ranking", "with -R, also write the ranking web page to FILE",
                  &Options::htmlRanking, kRankingRun),
    JobFileOption("json-info", "with -I, also write the active games as JSON to FILE",
                  &Options::jsonInfo, kInfoRun),
    JobFileOption("json-ranking", "with -R, also write the ranking as JSON to FILE",
                  &Options::jsonRanking, kRankingRun),
    TextOption("league", "FILE", "with -R, also send the board's scores to the league",
               &Options::league, {kRankingRun, kViewerRun}),
    TextOption("league-bulletins", "FILE", "write the league bulletins from the hub's table",
               &Options::leagueBulletins, {kLeagueRun, kViewerRun}),
    TextOption("league-hub", "FILE", "as the league's hub: take in packets, send the table",
               &Options::leagueHub, {kLeagueRun, kViewerRun}),
    TextOption("league-keys", "FILE", "make a league key pair: FILE (secret) and FILE.pub",
               &Options::leagueKeys, {kLeagueRun, kViewerRun}),
    FlagOption("plain", "with --view, write the text without colours", &Options::plain,
               {kViewerRun, kNotWithTheJobs}),
    TextOption("top", "N", "the ranking lists only its first N players", &Options::top,
               {kRankingRun, kViewerRun}),
    FlagOption("version", "show the version and end", &Options::version, kAnyRun),
    TextOption("view", "FILE", "show the bulletin FILE as a caller's terminal shows it",
               &Options::view, {kViewerRun, 0}),
};

// Compares whole names, so a shortened one such as --vers is unknown, unlike with getopt_long. The
// pointer leads into the constant table and stays valid for the whole run.
const LongOption* FindOption(std::string_view name) {
  for (const LongOption& option : kLongOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// An argument as it may be quoted in a message: control bytes shown, so the line stays one.
std::string Quoted(std::string_view argument) {
  return "'" + Printable(argument) + "'";
}

// Expects a value that ParseArguments has already checked against the option's kind. For a flag
// the value is ignored, and none of the later branches applies because its other destinations are
// unset.
void Store(Options& options, const LongOption& option, std::string value) {
  if (option.choice) {
    for (char& c : value) {
      // Only the ASCII letters change; bytes of multi-byte UTF-8 characters lie outside this range
      // and pass through.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  if (option.flag != nullptr) options.*option.flag = true;
  // An option takes its value as a bulletin's file, one text or into a list, never two of them.
  if (option.bulletinFile >= 0) {
    // A repeated option overwrites the earlier value, here as for a text option; only a list keeps
    // them all.
    options.bulletinFiles[option.bulletinFile] = std::move(value);
  } else if (option.text != nullptr) {
    options.*option.text = std::move(value);
  } else if (option.list != nullptr) {
    (options.*option.list).push_back(std::move(value));
  }
}

// Used both to measure the column and to write the line, so the two cannot differ. For --top it
// gives "  --top=N".
std::string OptionColumn(const LongOption& option) {
  std::string text = "  --" + std::string(option.name);
  if (!option.argument.empty()) text += "=" + std::string(option.argument);
  return text;
}

}  // namespace

std::span<const LongOption> LongOptionTable() {
  return kLongOptions;
}

// Walks the arguments once, from index 1 because argv[0] is the program's name. The first error
// throws, so the caller gets either a complete result or none.
Arguments ParseArguments(int argc, const char* const* argv) {
  Arguments result;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Single-dash switches, slash switches and plain words go through untouched and in order.
    // After a lone "--" so does everything else, even "--check". On an argument shorter than two
    // characters substr just gives a shorter text.
    if (optionsEnded || argument.substr(0, 2) != "--") {
      result.dosArguments.emplace_back(argument);
      continue;
    }
    // Has to come before the lookup, where the empty name would be reported as an unknown option.
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // The first '=' divides name and value, so a value may hold more of them: --drive=C=/srv/dos/c
    // gives "drive" and "C=/srv/dos/c". For --top=5 the sign is at index 5, and 5 - 2 leaves the
    // three letters of the name.
    const std::size_t equals = argument.find('=');
    const std::string_view name =
        argument.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    const LongOption* option = FindOption(name);
    if (option == nullptr) {
      // Quotes only the part before '='; without a sign, substr up to npos takes the whole
      // argument.
      throw UsageError{"unknown option " + Quoted(argument.substr(0, equals)) +
                       "; 'kol-vane --help' lists the options"};
    }
    const std::string shownName = "'--" + std::string(option->name) + "'";
    if (option->argument.empty()) {
      // Tests for the sign and not for a value, so "--help=" is refused as well.
      if (equals != std::string_view::npos) {
        throw UsageError{"option " + shownName + " takes no value"};
      }
      Store(result.options, *option, "");
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like: in "--top --check" the text "--check"
      // becomes the value of --top. Advancing i keeps it from being parsed again. With nothing
      // left, the value stays empty and is refused below.
      value = argv[++i];
    }
    // No option has a use for an empty value; "--directory=" is a slip, not the current one.
    if (value.empty()) {
      throw UsageError{"option " + shownName + " needs a value: --" + std::string(option->name) +
                       "=" + std::string(option->argument)};
    }
    Store(result.options, *option, std::string(value));
  }
  return result;
}

// Checks only the form of the value, not whether the directory exists.
DriveMapping ParseDriveMapping(std::string_view value) {
  // The size test comes first so that neither value[0] nor value[1] is read from a shorter text;
  // the condition below relies on it through `letter`.
  const bool letter = value.size() >= 2 && ((value[0] >= 'A' && value[0] <= 'Z') ||
                                            (value[0] >= 'a' && value[0] <= 'z'));
  if (!letter || value[1] != '=' || value.size() == 2) {
    throw UsageError{"--drive=" + Printable(value) +
                     ": give a drive letter, '=' and a directory, as in --drive=C=/srv/dos/c"};
  }
  // Clearing bit 0x20 turns an ASCII letter into upper case: 'c' (0x63) becomes 'C' (0x43). This
  // holds for letters only, which the check above ensures.
  return {static_cast<char>(value[0] & ~0x20), std::string(value.substr(2))};
}

std::string OptionFileName(std::string_view value) {
  return platform::Utf8ToCp437(value, '\0');
}

// An empty text can stand for "not given" because ParseArguments refuses empty values.
std::int64_t TopCount(const Options& options) {
  if (options.top.empty()) return 0;
  // The count is capped at 2^53 after each digit, so the next count * 10 + 9 stays near 9 * 10^16
  // and cannot overflow 64 bits, however long the number.
  std::int64_t count = 0;
  bool digits = true;
  for (char c : options.top) {
    if (c < '0' || c > '9') {
      digits = false;
      break;
    }
    // A count past every file's length lists every player, as a larger one would.
    count = std::min<std::int64_t>(count * 10 + (c - '0'), std::int64_t{1} << 53);
  }
  // A sign, a blank or a decimal point fails as a non-digit, and "0" or "000" fails as less than
  // 1. Leading zeros are accepted: "007" gives 7.
  if (!digits || count < 1) {
    throw UsageError{"--top=" + Printable(options.top) +
                     ": give the number of players to list, 1 or more"};
  }
  return count;
}

namespace {

// The values an option was given with in this run: none when it was not given; one empty one
// for an option without a value.
std::vector<std::string> GivenValues(const Options& options, const LongOption& option) {
  // Reads back from the destination that Store wrote to, so a new kind of destination has to be
  // added in both.
  if (option.flag != nullptr) {
    if (!(options.*option.flag)) return {};
    return {""};
  }
  if (option.list != nullptr) return options.*option.list;
  const std::string& value =
      option.bulletinFile >= 0
          ? options.bulletinFiles[static_cast<std::size_t>(option.bulletinFile)]
          : options.*option.text;
  // Here too an empty text means that the option was not given.
  if (value.empty()) return {};
  return {value};
}

// "-R", "-R and -I", "-R, -I and --view": the runs of a set of RunKind bits.
std::string RunNames(unsigned runs) {
  // Every single RunKind bit needs an entry, or a run would be missing from the messages. The
  // names come out in this order, whatever the order on the command line.
  static constexpr std::array<std::pair<unsigned, std::string_view>, 6> kNames = {{
      {kRankingRun, "-R"},
      {kInfoRun, "-I"},
      {kConfigurationRun, "-C"},
      {kViewerRun, "--view"},
      {kHelpWindowRun, "the help window"},
      {kLeagueRun, "a league run"},
  }};
  std::vector<std::string_view> names;
  for (const auto& [bit, name] : kNames) {
    if ((runs & bit) != 0) names.push_back(name);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Only the last name gets " and " before it, so two names have no comma.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

int BitCount(unsigned bits) {
  int count = 0;
  // Each step clears the lowest set bit: 12 (binary 1100) becomes 8, then 0, which counts 2.
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

}  // namespace

// `run` needs at least one bit; with none, no option would count as read and even --help would be
// reported.
std::vector<std::string> UnreadOptionWarnings(const Options& options, unsigned run) {
  std::vector<std::string> warnings;
  for (const LongOption& option : kLongOptions) {
    // For -R with -I the run is 3, so an option read by only one of the two jobs passes.
    if ((option.readers & run) != 0) continue;
    for (const std::string& value : GivenValues(options, option)) {
      const std::string given =
          "--" + std::string(option.name) + (value.empty() ? "" : "=" + Printable(value));
      // The first refusal in table order ends the call, and warnings gathered so far are dropped.
      // --top=5 with --view gives "option '--top=5' goes with -R, not with --view".
      if ((option.refusedIn & run) != 0) {
        throw UsageError{"option '" + given + "' goes with " + RunNames(option.readers) +
                         ", not with " + RunNames(run)};
      }
      // With -R alone, --html-info=a.htm gives "--html-info=a.htm is not written: it goes with -I,
      // which this run does not run".
      warnings.push_back(given + (option.writes ? " is not written" : " is not used") +
                         ": it goes with " + RunNames(option.readers) +
                         (BitCount(option.readers) == 1 ? ", which this run does not run"
                                                        : ", none of which this run runs"));
    }
  }
  return warnings;
}

// The switch list is fixed text, while the option list is built from the table, so a new option
// needs no change here.
std::vector<std::string> UsageLines() {
  std::vector<std::string> lines = {
      "Usage: kol-vane [OPTION]... SWITCH...",
      "       kol-vane [--code-set=NAME] [--plain] --view FILE",
      "Writes the ranking and active-games bulletins of a Terra Vorn board, or runs its",
      "configuration program, in the directory that holds KOL-VANE.CFG.",
      "",
      "Switches (with - or /, in either case, anywhere on the line):",
      "  -C                  run the configuration program (a terminal of 80 x 24)",
      "  -R                  write the ranking bulletins",
      "  -I                  write the active-games bulletins",
      "  -AFILE              write the ASCII ranking bulletin to FILE",
      "  -NFILE              write the ANSI ranking bulletin to FILE",
      "  -KFILE              write the CODED ranking bulletin to FILE",
      "  -SFILE              write the ASCII active-games bulletin to FILE",
      "  -ZFILE              write the ANSI active-games bulletin to FILE",
      "  -LFILE              write the CODED active-games bulletin to FILE",
      "  -23                 the game is version 2.3x instead of 2.4x",
      "  -?                  show the switches on the console",
      "",
      "Options:",
  };
  // The help texts start in one column, as wide as the options' up to "--coded-ranking=FILE";
  // a longer option's text follows it after two blanks.
  constexpr std::size_t kWidest = 24;
  std::size_t width = 22;
  for (const LongOption& option : kLongOptions) {
    // "  --coded-ranking=FILE" is 22 characters, and with two blanks it reaches the limit of 24. "
    // --league-bulletins=FILE" would need 27 and is held to 24, so it does not push the other
    // texts to the right.
    width = std::min(kWidest, std::max(width, OptionColumn(option).size() + 2));
  }
  for (const LongOption& option : kLongOptions) {
    std::string line = OptionColumn(option);
    // Only pads and never cuts, because the new size is at least the line's own plus two blanks.
    line.resize(std::max(width, line.size() + 2), ' ');
    lines.push_back(line + std::string(option.help));
  }
  // The lone "--" has no table entry, so its line is padded to the same column by hand.
  std::string end = "  --";
  end.resize(width, ' ');
  lines.push_back(end + "end of the options: what follows is for the switches");
  lines.insert(lines.end(), {
                                "",
                                "Code sets: wildcat, ra, maximus, pcboard (the four of line 6 of",
                                "KOL-VANE.CFG), synchronet (Ctrl-A codes), pipe (|00 to |23).",
                                "",
                                "Drive C: is $HOME/.dosemu/drive_c when that directory exists,",
                                "unless --drive maps it elsewhere.",
                                "",
                                "Full documentation: man kol-vane",
                            });
  return lines;
}

// Dropping the first character of ProgramVersion makes the first line "kol-vane 2.20".
std::vector<std::string> VersionLines() {
  // ProgramVersion is "V2.20".
  return {"kol-vane " + std::string(ProgramVersion.substr(1)),
          "MIT licence, copyright Kol-Vane contributors: free to use, change and share; no "
          "warranty."};
}

}  // namespace kv::shell
