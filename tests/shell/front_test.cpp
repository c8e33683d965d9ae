// The Linux front through the real binary: the long options beside the DOS switches, the DOS
// drives, and the messages that name what went wrong when the sysop runs it headless.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/process.h"

namespace kv::testing {
namespace {

using Names = std::vector<std::string>;

// The reference run and the runs measured against it take this same fake time, so a byte-for-byte
// comparison of bulletins doesn't depend on the moment the tests run.
constexpr const char* kTime = "2026-12-20 03:04:05";
// What the board holds at its top level before a run; the contents of GAME are not listed. Lists
// are compared element by element, so the names must stand in sorted order.
const Names kSample = {"GAME", "KOL-VANE.CFG"};
// The order counts twice: ReferenceBulletins() returns the bytes in this order, and the tests take
// reference[5] as RANKING.TXT. A name added or moved here shifts those indexes.
const Names kBulletins = {"INFO.ANS",    "INFO.BBS",    "INFO.TXT",
                          "RANKING.ANS", "RANKING.BBS", "RANKING.TXT"};

Names With(Names names, const Names& more) {
  names.insert(names.end(), more.begin(), more.end());
  std::sort(names.begin(), names.end());
  return names;
}

// The sample game's files in `directory` (made with its parents).
void CopyGame(const std::string& directory) {
  // copy() makes the last directory of its target but not the missing parents, and a target such
  // as dos/c/bbs/Tvrn starts with none of them there.
  std::filesystem::create_directories(directory);
  std::filesystem::copy(std::string(KV_SOURCE_DIR) + "/samples/GAME", directory,
                        std::filesystem::copy_options::recursive);
}

// The first line of standard error, its line end with it: what a log's reader sees first.
std::string FirstLine(const std::string& text) {
  // Text without a line end gets a marker in front, so it can't equal an expected line. The result
  // is then longer than the text itself, and a search that starts at its size() finds nothing,
  // which fails the check for the screen's text as well.
  const std::size_t end = text.find('\n');
  if (end == std::string::npos) return "(no line end) " + text;
  return text.substr(0, end + 1);
}

// The six bulletins of the sample's nightly run, as a plain installation writes them.
std::vector<std::string> ReferenceBulletins() {
  // A directory of its own, with the sample at its top rather than under "board". The bulletins
  // are read into memory before the return, so callers hold bytes and no paths into it.
  ScratchDir reference;
  reference.InstallSample();
  RunOptions options;
  options.fakeTime = kTime;
  const RunResult run = RunKolVane(reference.Path(), {"-R", "-I"}, options);
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't stand in
  // a function that returns one. After a failure the bulletins are still read.
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> bytes;
  for (const std::string& name : kBulletins) bytes.push_back(ReadBytes(reference.File(name)));
  return bytes;
}

// One run of the binary: `setup` prepares the scratch directory (the sample installation is
// already in its "board" subdirectory) and may change where the run starts.
struct FrontCase {
  // Also the key by which the Windows build skips a case: a case renamed in the table must be
  // renamed in that list too, or it runs there again.
  std::string name;
  // May be empty, written {} or nullptr; the test checks before it calls.
  std::function<void(const ScratchDir&)> setup;
  std::vector<std::string> arguments;  // "@" stands for the scratch directory's path
  // In the table 64 goes with a command line that is refused, 66 with a game directory or VRN.CFG
  // that can't be used, 74 with a place or file that can't be reached or read, and 78 with a
  // KOL-VANE.CFG that is missing or of the wrong version.
  int status;
  std::string out;              // exactly, unless it starts with "..." (then: found in it)
  std::string err;              // exactly, unless it starts with "first: " (then: its first line)
  Names boardAfter;             // what the board directory holds afterwards
  // An empty string starts the run in the scratch directory itself, one level above the board, so
  // that --directory has something to do.
  std::string start = "board";  // where the run starts, under the scratch directory
  // NAME=value entries; "@" is replaced in them as in the arguments.
  std::vector<std::string> environment = {};
  // The table fills the fields by position, so a case that sets this one must also spell out
  // `start` and `environment`, even with their default values.
  bool bulletinsAsReference = false;  // the six bulletins equal those of the plain sample
  // Under the scratch directory, outside the board: a file that must hold the ASCII ranking
  // bulletin afterwards.
  std::string written = "";
};

void SetBoardLine(const ScratchDir& dir, int line, const std::string& text) {
  SetLine(dir.File("board/KOL-VANE.CFG"), line, text);
}

// Builds the whole table. The cases share no state, since each runs in a fresh scratch directory,
// so their order is free. A "@" in arguments, environment and expected standard error stays a
// placeholder until the test knows the path.
std::vector<FrontCase> FrontCases() {
  const std::string unknown = "; 'kol-vane --help' lists the options\n";
  return {
      // ---- the long options ----
      {"--help", {}, {"--help"}, 0, "...\n  --drive=X=DIR ", "", kSample},
      {"--help before a DOS help request",
       {},
       {"-?", "--help"},
       0,
       "...Usage: kol-vane [OPTION]... SWITCH...\n",
       "",
       kSample},
      {"--version",
       {},
       {"--version", "-R"},
       0,
       "kol-vane 2.20\nMIT licence, copyright Kol-Vane contributors: free to use, change and "
       "share; no warranty.\n",
       "",
       kSample},
      {"an unknown option writes no file",
       {},
       {"-R", "--no-ansi"},
       64,
       "",
       "kol-vane: unknown option '--no-ansi'" + unknown,
       kSample},
      {"an unknown option with a value",
       {},
       {"--html=rank.htm", "-R", "-I"},
       64,
       "",
       "kol-vane: unknown option '--html'" + unknown,
       kSample},
      {"a value for an option that takes none",
       {},
       {"--version=2"},
       64,
       "",
       "kol-vane: option '--version' takes no value\n",
       kSample},
      {"a value missing",
       {},
       {"-R", "--directory"},
       64,
       "",
       "kol-vane: option '--directory' needs a value: --directory=DIR\n",
       kSample},
      // "--" ends the options: what follows is the DOS command line, exactly as before.
      {"-- and a file switch",
       {},
       {"-R", "--", "-Arank.txt"},
       0,
       "",
       "",
       With(kSample, {"RANK.TXT", "RANKING.ANS", "RANKING.BBS"})},
      {"-- and a double dash for the DOS switches",
       {},
       {"--", "--no-ansi", "-R"},
       0,
       "",
       "",
       With(kSample, {"NSI", "O-ANSI", "RANKING.BBS"})},
      {"--directory from elsewhere",
       {},
       {"--directory=@/board", "-R", "-I"},
       0,
       "",
       "",
       With(kSample, kBulletins),
       "",
       {},
       true},
      {"--directory DIR",
       {},
       {"-R", "--directory", "@/board", "-I"},
       0,
       "",
       "",
       With(kSample, kBulletins),
       "",
       {},
       true},
      {"--directory that is not there",
       {},
       {"--directory=@/nowhere", "-R"},
       74,
       "",
       "kol-vane: @/nowhere: No such file or directory (given with --directory)\n",
       kSample,
       ""},
      // ---- DOS drives ----
      {"a game directory on a mapped drive",
       [](const ScratchDir& dir) {
         // The directories are bbs/Tvrn on disk and BBS\TVRN in the configuration: names on a
         // mapped drive must be found whatever their case. Equal bulletins show that this copy of
         // the game was read in full.
         CopyGame(dir.File("dos/c/bbs/Tvrn"));
         SetBoardLine(dir, 4, "C:\\BBS\\TVRN");
       },
       {"--drive=C=@/dos/c", "-R", "-I"},
       0,
       "",
       "",
       With(kSample, kBulletins),
       "board",
       {},
       true},
      {"a mapped drive given relative to where the run starts, with --directory",
       [](const ScratchDir& dir) {
         // The drive is given as dos/d and the run starts in the scratch directory, so the game
         // must lie in dos/d there. Were the path taken from the board after --directory=board, it
         // would be board/dos/d, which doesn't exist.
         CopyGame(dir.File("dos/d/TVRN"));
         // Three spellings at once: a lower-case drive letter, no backslash after the colon, and
         // one at the end. The name still means TVRN in the drive's top directory.
         SetBoardLine(dir, 4, "d:TVRN\\");
       },
       {"--directory=board", "--drive", "d=dos/d", "-R", "-I"},
       0,
       "",
       "",
       With(kSample, kBulletins),
       "",
       {},
       true},
      {"a bulletin on a mapped drive",
       [](const ScratchDir& dir) { std::filesystem::create_directories(dir.File("dos/e/out")); },
       {"-R", "/Ae:\\OUT\\RANK.TXT", "--drive=E=@/dos/e/"},
       0,
       "",
       "",
       With(kSample, {"RANKING.ANS", "RANKING.BBS"}),
       "board",
       {},
       false,
       "dos/e/out/RANK.TXT"},
      {"a game directory on an unmapped drive",
       [](const ScratchDir& dir) { SetBoardLine(dir, 4, "E:\\TVRN"); },
       {"-R", "-I"},
       74,
       "",
       "kol-vane: E:\\TVRN\\VRN.CFG: drive E: is not mapped to a directory (--drive=E=DIR maps "
       "it) (from KOL-VANE.CFG line 4)\n",
       kSample},
      {"a bulletin on an unmapped drive",
       {},
       {"-R", "-Aq:RANK.TXT"},
       74,
       "",
       "kol-vane: Q:RANK.TXT: drive Q: is not mapped to a directory (--drive=Q=DIR maps it) "
       "(from -A)\n",
       With(kSample, {"RANKING.ANS", "RANKING.BBS"})},
      {"the emulator's drive C",
       [](const ScratchDir& dir) {
         // With HOME=@/home and no --drive, the directory .dosemu/drive_c under the home directory
         // serves as drive C.
         CopyGame(dir.File("home/.dosemu/drive_c/BBS/TVRN"));
         SetBoardLine(dir, 4, "C:\\BBS\\TVRN\\");
       },
       {"-R", "-I"},
       0,
       "",
       "",
       With(kSample, kBulletins),
       "board",
       {"HOME=@/home"},
       true},
      {"--drive before the emulator's drive C",
       [](const ScratchDir& dir) {
         // The emulator's TVRN is there but empty. If it won over --drive, VRN.CFG would be
         // missing and the run would fail; matching bulletins prove that the mapped directory was
         // read.
         std::filesystem::create_directories(dir.File("home/.dosemu/drive_c/BBS/TVRN"));
         CopyGame(dir.File("dos/c/BBS/TVRN"));
         SetBoardLine(dir, 4, "C:\\BBS\\TVRN");
       },
       {"-R", "-I", "--drive=C=@/dos/c"},
       0,
       "",
       "",
       With(kSample, kBulletins),
       "board",
       {"HOME=@/home"},
       true},
      {"no emulator, no drive C",
       [](const ScratchDir& dir) {
         // A near miss: dosemu without the leading dot is not the emulator's directory, so drive C
         // has to stay unmapped although a drive_c exists.
         std::filesystem::create_directories(dir.File("home/dosemu/drive_c"));
         SetBoardLine(dir, 4, "C:\\BBS\\TVRN");
       },
       {"-I"},
       74,
       "",
       "kol-vane: C:\\BBS\\TVRN\\VRN.CFG: drive C: is not mapped to a directory (--drive=C=DIR "
       "maps it) (from KOL-VANE.CFG line 4)\n",
       kSample,
       "board",
       {"HOME=@/home"}},
      {"a drive without a directory",
       {},
       {"--drive=C", "-R"},
       64,
       "",
       "kol-vane: --drive=C: give a drive letter, '=' and a directory, as in "
       "--drive=C=/srv/dos/c\n",
       kSample},
      {"a drive whose directory is not there",
       {},
       {"--drive=C=@/nowhere", "-R"},
       74,
       "",
       "kol-vane: @/nowhere: No such file or directory (given with --drive=C=@/nowhere)\n",
       kSample},
      // ---- a drive's top directory is as far up as a name on it goes ----
      {"a bulletin named above its drive's top directory",
       [](const ScratchDir& dir) { std::filesystem::create_directories(dir.File("dos/c")); },
       {"--drive=C=@/dos/c", "-R", "-AC:\\..\\..\\ESCAPED.TXT"},
       0,
       "",
       "",
       With(kSample, {"RANKING.ANS", "RANKING.BBS"}),
       "board",
       {},
       false,
       "dos/c/ESCAPED.TXT"},
      {"a bulletin named above the drive's top directory without a backslash",
       [](const ScratchDir& dir) { std::filesystem::create_directories(dir.File("dos/c/x")); },
       {"--drive=C=@/dos/c", "-R", "-AC:X\\..\\..\\OUT2.TXT"},
       0,
       "",
       "",
       With(kSample, {"RANKING.ANS", "RANKING.BBS"}),
       "board",
       {},
       false,
       "dos/c/OUT2.TXT"},
      {"a game directory named through the drive's top directory",
       [](const ScratchDir& dir) {
         CopyGame(dir.File("dos/c/bbs/Tvrn"));
         // The two ".." stop at the drive's top directory and the "." drops out, which leaves
         // BBS\TVRN; that is then found as bbs/Tvrn. Without the stop the path would climb out of
         // dos/c and miss the game.
         SetBoardLine(dir, 4, "C:\\..\\..\\BBS\\.\\TVRN");
       },
       {"--drive=C=@/dos/c", "-R", "-I"},
       0,
       "",
       "",
       With(kSample, kBulletins),
       "board",
       {},
       true},
      // ---- words the code page cannot hold ----
      {"a file name with a character code page 437 lacks",
       nullptr,
       {"-R", "-Anew-\u20AC.txt"},
       64,
       "",
       "kol-vane: '-Anew-\u20AC.txt': code page 437 has no '\u20AC' (U+20AC); the switches and "
       "their file names are DOS text\n",
       kSample},
      {"such a character in a later word",
       nullptr,
       {"-R", "-Ar\u20AC.txt", "-I"},
       64,
       "",
       "kol-vane: '-Ar\u20AC.txt': code page 437 has no '\u20AC' (U+20AC); the switches and "
       "their file names are DOS text\n",
       kSample},
      {"a byte that is no UTF-8 character",
       nullptr,
       {"-R", "-Ar\xFF.txt"},
       64,
       "",
       "kol-vane: '-Ar\xFF.txt': the byte 0xFF is no UTF-8 character; the switches and their "
       "file names are DOS text\n",
       kSample},
      {"a C1 control in a word is shown escaped",
       nullptr,
       {"-R",
        "-Ar\xC2\x9B"
        "2J.txt"},
       64,
       "",
       "kol-vane: '-Ar<U+009B>2J.txt': code page 437 has no '<U+009B>' (U+009B); the switches "
       "and their file names are DOS text\n",
       kSample},
      // ---- one mapping per drive ----
      {"one drive mapped twice",
       [](const ScratchDir& dir) {
         // Both directories exist, so the second mapping is the one thing left to refuse. "C" and
         // "c" count as the same drive, and the message quotes both mappings as they were typed.
         std::filesystem::create_directories(dir.File("dos/c"));
         std::filesystem::create_directories(dir.File("dos/d"));
       },
       {"--drive=C=@/dos/c", "--drive", "c=@/dos/d", "-R"},
       64,
       "",
       "kol-vane: --drive=c=@/dos/d: drive C: is mapped already (--drive=C=@/dos/c); map each "
       "drive once\n",
       kSample},
      // ---- what stands where WINNERS.VRN should be ----
      {"a directory named WINNERS.VRN",
       [](const ScratchDir& dir) {
         // The file has to go first: on a file system that ignores case the directory couldn't be
         // made beside it, and on others the program would find two candidates. The lower-case
         // name shows that warnings give the name as it is on disk.
         std::filesystem::remove(dir.File("board/GAME/WINNERS.VRN"));
         std::filesystem::create_directory(dir.File("board/GAME/winners.vrn"));
       },
       {"-R", "-I"},
       0,
       "",
       // No file, as the existence test has it: no ranking, and an information bulletin without
       // ranks.
       "kol-vane: warning: @/board/GAME/winners.vrn: is a directory (in the game directory of "
       "KOL-VANE.CFG line 4): no ranking bulletin written, the old ones are left as they are\n"
       "kol-vane: warning: @/board/GAME/winners.vrn: is a directory (in the game directory of "
       "KOL-VANE.CFG line 4): the active games are listed without ranks\n",
       With(kSample, {"INFO.ANS", "INFO.BBS", "INFO.TXT"})},
#ifndef _WIN32  // no FIFOs
      {"a FIFO named WINNERS.VRN, for the active-games job",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.File("board/GAME/WINNERS.VRN"));
         // A plain open of a FIFO for reading waits until someone writes to it, and nobody does
         // here. The expected message therefore also shows that the run ends instead of hanging.
         mkfifo(dir.File("board/GAME/WINNERS.VRN").c_str(), 0644);
       },
       {"-I"},
       74,
       "",
       "kol-vane: @/board/GAME/WINNERS.VRN: is a FIFO, not a regular file (from KOL-VANE.CFG line "
       "4)\n",
       kSample},
#endif
      {"a link named WINNERS.VRN that leads nowhere",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.File("board/GAME/WINNERS.VRN"));
         // A relative target counts from the link's own directory, so this one points to
         // board/GAME/OLD/WINNERS.VRN. The link itself exists, which is why the warning can tell
         // it from a file that is simply absent.
         std::filesystem::create_symlink("OLD/WINNERS.VRN", dir.File("board/GAME/WINNERS.VRN"));
       },
       {"-R", "-I"},
       0,
       "",
       "kol-vane: warning: @/board/GAME/WINNERS.VRN: is a link to a missing file (in the game "
       "directory of KOL-VANE.CFG line 4): no ranking bulletin written, the old ones are left as "
       "they are\n"
       "kol-vane: warning: @/board/GAME/WINNERS.VRN: is a link to a missing file (in the game "
       "directory of KOL-VANE.CFG line 4): the active games are listed without ranks\n",
       With(kSample, {"INFO.ANS", "INFO.BBS", "INFO.TXT"})},
      // ---- messages that name the cause ----
      {"no KOL-VANE.CFG",
       [](const ScratchDir& dir) { std::filesystem::remove(dir.File("board/KOL-VANE.CFG")); },
       {"-R"},
       78,
       "",
       "first: kol-vane: KOL-VANE.CFG: not found in @/board (run in the board's directory, or "
       "give it with --directory=DIR)\n",
       {"GAME"}},
      {"no game directory",
       [](const ScratchDir& dir) { SetBoardLine(dir, 4, ".\\NOGAME"); },
       {"-R", "-I"},
       66,
       "",
       "first: kol-vane: @/board/NOGAME/VRN.CFG: not found (in the game directory of "
       "KOL-VANE.CFG line 4)\n",
       kSample},
      {"no VRN.CFG in the game directory",
       [](const ScratchDir& dir) { std::filesystem::remove(dir.File("board/GAME/VRN.CFG")); },
       {"-I"},
       66,
       "",
       "first: kol-vane: @/board/GAME/VRN.CFG: not found (in the game directory of "
       "KOL-VANE.CFG line 4)\n",
       kSample},
      {"a directory where VRN.CFG should be",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.File("board/GAME/VRN.CFG"));
         // Unlike a directory in place of WINNERS.VRN, which costs a warning and the ranks, this
         // one ends the run with status 66: there is no going on without VRN.CFG.
         std::filesystem::create_directory(dir.File("board/GAME/vrn.cfg"));
       },
       {"-R"},
       66,
       "",
       "first: kol-vane: @/board/GAME/vrn.cfg: Is a directory (in the game directory of "
       "KOL-VANE.CFG line 4)\n",
       kSample},
      {"the wrong version",
       [](const ScratchDir& dir) { SetBoardLine(dir, 1, "21"); },
       {"-R"},
       78,
       "Incorrect KOL-VANE.CFG file version.\n"
       "Please run UPDATE.EXE or contact Vek Development Group\n"
       "Vek Development Group support BBS: (555) 555-0142, HST V.32bis\n",
       "kol-vane: KOL-VANE.CFG: line 1 gives version \"21\"; this program reads version 22\n",
       kSample},
      {"no flavour switched on",
       [](const ScratchDir& dir) { SetBoardLine(dir, 5, "000"); },
       {"-R", "-I"},
       0,
       "",
       "kol-vane: warning: KOL-VANE.CFG: no ranking bulletin written: no flavour is switched on "
       "(line 5) with a file name (lines 7, 9, 11)\n"
       "kol-vane: warning: KOL-VANE.CFG: no active-games bulletin written: no flavour is "
       "switched on (line 5) with a file name (lines 8, 10, 12)\n",
       kSample},
      {"flavours switched on without file names",
       [](const ScratchDir& dir) {
         for (int line = 8; line <= 12; line += 2) SetBoardLine(dir, line, " ");
       },
       {"-I", "-R"},
       0,
       "",
       "kol-vane: warning: KOL-VANE.CFG: no active-games bulletin written: no flavour is "
       "switched on (line 5) with a file name (lines 8, 10, 12)\n",
       With(kSample, {"RANKING.ANS", "RANKING.BBS", "RANKING.TXT"})},
      {"a file name on the command line is enough",
       [](const ScratchDir& dir) { SetBoardLine(dir, 5, "000"); },
       {"-R", "-Zinfo.ans", "-I"},
       0,
       "",
       "kol-vane: warning: KOL-VANE.CFG: no ranking bulletin written: no flavour is switched on "
       "(line 5) with a file name (lines 7, 9, 11)\n",
       With(kSample, {"INFO.ANS"})},
  };
}

