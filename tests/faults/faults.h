// Running a program under the fault injector (faults/preload): the n-th file operation that
// changes the disk (or, with `reads`, the n-th one that reads) fails with a chosen errno. A run
// without a fault and with a log tells the tests how many such operations there are and what
// each one is.
#pragma once

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/process.h"

namespace kv::testing {

struct FileOperation {
  int n = 0;
  // Changing the disk: open, create, write, fsync, close, rename.
  // Reading: read-open, dir-open, read.
  std::string kind;
  std::string file;  // the name as the program passed it; "-" when not known
};

struct FaultPlan {
  int at = 0;          // 0: no fault
  bool reads = false;  // count (and fail) the reading side instead
  std::string
      signal;  // "TERM", "QUIT", "STOP", ...: delivered at the operation instead of an error
  bool signalAfter = false;  // the signal comes right after the operation, not right before
  std::string errorName;     // "ENOSPC", ...
  std::string log;           // path of the operation log, or empty
  std::string file;          // only the operations on a file whose name holds this count
  std::string fakeTime;      // "2026-06-21 13:45:00": a fixed clock, or empty
  std::string standardInput = "/dev/null";
  bool noThreads = false;  // every new thread refused, as under a process limit
};

// Every signal that ends the program from outside, by the injector's name for it.
struct EndingSignal {
  std::string name;  // "TERM"
  int number;
};
inline std::vector<EndingSignal> EndingSignals() {
  return {{"TERM", SIGTERM}, {"INT", SIGINT},    {"HUP", SIGHUP},   {"QUIT", SIGQUIT},
          {"USR1", SIGUSR1}, {"USR2", SIGUSR2},  {"ALRM", SIGALRM}, {"VTALRM", SIGVTALRM},
          {"PROF", SIGPROF}, {"XCPU", SIGXCPU},  {"PIPE", SIGPIPE}, {"IO", SIGIO},
          {"PWR", SIGPWR},   {"RTMIN", SIGRTMIN}};
}

inline FaultPlan Probe(const std::string& log) {
  FaultPlan plan;
  plan.log = log;
  return plan;
}

inline FaultPlan FailAt(int n, const std::string& errorName) {
  FaultPlan plan;
  plan.at = n;
  plan.errorName = errorName;
  return plan;
}

inline FaultPlan SignalAt(int n, const std::string& signal, bool after) {
  FaultPlan plan;
  plan.at = n;
  plan.signal = signal;
  plan.signalAfter = after;
  return plan;
}

inline FaultPlan ProbeReads(const std::string& log) {
  FaultPlan plan = Probe(log);
  plan.reads = true;
  return plan;
}

inline FaultPlan FailReadAt(int n, const std::string& errorName) {
  FaultPlan plan = FailAt(n, errorName);
  plan.reads = true;
  return plan;
}

// The errors a real machine gives for each kind of operation.
inline std::vector<std::string> RealisticErrors(const std::string& kind) {
  if (kind == "open" || kind == "create") return {"EACCES", "EROFS", "ENOSPC", "EIO"};
  if (kind == "write") return {"ENOSPC", "EIO", "EDQUOT"};
  if (kind == "fsync") return {"EIO", "ENOSPC"};
  if (kind == "close") return {"EIO"};
  if (kind == "read-open") return {"EACCES", "EIO"};
  if (kind == "dir-open") return {"EACCES"};
  if (kind == "read") return {"EIO"};
  return {"EACCES", "EROFS", "ENOSPC", "EIO"};  // rename
}

inline int ErrnoValue(const std::string& name) {
  if (name == "ENOSPC") return ENOSPC;
  if (name == "EIO") return EIO;
  if (name == "EACCES") return EACCES;
  if (name == "EROFS") return EROFS;
  if (name == "EDQUOT") return EDQUOT;
  return EPERM;
}

// The variables that put a program under the injector (and libfaketime, when asked): for a
// program started some other way, such as inside a terminal session.
inline std::vector<std::string> FaultEnvironment(const FaultPlan& plan) {
  std::vector<std::string> env;
  std::string preload = KV_FAULTS_LIBRARY;
  if (!plan.fakeTime.empty()) {
    preload = FakeTimeLibrary() + ":" + preload;
    env.push_back("FAKETIME=" + plan.fakeTime);  // fixed: the clock does not run on
    env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
  }
  env.push_back("LD_PRELOAD=" + preload);
  // The sanitizer runtime wants to be first; the injector does not interfere with it.
  env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  env.push_back("KV_FAULT_AT=" + std::to_string(plan.at));
  if (plan.reads) env.push_back("KV_FAULT_READS=1");
  if (!plan.signal.empty()) env.push_back("KV_FAULT_SIGNAL=" + plan.signal);
  if (plan.signalAfter) env.push_back("KV_FAULT_WHEN=after");
  if (!plan.errorName.empty()) env.push_back("KV_FAULT_ERRNO=" + plan.errorName);
  if (!plan.log.empty()) env.push_back("KV_FAULT_LOG=" + plan.log);
  if (!plan.file.empty()) env.push_back("KV_FAULT_FILE=" + plan.file);
  if (plan.noThreads) env.push_back("KV_FAULT_NO_THREADS=1");
  return env;
}

// Runs `binary` with `arguments` in `directory` under the injector.
inline RunResult RunWithFaults(const std::string& binary, const std::string& directory,
                               const std::vector<std::string>& arguments, const FaultPlan& plan) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0 &&
        entry.rfind("KV_FAULT_", 0) != 0) {
      env.push_back(entry);
    }
  }
  for (const std::string& entry : FaultEnvironment(plan)) env.push_back(entry);

  std::vector<std::string> command{binary};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return SpawnAndWait(command, env, directory, plan.standardInput);
}

