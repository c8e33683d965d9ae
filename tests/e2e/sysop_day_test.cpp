// A sysop's day on Linux through the real binary: Linux paths for the bulletins, the words the
// DOS line surprises with or passes over, files edited on this host, --check, and the warnings
// of a run that will not do all it was asked. Every case lists the board before and after.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/process.h"

namespace kv::testing {
namespace {

using Names = std::vector<std::string>;

// RunAt gives this fixed clock to each run, so two runs whose bulletins are compared byte for byte
// cannot differ by the time at which they were made.
constexpr const char* kTime = "2026-12-20 03:04:05";
// The top level of an untouched sample board. Entries() does not look inside directories, so a
// change within GAME never shows in a comparison with this list; such a file has to be read by its
// own path.
const Names kSample = {"GAME", "KOL-VANE.CFG"};
const Names kRankings = {"RANKING.ANS", "RANKING.BBS", "RANKING.TXT"};
const Names kInfos = {"INFO.ANS", "INFO.BBS", "INFO.TXT"};
// The game files as they are spelled in the sample's GAME directory. ConvertToLf opens them by
// these names, so on a file system that tells case apart the mixed case must be kept. With
// KOL-VANE.CFG they make up the 8 files that a full --check counts.
const Names kGameFiles = {"VRN.CFG",   "VRN01.DAT",   "VRN05.DAT", "VRN06.DAT",
                          "Vrn04.Dat", "WINNERS.VRN", "vrn02.dat"};

// Joins two lists into one in the order Entries() reports, as the comparisons go element by
// element. The order is by byte: "-BULL.ANS" comes before "GAME", and "www" after "KOL-VANE.CFG".
// `names` is a copy, so constants such as kSample stay as they are. A name given in both lists
// would appear twice.
Names With(Names names, const Names& more) {
  names.insert(names.end(), more.begin(), more.end());
  std::sort(names.begin(), names.end());
  return names;
}

RunResult RunAt(const ScratchDir& dir, const std::vector<std::string>& arguments) {
  RunOptions options;
  options.fakeTime = kTime;
  return RunKolVane(dir.Path(), arguments, options);
}

// "@" in a text stands for the scratch directory's path.
std::string At(std::string text, const ScratchDir& dir) {
  // Each pass looks for "@" from the start of the text again, so several marks in one message are
  // all replaced. This needs a scratch path without an "@" of its own: the search would find the
  // inserted one again and the loop would not end.
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
    text.replace(at, 1, dir.Path());
  }
  return text;
}

// One run on a fresh sample board: `setup` changes the board, `arguments` are given to the
// program, and the remaining fields are what must be seen afterwards.
struct DayCase {
  std::string what;
  // May be left as {}: the test calls it only when it holds a function, and the board is then the
  // plain sample.
  std::function<void(const ScratchDir&)> setup;
  std::vector<std::string> arguments;  // "@" stands for the scratch directory
  int status;
  // Compared as a whole, so "" demands that the run says nothing on standard error, and a case
  // with two warnings fixes their order too.
  std::string err;       // exactly, "@" the scratch directory
  // Must be in byte order, which With sees to. Only names are compared here, not what the files
  // hold.
  Names after;           // the board's entries afterwards
  // The default lets a case leave the field out; standard output is then not looked at.
  std::string out = "";  // found in standard output, when not empty
};

// The table shows two outcomes that must stay apart. A warning goes with status 0 and the jobs
// still write their bulletins, while each case of status 64 leaves the board exactly at kSample. A
// case added for a refused command line should therefore expect kSample, or it would not notice a
// file written before the refusal.
std::vector<DayCase> DayCases() {
  // The common end of the messages for a line that names no job. It begins with a blank because
  // the texts put before it end in "is no switch," or "are no switches,".
  const std::string noJob =
      " so no job ran; the switches are -C, -R and -I (kol-vane -? lists them all)\n";
  return {
      // ---- Linux paths for the bulletins ----
      {"each long option names its file exactly, and switches its flavour on",
       [](const ScratchDir& dir) {
         // The options of this case name files below www, so the directory is made first. It is
         // also the only new entry expected at the top level, which shows that no bulletin went to
         // its name in the settings as well.
         std::filesystem::create_directory(dir.File("www"));
         // Differs from the --html-ranking path only in case, so a lookup that ignores case would
         // take it for the same file.
         WriteBytes(dir.File("www/RANKING.HTML"), "yesterday");
         SetLine(dir.File("KOL-VANE.CFG"), 5, "000");
       },
       {"-R", "-I", "--ascii-ranking=www/Rank.txt", "--ansi-ranking=@/www/rank.ans",
        "--coded-ranking=www/a\\b.bbs", "--ascii-info=www/info.txt", "--ansi-info=www/Info.ANS",
        "--coded-info=www/info.bbs", "--html-ranking=www/ranking.html"},
       0,
       "",
       With(kSample, {"www"})},
      {"the same file twice, by its switch and its long option",
       {},
       {"-R", "-ARANK.TXT", "--ascii-ranking=rank.txt"},
       64,
       "kol-vane: -A and --ascii-ranking both name one bulletin file; give one of them\n",
       kSample},
      {"a long option of a job that is not run",
       {},
       {"-R", "--ascii-info=info.txt", "--html-info=@/page.html"},
       0,
       "kol-vane: warning: --ascii-info=info.txt is not written: it goes with -I, which this run "
       "does not run\n"
       "kol-vane: warning: --html-info=@/page.html is not written: it goes with -I, which this "
       "run does not run\n",
       With(kSample, kRankings)},
      {"an option no job of the run reads: the same warning for each",
       {},
       {"-I", "--top=3", "--json-ranking=rank.json", "--code-set=pipe"},
       0,
       "kol-vane: warning: --json-ranking=rank.json is not written: it goes with -R, which this "
       "run does not run\n"
       "kol-vane: warning: --top=3 is not used: it goes with -R, which this run does not run\n",
       With(kSample, kInfos)},
      {"the configuration program reads no code set of the command line",
       {},
       {"-C", "--code-set=pipe"},
       64,
       "kol-vane: warning: --code-set=pipe is not used: it goes with -R, -I and --view, none of "
       "which this run runs\n"
       "kol-vane: the configuration program (-C) needs an interactive terminal of at least 80 x "
#ifdef _WIN32
       "25 on standard input and output\n",  // the Windows console keeps its 80 x 25 for -C
#else
       "24 on standard input and output\n",
#endif
       kSample},
      {"a check reads what its jobs read",
       {},
       {"--check", "--top=3", "--json-info=info.json"},
       0,
       "",
       kSample,
       "no problem found"},
      {"--html-ranking with only the configuration program's switch missing: the help",
       {},
       {"--html-ranking=page.html"},
       0,
       "kol-vane: warning: --html-ranking=page.html is not written: it goes with -R, which this "
       "run does not run\n",
       kSample},
      // ---- what the DOS line reads out of a Linux path ----
      {"a Linux path in a DOS file switch's word: refused, nothing written",
       {},
       {"-R", "-I", "-A/srv/bbs/kolvane/rank.txt"},
       64,
       "kol-vane: -A/srv/bbs/kolvane/rank.txt: -A takes a DOS name, and the DOS line reads this "
       "Linux path as switches of its own; for a Linux path use "
       "--ascii-ranking=/srv/bbs/kolvane/rank.txt\n",
       kSample},
      {"the same with a slash for the switch",
       {},
       {"-R", "/n/srv/bbs/Rank.ans"},
       64,
       "kol-vane: /n/srv/bbs/Rank.ans: -N takes a DOS name, and the DOS line reads this Linux "
       "path as switches of its own; for a Linux path use --ansi-ranking=/srv/bbs/Rank.ans\n",
       kSample},
      {"a Linux path after a blank: refused, naming that switch's option and the path as typed",
       {},
       {"-R", "-N", "/srv/bbs/display/rank.ans"},
       64,
       "kol-vane: -N /srv/bbs/display/rank.ans: the blank ends -N's file name, and the DOS line "
       "reads this Linux path as switches of its own; for a Linux path use "
       "--ansi-ranking=/srv/bbs/display/rank.ans\n",
       kSample},
      {"a Linux path on its own: the switches it is read as, and where a Linux path goes",
       {},
       {"-R", "/srv/bbs/Rank.ans"},
       0,
       "kol-vane: warning: /srv/bbs/Rank.ans is read as the switches -S (file RV-BBS-RANK.ANS), "
       "-R; a Linux path goes with the long option of its bulletin ('kol-vane --help' lists "
       "them)\n",
       With(kSample, kRankings)},
      {"switches run together with slashes stay switches",
       {},
       {"/R/I", "-N", "/r/i"},
       0,
       "",
       With(kSample,
            {"INFO.ANS", "INFO.BBS", "INFO.TXT", "RANKING.ANS", "RANKING.BBS", "RANKING.TXT"})},
      {"a file switch and a name on a drive, slashed, as DOS reads it",
       {},
       {"-R", "--drive=D=@", "/Nd:/bull.ans"},
       0,
       "kol-vane: warning: /Nd:/bull.ans is read as the switches -N (file D:-BULL.ANS); for a "
       "Linux path use --ansi-ranking=d:/bull.ans\n",
       With(kSample, {"-BULL.ANS", "RANKING.BBS", "RANKING.TXT"})},
      {"more after a switch than any switch takes",
       {},
       {"-Rx", "/-I", "-R23"},
       0,
       "kol-vane: warning: -Rx: 'x' is no switch: passed over\n"
       "kol-vane: warning: -R23: '23' is no switch: passed over\n",
       With(kSample,
            {"INFO.ANS", "INFO.BBS", "INFO.TXT", "RANKING.ANS", "RANKING.BBS", "RANKING.TXT"})},
      {"a DOS path with backslashes is no surprise",
       {},
       {"-R", "-AGAME\\..\\R.TXT"},
       0,
       "",
       With(kSample, {"R.TXT", "RANKING.ANS", "RANKING.BBS"})},
      // ---- words no switch takes ----
      {"an unknown switch alone", {}, {"-X"}, 64, "kol-vane: '-X' is no switch," + noJob, kSample},
      {"the dashes forgotten",
       {},
       {"R", "I"},
       64,
       "kol-vane: 'R', 'I' are no switches," + noJob,
       kSample},
      {"a word beside the jobs",
       {},
       {"-R", "-I", "-V"},
       0,
       "kol-vane: warning: '-V' is no switch: passed over\n",
       With(kSample, With(kRankings, kInfos))},
      {"a file name after a blank: the DOS line takes no name, and says so",
       {},
       {"-R", "-A", "rank.txt"},
       0,
       "kol-vane: warning: -A rank.txt: -A names no file, as the blank ends its name; write "
       "-Arank.txt (no blank after -A)\n",
       With(kSample, kRankings)},
      {"the same without a job: the help window, and the word named",
       {},
       {"/a", "rank.txt"},
       64,
       "kol-vane: warning: /a rank.txt: -A names no file, as the blank ends its name; write "
       "-Arank.txt (no blank after -A)\n"
       "kol-vane: 'rank.txt' is no switch," +
           noJob,
       kSample,
       "PLEASE CONSULT THE DOCUMENTATION"},
      {"nothing at all", {}, {}, 0, "", kSample, "PLEASE CONSULT THE DOCUMENTATION"},
      {"the console help with a word beside it",
       {},
       {"-?", "-X"},
       0,
       "",
       kSample,
       "/? - Help text"},
      {"the console help by slash", {}, {"/?"}, 0, "", kSample, "/? - Help text"},
      {"-h, the Linux habit, is the console help too, before any job",
       {},
       {"-R", "-h"},
       0,
       "",
       kSample,
       "/? - Help text"},
      {"and /H", {}, {"/H"}, 0, "", kSample, "/? - Help text"},
      // ---- choices ignore case ----
      {"--code-set in capitals", {}, {"-R", "--code-set=PIPE"}, 0, "", With(kSample, kRankings)},
      // ---- warnings of what will not happen ----
      {"line 6 outside 0 to 4",
       [](const ScratchDir& dir) { SetLine(dir.File("KOL-VANE.CFG"), 6, "7"); },
       {"-R"},
       0,
       "kol-vane: warning: @/KOL-VANE.CFG line 6: \"7\" is none of the code sets 1 to 4: the "
       "CODED bulletins are written without colour codes\n",
       With(kSample, kRankings)},
      {"line 6 outside 0 to 4 with no CODED flavour written",
       [](const ScratchDir& dir) {
         SetLine(dir.File("KOL-VANE.CFG"), 6, "7");
         // The third digit turns CODED off while ASCII and ANSI stay on. With no bulletin left
         // that would use the code set, the run must be silent, and RANKING.BBS is missing from
         // the expected entries.
         SetLine(dir.File("KOL-VANE.CFG"), 5, "110");
       },
       {"-R"},
       0,
       "",
       With(kSample, {"RANKING.ANS", "RANKING.TXT"})},
      {"no WINNERS.VRN for -R",
       [](const ScratchDir& dir) { std::filesystem::remove(dir.File("GAME/WINNERS.VRN")); },
       {"-R", "-I"},
       0,
       "kol-vane: warning: @/GAME/WINNERS.VRN: not found (in the game directory of KOL-VANE.CFG "
       "line 4): no ranking bulletin written, the old ones are left as they are\n",
       With(kSample, kInfos)},
  };
}

TEST(SysopDay, EachRunSaysWhatItWillNotDo) {
  // The case left out on Windows is found by its `what` text, so a new wording in the table has to
  // be repeated in the comparison here, or the case would run there.
  for (const DayCase& c : DayCases()) {
#ifdef _WIN32
    // A backslash is a separator in a Windows path, never a character of a file's name.
    if (c.what == "each long option names its file exactly, and switches its flavour on") continue;
#endif
    SCOPED_TRACE(c.what);
    // A new directory for each case, since the entries are compared in full and bulletins of an
    // earlier case would count as unexpected files.
    ScratchDir dir;
    dir.InstallSample();
    // Must come after InstallSample, because the setups edit or remove files that the sample
    // brings.
    if (c.setup) c.setup(dir);
    std::vector<std::string> arguments;
    // The arguments can only be completed now: the scratch directory's path is not known when the
    // table is built.
    for (const std::string& argument : c.arguments) arguments.push_back(At(argument, dir));
    const RunResult run = RunAt(dir, arguments);
    EXPECT_EQ(run.status, c.status);
    // Both texts go through MessageOnHost, so the table holds one wording for every host. At comes
    // first, so that the path it puts in is treated like the path in the program's own message.
    EXPECT_EQ(MessageOnHost(run.err), MessageOnHost(At(c.err, dir)));
    if (!c.out.empty()) {
      EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    }
    EXPECT_EQ(dir.Entries(), c.after);
  }
}

// The bulletins of the long options are those of the DOS switches, byte for byte, and land
// exactly where the paths say: beside a RANKING.HTML the page is a new ranking.html.
TEST(SysopDay, LongOptionsWriteWhatTheSwitchesWriteWhereThePathsSay) {
#ifdef _WIN32
  // The skip leaves the test at this point at run time. The rest is still compiled on Windows, so
  // it has to stay portable code.
  GTEST_SKIP() << "a backslash is a separator in a Windows path, never a character of a name";
#endif
  // The reference board: the same jobs under the sample's own DOS names. The other board must give
  // the same bytes under different names and paths.
  ScratchDir dos;
  dos.InstallSample();
  // The page is asked for here too, as the seventh file to compare; -R and -I by themselves write
  // the six text bulletins.
  ASSERT_EQ(RunAt(dos, {"-R", "-I", "--html-ranking=RANKING.HTML"}).status, 0);
  ScratchDir onLinux;
  onLinux.InstallSample();
  // Turns off every flavour in the settings, so the six text bulletins below exist only if their
  // long options switched them on.
  SetLine(onLinux.File("KOL-VANE.CFG"), 5, "000");
  std::filesystem::create_directory(onLinux.File("www"));
  // An older page whose name differs from the requested ranking.html in case alone. It must
  // survive with its contents, which is checked after the comparison.
  WriteBytes(onLinux.File("www/RANKING.HTML"), "yesterday");
  const RunResult run = RunAt(
      onLinux,
      {"-R", "-I", "--ascii-ranking=www/Rank.txt", "--ansi-ranking=" + onLinux.File("www/rank.ans"),
       "--coded-ranking=www/a\\b.bbs", "--ascii-info=www/info.txt", "--ansi-info=www/Info.ANS",
       "--coded-info=www/info.bbs", "--html-ranking=www/ranking.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Pairs each path given to a long option with the DOS name of the same bulletin on the reference
  // board. In C++ the name www/a\\b.bbs holds one backslash, which on Linux is part of the file's
  // name and not a separator.
  const struct {
    const char* onLinux;
    const char* dos;
  } files[] = {{"www/Rank.txt", "RANKING.TXT"},     {"www/rank.ans", "RANKING.ANS"},
               {"www/a\\b.bbs", "RANKING.BBS"},     {"www/info.txt", "INFO.TXT"},
               {"www/Info.ANS", "INFO.ANS"},        {"www/info.bbs", "INFO.BBS"},
               {"www/ranking.html", "RANKING.HTML"}};
  for (const auto& f : files) {
    EXPECT_EQ(ReadBytes(onLinux.File(f.onLinux)), ReadBytes(dos.File(f.dos))) << f.onLinux;
  }
  EXPECT_EQ(ReadBytes(onLinux.File("www/RANKING.HTML")), "yesterday");
  // Only www was added, so nothing was written under the settings' names at the top level.
  EXPECT_EQ(onLinux.Entries(), With(kSample, {"www"}));
  Names www;
  // directory_iterator gives the entries in no fixed order, hence the sort before the comparison.
  // In byte order capitals come first, so RANKING.HTML stands before Rank.txt. Eight names are
  // expected: the seven files of the table and the old page.
  for (const auto& entry : std::filesystem::directory_iterator(onLinux.File("www"))) {
    www.push_back(entry.path().filename().string());
  }
  std::sort(www.begin(), www.end());
  EXPECT_EQ(www, (Names{"Info.ANS", "RANKING.HTML", "Rank.txt", "a\\b.bbs", "info.bbs", "info.txt",
                        "rank.ans", "ranking.html"}));
}

// A lone LF where the game and the configuration program write CR LF.
std::string ToLf(const std::string& bytes) {
  // Drops a CR only when an LF follows it directly, so a lone CR, or one at the very end, is kept:
  // "a\\r\\nb\\r" becomes "a\\nb\\r", and "\\r\\r\\n" becomes "\\r\\n". The length is tested
  // before the next byte is read.
  std::string lf;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    lf += bytes[i];
  }
  return lf;
}

// Converts in place: the whole file has been read and converted before WriteBytes is called on the
// same path.
void ConvertToLf(const std::string& path) {
  WriteBytes(path, ToLf(ReadBytes(path)));
}

// The board converted to LF, whole, file by file, or one line of one file, writes the same
// six bulletins as the CR LF board.
TEST(SysopDay, FilesEditedOnThisHostGiveTheSameBulletins) {
  // This board keeps its CR LF files, and every converted board below is measured against its
  // bulletins.
  ScratchDir reference;
  reference.InstallSample();
  ASSERT_EQ(RunAt(reference, {"-R", "-I"}).status, 0);
  const Names bulletins = With(kRankings, kInfos);

  // Each entry is a name for the failure trace and the one change made to a fresh sample. The
  // whole board comes first, then each file alone, so a failure shows which file's reader depends
  // on the CR. The last two mix both line ends within one file.
  std::vector<std::pair<std::string, std::function<void(const ScratchDir&)>>> boards;
  boards.emplace_back("the whole board", [](const ScratchDir& dir) {
    ConvertToLf(dir.File("KOL-VANE.CFG"));
    for (const std::string& name : kGameFiles) ConvertToLf(dir.File("GAME/" + name));
  });
  boards.emplace_back("KOL-VANE.CFG",
                      [](const ScratchDir& dir) { ConvertToLf(dir.File("KOL-VANE.CFG")); });
  // Each lambda keeps its own copy of the name, as it is called only in the later loop over the
  // boards.
  for (const std::string& name : kGameFiles) {
    boards.emplace_back(name,
                        [name](const ScratchDir& dir) { ConvertToLf(dir.File("GAME/" + name)); });
  }
  boards.emplace_back("line 4 of KOL-VANE.CFG alone", [](const ScratchDir& dir) {
    std::string bytes = ReadBytes(dir.File("KOL-VANE.CFG"));
    std::size_t at = 0;
    for (int line = 1; line < 4; ++line) at = bytes.find("\r\n", at) + 2;
    bytes.erase(bytes.find("\r\n", at), 1);
    WriteBytes(dir.File("KOL-VANE.CFG"), bytes);
  });
  boards.emplace_back("one record of WINNERS.VRN", [](const ScratchDir& dir) {
    std::string bytes = ReadBytes(dir.File("GAME/WINNERS.VRN"));
    // The first CR LF ends the first record, so this record alone ends in a bare LF and the
    // records after it are unchanged.
    bytes.erase(bytes.find("\r\n"), 1);
    WriteBytes(dir.File("GAME/WINNERS.VRN"), bytes);
  });
  for (const auto& [what, convert] : boards) {
    SCOPED_TRACE(what);
    ScratchDir dir;
    dir.InstallSample();
    convert(dir);
    const RunResult run = RunAt(dir, {"-R", "-I"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Equal bulletins are not enough: a bare LF must not draw a warning either.
    EXPECT_EQ(run.err, "");
    for (const std::string& name : bulletins) {
      EXPECT_EQ(ReadBytes(dir.File(name)), ReadBytes(reference.File(name))) << name;
    }
  }
}

// Without a job switch, --check covers the files of both jobs; with -R only those of the ranking.
// The counts tie the test to the sample: 8 is KOL-VANE.CFG and the seven names of kGameFiles, so a
// game file added to the sample changes the first number.
TEST(SysopDay, CheckOfACleanBoardReadsEveryFileAndWritesNothing) {
  ScratchDir dir;
  dir.InstallSample();
  const Names before = dir.Entries();
  const RunResult run = RunAt(dir, {"--check"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The good result goes to standard output in one line, while problems and warnings are expected
  // on standard error.
  EXPECT_EQ(run.out, "kol-vane: check: 8 files read, no problem found\n");
  EXPECT_EQ(dir.Entries(), before);
  // The ranking's files alone: KOL-VANE.CFG, VRN.CFG, WINNERS.VRN.
  EXPECT_EQ(RunAt(dir, {"--check", "-R"}).out, "kol-vane: check: 3 files read, no problem found\n");
}

// Like DayCase, but without expected entries, because a check must leave the board as it found it
// in every case.
struct CheckCase {
  std::string what;
  std::function<void(const ScratchDir&)> damage;
  std::vector<std::string> arguments;
  // In these cases 65 goes with something wrong in the board's contents or its file names, 66 with
  // a missing VRN.CFG, 78 with a missing KOL-VANE.CFG and 64 with switches that do not go
  // together. A missing WINNERS.VRN is only a warning and keeps 0.
  int status;
  std::string err;  // "@" the scratch directory
};

TEST(SysopDay, CheckNamesEachProblemWithItsFileAndLine) {
  // The start of each message about a line of the settings. It still holds the "@", which At
  // replaces when the case is run.
  const std::string cfg = "kol-vane: @/KOL-VANE.CFG";
  // Makes a damage function that sets one line of KOL-VANE.CFG. Number and text are captured by
  // value, since the function runs long after this call has returned.
  const auto line = [](int n, std::string text) {
    return [n, text](const ScratchDir& dir) { SetLine(dir.File("KOL-VANE.CFG"), n, text); };
  };
  // The colour cases stand on both sides of the limits: a foreground of 31 passes and 32 does not,
  // and a background of 16 is the first one refused. The values with a leading blank, \" 31\" and
  // \" 16\", show that the blank does not stop them from being read as numbers, and that a message
  // quotes the text with it.
  const std::vector<CheckCase> cases = {
      {"line 6 not 0 to 4",
       line(6, "7"),
       {"--check"},
       65,
       cfg + " line 6: the code set \"7\" is none of 0 to 4: CODED bulletins get no colour "
             "codes\n"},
      {"line 6 not a number",
       line(6, "wildcat"),
       {"--check"},
       65,
       cfg + " line 6: the code set \"wildcat\" is none of 0 to 4: CODED bulletins get no "
             "colour codes\n"},
      {"a flavour line of two characters",
       line(5, "11"),
       {"--check"},
       65,
       cfg + " line 5: the flavours \"11\" are not three characters 0 or 1 (ASCII, ANSI, "
             "CODED)\n"},
      {"a flavour line with a Y",
       line(5, "1Y1"),
       {"--check"},
       65,
       cfg + " line 5: the flavours \"1Y1\" are not three characters 0 or 1 (ASCII, ANSI, "
             "CODED)\n"},
      {"a colour that is a word",
       line(13, "red"),
       {"--check"},
       65,
       cfg + " line 13: the foreground \"red\" is not a colour 0 to 31\n"},
      {"a foreground past 31",
       line(15, "32"),
       {"--check"},
       65,
       cfg + " line 15: the foreground \"32\" is not a colour 0 to 31\n"},
      {"a background past 15",
       line(62, " 16"),
       {"--check"},
       65,
       cfg + " line 62: the background \" 16\" is not a colour 0 to 15\n"},
      {"a blinking foreground is a colour", line(13, " 31"), {"--check"}, 0, ""},
      {"a bulletin name empty while its flavour is on",
       line(9, ""),
       {"--check", "-R"},
       65,
       cfg + ": KOL-VANE.CFG line 9 names no file, though its flavour is on (line 5): that "
             "bulletin is not written\n"},
      {"two outputs naming one file",
       line(9, "ranking.txt"),
       {"--check", "-R"},
       65,
       "kol-vane: @/ranking.txt: KOL-VANE.CFG line 7 and KOL-VANE.CFG line 9 name this one "
       "file: only one bulletin ends up in it\n"},
      {"a switch's file and a settings line naming one file",
       {},
       {"--check", "-R", "--ansi-ranking=RANKING.TXT"},
       65,
       "kol-vane: @/RANKING.TXT: KOL-VANE.CFG line 7 and --ansi-ranking name this one file: "
       "only one "
       "bulletin ends up in it\n"},
      {"a winners record whose points are not a number",
       [](const ScratchDir& dir) {
         // The bad record is put in front of the sample's own, so it is record 1 and the good ones
         // after it must add no further message.
         WriteBytes(dir.File("GAME/WINNERS.VRN"),
                    "abc,Bob\r\n" + ReadBytes(dir.File("GAME/WINNERS.VRN")));
       },
       {"--check", "-R"},
       65,
       "kol-vane: @/GAME/WINNERS.VRN record 1: the points \"abc\" of \"Bob\" are not a number: "
       "they count as 0\n"},
      {"a winners file that ends inside a record",
       [](const ScratchDir& dir) { WriteBytes(dir.File("GAME/WINNERS.VRN"), "500,Al\r\n300"); },
       {"--check", "-R"},
       65,
       "kol-vane: @/GAME/WINNERS.VRN: the file ends inside record 2 (no name) (from "
       "KOL-VANE.CFG line 4)\n"},
      {"a missing winners file: no error, but said",
       [](const ScratchDir& dir) { std::filesystem::remove(dir.File("GAME/WINNERS.VRN")); },
       {"--check", "-R"},
       0,
       "kol-vane: warning: @/GAME/WINNERS.VRN: not found (in the game directory of "
       "KOL-VANE.CFG line 4): -R writes no ranking bulletin\n"},
      {"a game file the active games would leave out",
       [](const ScratchDir& dir) { WriteBytes(dir.File("GAME/VRN05.DAT"), "1\r\n"); },
       {"--check", "-I"},
       65,
       "kol-vane: @/GAME/VRN05.DAT: ends before its second line: -I leaves game 05 out\n"},
      {"a short KOL-VANE.CFG",
       [](const ScratchDir& dir) { WriteBytes(dir.File("KOL-VANE.CFG"), " 22\r\nSysop\r\n"); },
       {"--check"},
       65,
       "kol-vane: @/KOL-VANE.CFG: fewer than 4 lines\n"},
      {"a VRN.CFG too short",
       [](const ScratchDir& dir) { WriteBytes(dir.File("GAME/VRN.CFG"), "x\r\n"); },
       {"--check", "-R"},
       65,
       ""},
      {"no VRN.CFG",
       [](const ScratchDir& dir) { std::filesystem::remove(dir.File("GAME/VRN.CFG")); },
       {"--check"},
       66,
       "kol-vane: @/GAME/VRN.CFG: not found (in the game directory of KOL-VANE.CFG line 4)\n"},
      {"no KOL-VANE.CFG",
       [](const ScratchDir& dir) { std::filesystem::remove(dir.File("KOL-VANE.CFG")); },
       {"--check"},
       78,
       "kol-vane: @/KOL-VANE.CFG: not found; run in the board's directory, or name it with "
       "--directory=DIR\n"},
      {"with -C",
       {},
       {"--check", "-C"},
       64,
       "kol-vane: option '--check' goes with -R and -I, not with -C\n"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.InstallSample();
    if (c.damage) c.damage(dir);
    // Taken after the damage, because some cases remove a file; the list shows what the check
    // itself changed, not what the case did.
    const Names before = dir.Entries();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(At(argument, dir));
    const RunResult run = RunAt(dir, arguments);
    EXPECT_EQ(run.status, c.status);
    // An empty `err` means silence only when the status is 0. With any other status it means that
    // the text is not compared, as in the case of the short VRN.CFG.
    if (!c.err.empty() || c.status == 0) {
      EXPECT_EQ(MessageOnHost(run.err), MessageOnHost(At(c.err, dir)));
    }
    // A file too short for the start-up's own reading ends the run there, as any run ends.
    const bool startUp = c.what == "a short KOL-VANE.CFG" || c.what == "a VRN.CFG too short";
    // Status 65 alone does not show that the check ran to its end, as the start-up can end a run
    // with it too. For the other cases the closing line on standard output must therefore speak of
    // a problem. The two start-up cases are known by their `what` texts, so renaming them means
    // changing the line above as well.
    if (c.status == 65 && !startUp) {
      EXPECT_NE(run.out.find(" problem"), std::string::npos) << run.out;
      EXPECT_NE(run.err, "");
    }
    EXPECT_EQ(dir.Entries(), before);
  }
}

}  // namespace
}  // namespace kv::testing

namespace kv::testing {
namespace {

// The bulletin may be written, its directory not: the message names the directory, where the
// replacement is made. Root writes any directory, so the run is then made as nobody.
TEST(SysopDay, AnUnwritableBulletinDirectoryIsNamed) {
#ifdef _WIN32
  GTEST_SKIP() << "a directory's permission bits and setpriv are POSIX's";
#else
  // Permission bits do not hold root back, so as root the run has to be made under another user,
  // or the write would succeed and the test would prove nothing.
  const bool root = geteuid() == 0;
  if (root && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv as root";
  // The board is a directory inside the scratch directory, not the scratch directory itself, so
  // its mode can be changed separately from that of its parent.
  ScratchDir top;
  const std::string board = top.File("board");
  std::filesystem::create_directory(board);
  // Copies what is in samples, GAME included, into the board that already exists.
  std::filesystem::copy(std::string(KV_SOURCE_DIR) + "/samples", board,
                        std::filesystem::copy_options::recursive);
  // The bulletins must exist beforehand: the message is about replacing a file, and their old text
  // shows afterwards that none was touched.
  for (const std::string& name : kRankings) WriteBytes(board + "/" + name, "yesterday");
  RunOptions options;
  if (root) {
    // The other user must be able to pass through the scratch directory to reach the board.
    chmod(top.Path().c_str(), 0755);
    // The files are given to the user who will run the program, so that the directory's mode is
    // the only thing that can refuse him. The iterator does not yield `board` itself, which is why
    // it gets its own chown below.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board)) {
      ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chown(board.c_str(), 65534, 65534), 0);
    // Put in front of the program's command line. It sets user and group and drops the
    // supplementary groups, so no right of root's groups is left to the run.
    options.launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  // Reading and passing through stay allowed and only writing is taken away: the settings and game
  // files can be read, but no new file can be made in the directory.
  chmod(board.c_str(), 0555);
  const RunResult run = RunKolVane(board, {"-R"}, options);
  // Given back directly after the run and before any check, since a directory without write
  // permission would not let an ordinary user delete its files when the scratch directory is
  // cleared.
  chmod(board.c_str(), 0755);
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(run.err, "kol-vane: " + board + "/RANKING.ANS: Permission denied (the directory " +
                         board +
                         " may not be written, and the file is replaced from there) (from "
                         "KOL-VANE.CFG line 9)\n");
  // All three are checked, so the run must have neither replaced nor emptied any bulletin before
  // it gave up.
  for (const std::string& name : kRankings) EXPECT_EQ(ReadBytes(board + "/" + name), "yesterday");
#endif
}

// A relative name that fails, from each place a name comes from: the line on standard error shows
// the absolute path and what gave the name, and no file is left beside the bulletins.
TEST(SysopDay, AFailingFileNamesItsAbsolutePathAndWhatGaveTheName) {
  struct Case {
    std::string what;
    std::function<void(const ScratchDir&)> setup;
    std::vector<std::string> arguments;
    int status;
    std::string err;  // "@": the board's directory
  };
  // The expected paths also show how each source treats case: -Kout\\rank.bbs is a DOS name and is
  // reported as OUT/RANK.BBS, while a long option's out/rank.txt keeps its letters. No case
  // creates the OUT or out directory, which is what makes the writes fail.
  const std::vector<Case> cases = {
      {"a settings line",
       [](const ScratchDir& dir) { SetLine(dir.File("KOL-VANE.CFG"), 9, "OUT\\RANKING.ANS"); },
       {"-R"},
       74,
       "kol-vane: @/OUT/RANKING.ANS: No such file or directory (from KOL-VANE.CFG line 9)\n"},
      {"a DOS switch",
       {},
       {"-R", "-Kout\\rank.bbs"},
       74,
       "kol-vane: @/OUT/RANK.BBS: No such file or directory (from -K)\n"},
      {"a long option",
       {},
       {"-R", "--ascii-ranking=out/rank.txt"},
       74,
       "kol-vane: @/out/rank.txt: No such file or directory (from --ascii-ranking)\n"},
      {"a web page's long option",
       {},
       {"-I", "--html-info=out/info.html"},
       74,
       "kol-vane: @/out/info.html: No such file or directory (from --html-info)\n"},
      {"line 4's directory",
       [](const ScratchDir& dir) { WriteBytes(dir.File("GAME/WINNERS.VRN"), "500,A\r\n300"); },
       {"-R"},
       65,
       "kol-vane: @/GAME/WINNERS.VRN: the file ends inside record 2 (no name) (from "
       "KOL-VANE.CFG line 4)\n"},
      {"line 4's directory, given as a lower-case relative DOS path",
       [](const ScratchDir& dir) {
         SetLine(dir.File("KOL-VANE.CFG"), 4, "game");
         // One line where 16 are needed, so the run fails on the contents of a file it did find,
         // with status 65 and not 74.
         WriteBytes(dir.File("GAME/VRN.CFG"), "x\r\n");
       },
       {"-I"},
       65,
       "kol-vane: @/GAME/VRN.CFG: fewer than 16 lines (from KOL-VANE.CFG line 4)\n"},
      {"--view",
       {},
       {"--view=nope.ans"},
       74,
       "kol-vane: @/nope.ans: No such file or directory (from --view)\n"},
      {"KOL-VANE.CFG itself, which nothing names",
       [](const ScratchDir& dir) { WriteBytes(dir.File("KOL-VANE.CFG"), " 22\r\n"); },
       {"-R"},
       65,
       "kol-vane: @/KOL-VANE.CFG: fewer than 4 lines\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.InstallSample();
    if (c.setup) c.setup(dir);
    // The arguments are passed as they stand, without At, as none of these cases has an "@" in
    // them; a case that needs the board's path there would have to expand it first.
    const RunResult run = RunAt(dir, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(MessageOnHost(run.err), MessageOnHost(At(c.err, dir)));
    // A run that fails this way says so on standard error alone.
    EXPECT_EQ(run.out, "");
    // The flavours written before the failing one stay; no temporary file does.
    for (const std::string& name : dir.Entries()) EXPECT_NE(name.front(), '.') << name;
  }
}

}  // namespace
}  // namespace kv::testing
