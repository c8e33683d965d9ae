// The durable floor run as a process of its own (durable_floor.cpp), paired with kol-vane run by
// run: the outputs of a reference run are kept aside once, and each floor run loads them into
// memory before its clock starts and writes them durably beside the real ones.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

struct FloorRun {
  double seconds = 0;
  double cpuSeconds = 0;
  bool ok = false;
};

// Copies the outputs `names` of the run just made in `dir` to its ".floor-ref" directory.
inline bool KeepReferences(const std::string& dir, const std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(dir + "/.floor-ref", error);
  for (const std::string& name : names) {
    fs::copy_file(dir + "/" + name, dir + "/.floor-ref/" + name,
                  fs::copy_options::overwrite_existing, error);
    if (error) return false;
  }
  return true;
}

// The floor: each of `inputs` (paths in `dir`) read through, then each kept output written
// durably to "floor-NAME" in `dir`, or to standard output (/dev/null) with `toStandardOutput`.
inline FloorRun RunFloor(const std::string& dir, const std::vector<std::string>& inputs,
                         const std::vector<std::string>& names, bool toStandardOutput = false) {
  const std::string results = dir + "/.floor-results";
  std::vector<std::string> arguments = {KV_FLOOR, results};
  for (const std::string& input : inputs) {
    arguments.insert(arguments.end(), {"-r", dir + "/" + input});
  }
  for (const std::string& name : names) {
    arguments.insert(arguments.end(), {"-o", dir + "/.floor-ref/" + name,
                                       toStandardOutput ? "-" : dir + "/floor-" + name});
  }
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  FloorRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(results);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (in >> run.seconds >> run.cpuSeconds);
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// Removes what the floor runs left in `dir`.
inline void RemoveFloorFiles(const std::string& dir, const std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  for (const std::string& name : names) fs::remove(dir + "/floor-" + name, ignored);
  fs::remove_all(dir + "/.floor-ref", ignored);
  fs::remove(dir + "/.floor-results", ignored);
}

// The one-minute load average, which says how far the machine's other work may have moved the
// figures.
inline double LoadAverage() {
  double load = -1;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}
