// The long options, parted from the DOS switches.
#include "shell/long_options.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/program.h"

namespace kv::shell {
namespace {

// Feeds argument lists to the parser and compares both halves of its answer: the arguments left
// for the DOS command line and the values taken by the long options. Parse adds the program name
// and calls ParseArguments; RefusalOf goes through Parse and turns a thrown UsageError into its
// text, so that accepted and refused lines can both be compared as plain values. Parsed options
// also go on to UnreadOptionWarnings, which sets them against the jobs of a run. The option table
// itself is checked against the usage text and for masks that contradict each other.
Arguments Parse(std::vector<std::string> arguments) {
  // Goes in before any pointer is taken: the insertion moves the strings, and earlier results of
  // c_str() would no longer hold.
  arguments.insert(arguments.begin(), "kol-vane");
  std::vector<const char*> argv;
  // The pointers lead into the strings of `arguments`, which live until Parse returns. A loop over
  // copies would leave each pointer dangling after its turn. No null closes argv here; the count
  // alone marks its end.
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  return ParseArguments(static_cast<int>(argv.size()), argv.data());
}

// Gives the text of the refusal, or "(accepted)" when nothing was thrown, so a line that is
// wrongly taken fails the comparison with a readable value. Only UsageError is caught; another
// exception goes on to the test framework and fails the test.
std::string RefusalOf(std::vector<std::string> arguments) {
  try {
    Parse(std::move(arguments));
  } catch (const UsageError& error) {
    return error.message;
  }
  return "(accepted)";
}

TEST(Options, LongOptionsArePartedFromTheDosArguments) {
  struct Case {
    std::vector<std::string> arguments;
    // What must be left, in the order given: {"-R", "--version", "/I"} leaves {"-R", "/I"}.
    std::vector<std::string> dos;
    std::string directory;
    std::vector<std::string> drives;
    bool help;
    bool version;
  } cases[] = {
      {{"-R", "-I"}, {"-R", "-I"}, "", {}, false, false},
      {{"--help"}, {}, "", {}, true, false},
      {{"-R", "--version", "/I"}, {"-R", "/I"}, "", {}, false, true},
      {{"--directory=/bbs", "-R"}, {"-R"}, "/bbs", {}, false, false},
      {{"--directory", "/bbs", "-R"}, {"-R"}, "/bbs", {}, false, false},
      {{"--directory=/a", "--directory=/b"}, {}, "/b", {}, false, false},
      {{"--drive=C=/dos/c", "-R", "--drive", "d=/dos/d"},
       {"-R"},
       "",
       {"C=/dos/c", "d=/dos/d"},
       false,
       false},
      // A value may hold "=" and start with "--" when it is the next argument.
      {{"--directory=a=b"}, {}, "a=b", {}, false, false},
      {{"--directory", "--help"}, {}, "--help", {}, false, false},
      // "--" ends the options and is dropped; after it everything is for the DOS command line.
      {{"--", "--help", "-R"}, {"--help", "-R"}, "", {}, false, false},
      {{"-R", "--", "--", "-I"}, {"-R", "--", "-I"}, "", {}, false, false},
      // One dash is a DOS switch, even a long one.
      {{"-help", "-"}, {"-help", "-"}, "", {}, false, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    const Arguments parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.dosArguments, c.dos) << shown;
    EXPECT_EQ(parsed.options.directory, c.directory) << shown;
    EXPECT_EQ(parsed.options.drives, c.drives) << shown;
    EXPECT_EQ(parsed.options.help, c.help) << shown;
    EXPECT_EQ(parsed.options.version, c.version) << shown;
  }
}

TEST(Options, BulletinFilesAreLinuxPathsAndChoicesIgnoreCase) {
  // Both ways of giving a value are mixed: "--coded-info" takes the next argument, the others have
  // theirs after "=". The backslash in the second path must come through unchanged.
  const Arguments parsed = Parse({"--ascii-ranking=/srv/Rank.txt", "--coded-info", "a\\B.bbs",
                                  "--code-set=PIPE", "--html-info=Page.HTML", "-R"});
  EXPECT_EQ(parsed.options.bulletinFiles[kRankAsciiFile], "/srv/Rank.txt");
  EXPECT_EQ(parsed.options.bulletinFiles[kInfoCodedFile], "a\\B.bbs");
  EXPECT_EQ(parsed.options.bulletinFiles[kRankAnsiFile], "");
  // A choice in any case; a file name exactly as given.
  EXPECT_EQ(parsed.options.codeSet, "pipe");
  EXPECT_EQ(parsed.options.htmlInfo, "Page.HTML");
  EXPECT_EQ(parsed.dosArguments, std::vector<std::string>{"-R"});
  EXPECT_TRUE(Parse({"--check"}).options.check);
  // An empty value after "=" counts as no value, and the message ends with the form to type.
  EXPECT_EQ(RefusalOf({"--ansi-info="}), "option '--ansi-info' needs a value: --ansi-info=FILE");
}

TEST(Options, RefusalsNameTheOption) {
  struct Case {
    std::vector<std::string> arguments;
    // Compared whole, so the wording is fixed here too. A control character is shown in caret
    // form: the byte \x1B becomes "^[", and with the "[2J" after it the name reads '--bad^[[2J'.
    std::string message;
  } cases[] = {
      {{"-R", "--no-ansi"}, "unknown option '--no-ansi'; 'kol-vane --help' lists the options"},
      {{"--html=x.htm"}, "unknown option '--html'; 'kol-vane --help' lists the options"},
      // No abbreviations: --dir might later be the start of more than one option.
      {{"--dir=x"}, "unknown option '--dir'; 'kol-vane --help' lists the options"},
      {{"--HELP"}, "unknown option '--HELP'; 'kol-vane --help' lists the options"},
      {{"--bad\x1B[2J"}, "unknown option '--bad^[[2J'; 'kol-vane --help' lists the options"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"--version="}, "option '--version' takes no value"},
      {{"--directory"}, "option '--directory' needs a value: --directory=DIR"},
      {{"--directory="}, "option '--directory' needs a value: --directory=DIR"},
      {{"--drive", ""}, "option '--drive' needs a value: --drive=X=DIR"},
      // An unknown option is refused even after --help: nothing runs on a mistyped line.
      {{"--help", "--bogus"}, "unknown option '--bogus'; 'kol-vane --help' lists the options"},
  };
  for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.arguments), c.message) << c.arguments[0];
}

