// The files one run reads and the bulletins it will write, gathered before either job starts:
// no bulletin may replace a file the run reads, and none is written when one would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bulletin/job.h"
#include "platform/files.h"
#include "shell/program.h"

namespace kv::entry {

// A bulletin the run will write: its DOS name and where the name comes from, for the report
// ("-A", "KOL-VANE.CFG line 7").
struct BulletinFile {
  std::string name;
  std::string source;
};

// The jobs of the run, each built once from the settings and the command line: the bulletins'
// check, the warnings and the jobs themselves all look at these.
struct RunJobs {
  std::optional<bulletin::Job> ranking;
  std::optional<bulletin::Job> info;
};
RunJobs JobsOfRun(const shell::Installation& installation, bool ranking, bool info);

struct RunFiles {
  std::vector<std::string> read;  // DOS names of the files the run reads
  std::vector<BulletinFile> bulletins;
  std::string gameDirectory;  // KOL-VANE.CFG line 4, where the game keeps its files
};

// What a run of the ranking job and/or the information job reads (KOL-VANE.CFG, VRN.CFG,
// WINNERS.VRN and the game files in the game directory, which every run guards: they are the
// game's, whichever job runs) and writes (the flavours switched on by KOL-VANE.CFG line 5 or
// the command line, with their names, and the web pages and documents of the long options),
// from the run's jobs. Empty when VRN.CFG is missing: the run then ends with its error screen
// before it writes anything.
RunFiles GatherRunFiles(const RunJobs& jobs, const shell::Installation& installation);

// Why each bulletin that may not be written is refused, in the order of the bulletins, as a
// FileError naming the bulletin in one line:
// - it would replace one of the files read (the same device and inode, whatever name, case or
//   link leads there);
// - its directory entry is one a DOS lookup takes for an input: KOL-VANE.CFG in the current
//   directory, VRN.CFG, WINNERS.VRN or a game file (VRNnn.DAT) in the game directory, in any
//   case and through any spelling of the directory, whether that input exists yet or not. A
//   Linux path of a long option is no DOS lookup, but the next run's lookup of the input would
//   find it;
// - a FIFO, device, socket or directory stands at its name.
// Two bulletins naming one file are no error: the later one wins.
std::vector<FileError> BulletinRefusals(const platform::Drives& drives, const RunFiles& files);

// Throws the first of BulletinRefusals.
void CheckRunFiles(const platform::Drives& drives, const RunFiles& files);

}  // namespace kv::entry