std::string WithScratch(std::string text, const std::string& scratch) {
  // The search goes on behind the inserted path, so a "@" inside the path itself isn't replaced
  // again, which could go on without end. With "/tmp/x", "@/a @/b" becomes "/tmp/x/a @/b"; the
  // search resumes at 6, finds the second "@" at 9 and gives "/tmp/x/a /tmp/x/b".
  for (std::size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + scratch.size())) {
    text.replace(at, 1, scratch);
  }
  return text;
}

TEST(Front, EndToEndThroughTheBinary) {
  // Made once for the whole table; every case that compares bulletins uses these bytes.
  const std::vector<std::string> reference = ReferenceBulletins();
  for (const FrontCase& c : FrontCases()) {
#ifdef _WIN32
    // A Windows host's drive letters are its own: none is unmapped, and no emulator keeps C.
    // Its command line is UTF-16, which holds no malformed byte; MinGW makes no symbolic link.
    if (c.name == "a game directory on an unmapped drive" ||
        c.name == "a bulletin on an unmapped drive" || c.name == "the emulator's drive C" ||
        c.name == "no emulator, no drive C" || c.name == "a byte that is no UTF-8 character" ||
        c.name == "a link named WINNERS.VRN that leads nowhere") {
      continue;
    }
#endif
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // The sample goes one level down, not to the top as InstallSample() puts it, so that a case
    // can lay "dos" and "home" beside the board and start its run outside it.
    std::filesystem::create_directory(dir.File("board"));
    std::filesystem::copy(std::string(KV_SOURCE_DIR) + "/samples", dir.File("board"),
                          std::filesystem::copy_options::recursive);
    // Must follow the copy, because setups edit and remove files of the installed sample. Calling
    // an empty std::function would throw.
    if (c.setup) c.setup(dir);
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) arguments.push_back(WithScratch(a, dir.Path()));
    RunOptions options;
    options.fakeTime = kTime;
    for (const std::string& e : c.environment) {
      options.extraEnvironment.push_back(WithScratch(e, dir.Path()));
    }
    const RunResult run = RunKolVane(dir.File(c.start), arguments, options);

    EXPECT_EQ(run.status, c.status) << run.err;
    // rfind with position 0 can match at the very start alone, so this asks whether the text
    // begins with the marker. substr(3) then drops it: "...Usage: kol-vane" looks for "Usage:
    // kol-vane" anywhere in the output.
    if (c.out.rfind("...", 0) == 0) {
      EXPECT_NE(run.out.find(c.out.substr(3)), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.out, c.out);
    }
    // The scratch path goes in before MessageOnHost, so both sides are finished messages when they
    // pass through the same conversion.
    const std::string err = MessageOnHost(WithScratch(c.err, dir.Path()));
    const std::string gotErr = MessageOnHost(run.err);
    if (err.rfind("first: ", 0) == 0) {
      // substr(7) cuts off the marker "first: ", its blank included. The rest must equal the whole
      // first line with its line end.
      EXPECT_EQ(FirstLine(gotErr), err.substr(7)) << run.err;
      // The screen's text follows, so the log still shows what the sysop would have seen.
      EXPECT_NE(gotErr.find("could not be found", FirstLine(gotErr).size()), std::string::npos)
          << run.err;
    } else {
      EXPECT_EQ(gotErr, err);
    }
    // The full listing is compared, so a stray file fails the case just as a missing one does.
    // Refused command lines expect the bare sample; an unmapped drive for -A still expects the two
    // other ranking bulletins beside the error.
    EXPECT_EQ(EntriesOf(dir.File("board")), c.boardAfter);
    if (c.bulletinsAsReference) {
      for (std::size_t i = 0; i < kBulletins.size(); ++i) {
        // Index i pairs a name with its reference bytes, since both lists keep the order of
        // kBulletins.
        EXPECT_EQ(ReadBytes(dir.File("board/" + kBulletins[i])), reference[i]) << kBulletins[i];
      }
    }
    if (!c.written.empty()) {
      // reference[5] is RANKING.TXT of the plain run: -A changes where the ASCII ranking goes, not
      // what is in it.
      EXPECT_EQ(ReadBytes(dir.File(c.written)), reference[5]) << c.written;
    }
    // Nothing is written where the run started when that is not the board.
    for (const std::string& name : dir.Entries()) {
      // "dos" and "home" are what the setups create. A setup that makes another directory at the
      // top has to add its name here.
      EXPECT_TRUE(name == "board" || name == "dos" || name == "home") << name;
    }
  }
}

