// A bulletin never replaces a file the run reads, however it is named: on the command line or
// in KOL-VANE.CFG, in another case, through a symbolic or a hard link. The run ends before any
// bulletin of it is written, and every file is as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "faults/faults.h"
#include "support/process.h"

namespace kv::testing {
namespace {

// The bulletin names of the sample configuration. The test creates them all beforehand, so a
// bulletin written too early shows up as changed bytes.
const std::vector<std::string> kBulletins = {"RANKING.TXT", "INFO.TXT",    "RANKING.ANS",
                                             "INFO.ANS",    "RANKING.BBS", "INFO.BBS"};

// Every file below the directory and its bytes.
std::map<std::string, std::string> Contents(const ScratchDir& dir) {
  // Keyed by path, so comparing two of these maps finds files that were added, removed or changed.
  // is_regular_file() follows symbolic links, so LINK.TXT is listed with the bytes of its target.
  // Directories themselves are not recorded.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    if (entry.is_regular_file()) files[entry.path().string()] = ReadBytes(entry.path().string());
  }
  return files;
}

TEST(RunFiles, ABulletinNamingAFileTheRunReadsEndsTheRunBeforeAnyIsWritten) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    // Zero leaves the sample configuration as it is; the name then comes from a switch in the
    // arguments. Lines count from 1.
    int settingsLine = 0;  // of KOL-VANE.CFG, set to `setting`
    const char* setting = "";
    const char* expected;  // the line on standard error
  };
  // The path in the message has the spelling found on disk, not the one given: -Z.\GAME\VRN02.DAT
  // is reported as GAME/vrn02.dat. For a link the message shows the link's own name and adds the
  // file it leads to. Where the clash is in an active games name, -R runs as well, to show that
  // the ranking is not written first.
  const Case cases[] = {
      {"the winners file by -A",
       {"-R", "-A.\\GAME\\WINNERS.VRN"},
       0,
       "",
       "kol-vane: @/GAME/WINNERS.VRN: a bulletin may not replace a file the program reads (-A)"},
      {"the winners file in lower case",
       {"-R", "-a.\\game\\winners.vrn"},
       0,
       "",
       "kol-vane: @/GAME/WINNERS.VRN: a bulletin may not replace a file the program reads (-A)"},
      {"VRN.CFG by -N",
       {"-R", "-N.\\game\\vrn.cfg"},
       0,
       "",
       "kol-vane: @/GAME/VRN.CFG: a bulletin may not replace a file the program reads (-N)"},
      {"KOL-VANE.CFG by -K",
       {"-R", "-Kkol-vane.cfg"},
       0,
       "",
       "kol-vane: @/KOL-VANE.CFG: a bulletin may not replace a file the program reads (-K)"},
      {"KOL-VANE.CFG by -S",
       {"-I", "-SKOL-VANE.CFG"},
       0,
       "",
       "kol-vane: @/KOL-VANE.CFG: a bulletin may not replace a file the program reads (-S)"},
      {"a game file by -Z",
       {"-I", "-Z.\\GAME\\VRN02.DAT"},
       0,
       "",
       "kol-vane: @/GAME/vrn02.dat: a bulletin may not replace a file the program reads (-Z)"},
      {"a game file in KOL-VANE.CFG, the ranking first",
       {"-R", "-I"},
       12,
       ".\\GAME\\VRN04.DAT",
       "kol-vane: @/GAME/Vrn04.Dat: a bulletin may not replace a file the program reads "
       "(KOL-VANE.CFG line 12)"},
      {"the winners file in KOL-VANE.CFG for the active games",
       {"-R", "-I"},
       8,
       "GAME\\WINNERS.VRN",
       "kol-vane: @/GAME/WINNERS.VRN: a bulletin may not replace a file the program reads "
       "(KOL-VANE.CFG line 8)"},
      {"a symbolic link to a game file",
       {"-R", "-I", "-LLINK.TXT"},
       0,
       "",
       "kol-vane: @/LINK.TXT: a bulletin may not replace a file the program reads (-L; it is "
       "@/GAME/VRN01.DAT)"},
      {"the winners file by --html-ranking",
       {"-R", "--html-ranking=GAME/WINNERS.VRN"},
       0,
       "",
       "kol-vane: @/GAME/WINNERS.VRN: a bulletin may not replace a file the program reads "
       "(--html-ranking)"},
      {"a game file by --html-info",
       {"-R", "-I", "--html-info=./GAME/VRN05.DAT"},
       0,
       "",
       "kol-vane: @/GAME/VRN05.DAT: a bulletin may not replace a file the program reads "
       "(--html-info)"},
      {"a hard link to the winners file",
       {"-R"},
       7,
       "HARD.TXT",
       "kol-vane: @/HARD.TXT: a bulletin may not replace a file the program reads (KOL-VANE.CFG "
       "line 7; it is @/GAME/WINNERS.VRN)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.InstallSample();
    // The target is relative to the directory that holds the link, so it resolves inside the
    // scratch directory.
    symlink("GAME/VRN01.DAT", dir.File("LINK.TXT").c_str());
    // A hard link has no target to follow: both names are equal entries for one inode, so
    // comparing resolved paths would not reveal that they are the same file.
    link(dir.File("GAME/WINNERS.VRN").c_str(), dir.File("HARD.TXT").c_str());
    for (const std::string& name : kBulletins) WriteBytes(dir.File(name), "yesterday's " + name);
    if (c.settingsLine != 0) SetLine(dir.File("KOL-VANE.CFG"), c.settingsLine, c.setting);
    // Taken after the links, the old bulletins and the changed setting are in place, so that any
    // later difference comes from the run.
    const std::map<std::string, std::string> before = Contents(dir);

    const RunResult run = RunKolVane(dir.Path(), c.arguments);
    EXPECT_EQ(run.status, 74);
    // "@" stands for the board's directory: every path is shown absolute.
    std::string expected = std::string(c.expected) + "\n";
    // The link cases hold two '@', so all are replaced. The search starts from the front again
    // each time, which ends only as long as the scratch path has no '@' of its own.
    for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
      expected.replace(at, 1, dir.Path());
    // The whole of standard error is compared, so a second message or a warning would fail the
    // case as well.
    EXPECT_EQ(run.err, expected);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of every file.
    EXPECT_TRUE(Contents(dir) == before) << "a file changed";
    EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kv::testing