// Every logged operation in the order they happened; those of the side not counted have n 0.
inline std::vector<FileOperation> ReadOperationSequence(const std::string& path) {
  std::vector<FileOperation> operations;
  std::ifstream in(path);
  FileOperation op;
  while (in >> op.n >> op.kind && std::getline(in >> std::ws, op.file)) operations.push_back(op);
  return operations;
}

// The counted operations, numbered from 1.
inline std::vector<FileOperation> ReadOperationLog(const std::string& path) {
  std::vector<FileOperation> counted;
  for (const FileOperation& op : ReadOperationSequence(path)) {
    if (op.n > 0) counted.push_back(op);
  }
  return counted;
}

// Temporary files of the safe writer (".NAME.kv-XXXXXX") anywhere below `directory`.
inline std::vector<std::string> TemporaryFilesBelow(const std::string& directory) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 1 && name[0] == '.' && name.find(".kv-") != std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

// A name as the run gave it (relative to the board's directory `board`) as the messages show it:
// absolute.
inline std::string ShownIn(const std::string& board, std::string name) {
  while (name.rfind("./", 0) == 0) name.erase(0, 2);
  if (name == ".") name.clear();
  if (name.rfind('/', 0) == 0) return name;
  return name.empty() ? board : board + "/" + name;
}

// What gave the sample board's run the name of `file` (relative to the board), as the line
// names it: its settings line for a bulletin, line 4 for the game's files, nothing for
// KOL-VANE.CFG itself.
inline std::string SampleSource(const std::string& file) {
  const std::vector<std::pair<std::string, int>> settings = {{"RANKING.TXT", 7},  {"INFO.TXT", 8},
                                                             {"RANKING.ANS", 9},  {"INFO.ANS", 10},
                                                             {"RANKING.BBS", 11}, {"INFO.BBS", 12}};
  for (const auto& [name, line] : settings) {
    if (file == name) return "KOL-VANE.CFG line " + std::to_string(line);
  }
  std::string name = file;
  while (name.rfind("./", 0) == 0) name.erase(0, 2);
  if (name == "GAME" || name.rfind("GAME/", 0) == 0) return "KOL-VANE.CFG line 4";
  return "";
}

// The one line main prints for a file error: the file as ShownIn has it, the error's text, and
// what gave the name when something did.
inline std::string FileErrorLine(const std::string& board, const std::string& file,
                                 const std::string& errorName, const std::string& source) {
  return "kol-vane: " + ShownIn(board, file) + ": " + std::strerror(ErrnoValue(errorName)) +
         (source.empty() ? "" : " (from " + source + ")") + "\n";
}

}  // namespace kv::testing