// A game directory that exists but may not be searched (mode 0700 of another user) is no
// missing VRN.CFG: the run says which directory it may not enter, and shows no error screen.
TEST(Front, GameDirectoryThatMayNotBeSearchedIsAPermissionError) {
  ScratchDir dir;
  dir.InstallSample();
  RunOptions options;
  namespace fs = std::filesystem;
#ifdef _WIN32
  GTEST_SKIP() << "a directory's permission bits and setpriv are POSIX's";
#else
  if (geteuid() == 0) {
    // Root may search anything: the run is made as nobody, in a board nobody may read.
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv to run as nobody";
    // The launcher stands in front of the program and its arguments. Clearing the groups keeps
    // root's supplementary groups from granting access, and "--" ends setpriv's own options, so
    // that what follows is the command to run.
    options.launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                        "--"};
    // Mode 0755: nobody must be able to enter the board and read KOL-VANE.CFG, or the run would
    // fail earlier and with another message.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    // Root owns GAME, so owner-only access shuts nobody out.
    fs::permissions(dir.File("GAME"), fs::perms::owner_all);
  } else {
    // Here the run's user owns GAME, and owner-only access would let the run in, so every bit
    // goes.
    fs::permissions(dir.File("GAME"), fs::perms::none);
  }
  const RunResult run = RunKolVane(dir.Path(), {"-R", "-I"}, options);
  // Given back before the checks, so that GAME can be entered again when the scratch directory is
  // cleared, whatever the checks find.
  fs::permissions(dir.File("GAME"), fs::perms::owner_all);
  // 74 and not the 66 of a missing VRN.CFG. The exact match of standard error below also rules out
  // the "could not be found" screen that follows the first line in those cases.
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(run.err, "kol-vane: " + dir.Path() + "/GAME: Permission denied (looking for " +
                         dir.Path() + "/GAME/VRN.CFG) (from KOL-VANE.CFG line 4)\n");
  EXPECT_EQ(run.out, "");
  // Neither job has left a bulletin behind.
  EXPECT_EQ(dir.Entries(), kSample);