TEST(Options, DriveMappings) {
  EXPECT_EQ(ParseDriveMapping("C=/srv/dos/c").letter, 'C');
  EXPECT_EQ(ParseDriveMapping("C=/srv/dos/c").directory, "/srv/dos/c");
  // The first "=" splits the mapping and the letter comes back in upper case, so this gives 'D'
  // and "rel=ative".
  EXPECT_EQ(ParseDriveMapping("d=rel=ative").letter, 'D');
  EXPECT_EQ(ParseDriveMapping("d=rel=ative").directory, "rel=ative");
  // "C" and "C:/x" have no "=", "C=" has no directory, "=/x" has no letter, "CC" is too long, "1"
  // is a digit, and the one in hex has two bytes outside ASCII before its "=".
  for (const char* refused : {"C", "C=", "CC=/x", "1=/x", "=/x", "\xC3\x84=/x", "C:/x"}) {
    try {
      ParseDriveMapping(refused);
      // Reached only when nothing was thrown. It records a failure without leaving the loop, so
      // the remaining values are still tried.
      ADD_FAILURE() << refused << " accepted";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.message.rfind("--drive=", 0), 0u) << error.message;
      EXPECT_NE(error.message.find("as in --drive=C="), std::string::npos) << error.message;
    }
  }
}

