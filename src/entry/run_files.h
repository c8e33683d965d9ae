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
};

// What a run of the ranking job and/or the active-games job reads (KOL-VANE.CFG, VRN.CFG,
// WINNERS.VRN and, for the active games, the game files in the game directory) and writes
// (the flavours switched on by KOL-VANE.CFG line 5 or the command line, with their names, and
// the web pages of --html-ranking and --html-info), from the run's jobs.
// Empty when VRN.CFG is missing: the run then ends with its error screen before it writes
// anything.
RunFiles GatherRunFiles(const RunJobs& jobs, const shell::Installation& installation);

// Throws FileError naming the bulletin when it would replace one of the files read (the same
// device and inode, whatever name, case or link leads there), or a FIFO, device, socket or
// directory. Two bulletins naming one file are no error: the later one wins.
void CheckRunFiles(const platform::Drives& drives, const RunFiles& files);

}  // namespace kv::entry