#endif
}

// A link in a sticky directory that anyone may write (a shared PUB of mode 1777) is followed
// only when it belongs to the run's user or to the directory's owner, as the kernel's
// protected_symlinks rule has it: a link another user planted there does not lead root's
// bulletin over a file of root's. Every other link is followed as before.
TEST(Front, LinkPlantedInASharedStickyDirectoryIsNotFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "sticky directories and the owners of links are POSIX's";
#else
  if (geteuid() != 0) {
    GTEST_SKIP() << "runs as root: only root may make a link another user's, and root is the "
                    "one such a link endangers";
  }
  const std::vector<std::string> reference = ReferenceBulletins();
  constexpr uid_t kNobody = 65534;
  // The message gives the owner's name where the system knows one, and that name differs between
  // systems, so it is looked up. Without an entry the bare uid is expected.
  std::string nobodyName = "uid 65534";
  if (const passwd* entry = getpwuid(kNobody)) {
    nobodyName = std::string(entry->pw_name) + " (uid 65534)";
  }
  // The first case meets every condition for refusing the link. Each later one changes a single
  // field of it (the link's owner, the directory's owner, the sticky bit, the write permission for
  // others), and that alone must get the link followed.
  struct Case {
    const char* name;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"another user's link in a sticky directory anyone may write", 01777, 0, kNobody, false},
      {"the run's own link there", 01777, 0, 0, true},
      {"a link of the directory's owner", 01777, kNobody, kNobody, true},
      {"another user's link where the directory is not sticky", 0777, 0, kNobody, true},
      {"another user's link in a sticky directory only its owner may write", 01755, 0, kNobody,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.InstallSample();
    // ASSERT for the preparation: if a step failed, the run would test some other situation than
    // the case names, so the test stops there.
    ASSERT_EQ(mkdir(dir.File("vault").c_str(), 0700), 0);
    WriteBytes(dir.File("vault/s"), "secret\n");
    chmod(dir.File("vault/s").c_str(), 0600);
    ASSERT_EQ(mkdir(dir.File("PUB").c_str(), 0700), 0);
    // mkdir's mode is cut by the umask, chmod's is not. Under umask 022 a mkdir with 01777 would
    // give 01755, which turns the first case into the last one with the opposite outcome.
    ASSERT_EQ(chmod(dir.File("PUB").c_str(), c.directoryMode), 0);
    ASSERT_EQ(chown(dir.File("PUB").c_str(), c.directoryOwner, c.directoryOwner), 0);
    const std::string link = dir.File("PUB/RANKING.TXT");
    ASSERT_EQ(symlink(dir.File("vault/s").c_str(), link.c_str()), 0);
    // Root made the link and so owns it until now. lchown changes the link itself; chown would
    // follow it and give away vault/s.
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    RunOptions options;
    options.fakeTime = kTime;
    const RunResult run = RunKolVane(dir.Path(), {"-R", "-APUB\\RANKING.TXT"}, options);

    struct stat info {};
    // lstat looks at the link and not at its target. In both outcomes it must still be a link: the
    // program may write through it, but not put a regular file in its place.
    EXPECT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    if (c.followed) {
      EXPECT_EQ(run.status, 0) << run.err;
      // Followed means that the ranking replaced the content of the link's target.
      EXPECT_EQ(ReadBytes(dir.File("vault/s")), reference[5]);
    } else {
      EXPECT_EQ(run.status, 74);
      EXPECT_EQ(run.err, "kol-vane: " + dir.File("PUB/RANKING.TXT") +
                             ": is a symbolic link owned by " + nobodyName +
                             " in a sticky directory that anyone may write: not followed (from "
                             "-A)\n");
      EXPECT_EQ(ReadBytes(dir.File("vault/s")), "secret\n");
      // Beyond the untouched secret, the refused run leaves no additional file, such as a
      // half-written bulletin, in either directory.
      EXPECT_EQ(EntriesOf(dir.File("PUB")), Names{"RANKING.TXT"});
      EXPECT_EQ(EntriesOf(dir.File("vault")), Names{"s"});
    }
  }
#endif
}

}  // namespace
}  // namespace kv::testing