TEST(Options, UsageListsEveryOptionAndEverySwitch) {
  const std::vector<std::string> lines = UsageLines();
  // True when some line begins with `start`: rfind with position 0 can match at the very beginning
  // only.
  auto listed = [&](const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  };
  for (const LongOption& option : LongOptionTable()) {
    std::string start = "  --" + std::string(option.name);
    if (!option.argument.empty()) start += "=" + std::string(option.argument);
    // The blank closes the name, so a longer option with the same beginning can't stand in for it.
    // An option without an argument is sought as "  --help ".
    EXPECT_TRUE(listed(start + " ")) << start;
  }
  for (const char* dosSwitch : {"-C ", "-R ", "-I ", "-AFILE ", "-NFILE ", "-KFILE ", "-SFILE ",
                                "-ZFILE ", "-LFILE ", "-23 ", "-? "}) {
    EXPECT_TRUE(listed(std::string("  ") + dosSwitch)) << dosSwitch;
  }
  EXPECT_EQ(lines.front().rfind("Usage: kol-vane ", 0), 0u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

// One table says which run reads which option: given to a run that does not read it, an option
// is a warning, or a usage error where it can only be a slip.
TEST(Options, AnOptionNoJobOfTheRunReadsIsOneWarningOrARefusal) {
  struct Case {
    std::vector<std::string> arguments;
    // The jobs of the run as bits, joined as in kRankingRun | kInfoRun.
    unsigned run;
    std::vector<std::string> warnings;
    std::string refusal;  // empty: none
  };
  const std::string notRanking = ": it goes with -R, which this run does not run";
  const Case cases[] = {
      {{"--top=3"}, kInfoRun, {"--top=3 is not used" + notRanking}, ""},
      {{"--top=3"}, kRankingRun | kInfoRun, {}, ""},
      {{"--json-ranking=X", "--html-info=P"},
       kInfoRun,
       {"--json-ranking=X is not written" + notRanking},
       ""},
      {{"--ascii-info=a", "--coded-ranking=b"},
       kHelpWindowRun,
       {"--ascii-info=a is not written: it goes with -I, which this run does not run",
        "--coded-ranking=b is not written" + notRanking},
       ""},
      {{"--code-set=ra"},
       kConfigurationRun,
       {"--code-set=ra is not used: it goes with -R, -I and --view, none of which this run runs"},
       ""},
      {{"--code-set=ra", "--plain", "--directory=d", "--drive=C=/c"}, kViewerRun, {}, ""},
      {{"--top=3"}, kViewerRun, {}, "option '--top=3' goes with -R, not with --view"},
      {{"--json-ranking=X"},
       kViewerRun,
       {},
       "option '--json-ranking=X' goes with -R, not with --view"},
      {{"--ansi-info=X"}, kViewerRun, {}, "option '--ansi-info=X' goes with -I, not with --view"},
      {{"--plain"}, kRankingRun, {}, "option '--plain' goes with --view, not with -R"},
      {{"--plain"},
       kHelpWindowRun,
       {},
       "option '--plain' goes with --view, not with the help window"},
      {{"--check"}, kConfigurationRun, {}, "option '--check' goes with -R and -I, not with -C"},
  };
  for (const Case& c : cases) {
    const std::string shown = c.arguments.front() + " in run " + std::to_string(c.run);
    // Stands outside the try block: these lines must all parse, and an expected refusal can come
    // from UnreadOptionWarnings alone.
    const Options options = Parse(c.arguments).options;
    try {
      // If a refusal is expected and none is thrown, the check of c.refusal below fails. If one is
      // thrown unasked, its text is compared with the empty refusal and fails there.
      EXPECT_EQ(UnreadOptionWarnings(options, c.run), c.warnings) << shown;
      EXPECT_EQ(c.refusal, "") << shown;
    } catch (const UsageError& error) {
      EXPECT_EQ(error.message, c.refusal) << shown;
    }
  }
  // Every option is read by some run, and never refused in a run that reads it.
  for (const LongOption& option : LongOptionTable()) {
    EXPECT_NE(option.readers, 0u) << option.name;
    // Both are bit masks over the runs; a shared bit would have the same run both read and refuse
    // the option.
    EXPECT_EQ(option.readers & option.refusedIn, 0u) << option.name;
  }
}

}  // namespace
}  // namespace kv::shell
