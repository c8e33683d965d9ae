// What the program prints on standard output (the console help, the version message, the help
// window's text when headless) must reach it: a full disk or a closed descriptor is an error,
// a reader that went away ends the run quietly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/config_file.h"
#include "support/process.h"

namespace kv::testing {
namespace {

std::string ConfigOfVersion(const std::string& version) {
  ConfigFile config = ConfigWith({"Sysop", "", "game", "111", "1", "", "", "", "", "", ""},
                                 ColourValues([](int) { return "7"; }));
  config.version = version;
  return config.Bytes();
}

TEST(StandardOutput, AFailedWriteEndsWith74AndOneLine) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* version;      // line 1 of KOL-VANE.CFG
    const char* redirection;  // of the shell that starts the program
    const char* error;
    const char* before = "";  // what standard error says first
  };
  const Case cases[] = {
      {"console help to a full disk", {"-?"}, " 22", ">/dev/full", "No space left on device"},
      {"console help, standard output closed", {"/?"}, " 22", ">&-", "Bad file descriptor"},
      {"version message to a full disk",
       {"-R"},
       " 21",
       ">/dev/full",
       "No space left on device",
       "kol-vane: KOL-VANE.CFG: line 1 gives version \" 21\"; this program reads version 22\n"},
      {"--version to a full disk", {"--version"}, " 22", ">/dev/full", "No space left on device"},
      {"--help, standard output closed", {"--help"}, " 22", ">&-", "Bad file descriptor"},
      {"help window headless, to a full disk", {}, " 22", ">/dev/full", "No space left on device"},
      {"a bulletin viewed to a full disk",
       {"--view", "KOL-VANE.CFG"},
       " 22",
       ">/dev/full",
       "No space left on device"},
      {"a bulletin viewed, standard output closed",
       {"--view=KOL-VANE.CFG", "--plain"},
       " 22",
       ">&-",
       "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir.File("KOL-VANE.CFG"), ConfigOfVersion(c.version));
    RunOptions options;
    options.launcher = {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + c.redirection};
    const RunResult run = RunKolVane(dir.Path(), c.arguments, options);
    EXPECT_EQ(run.status, 74);
    EXPECT_EQ(run.err, std::string(c.before) + "kol-vane: standard output: " + c.error + "\n");
  }
}

// Runs kol-vane with its standard output on a pipe whose reader has gone, with SIGPIPE as the
// caller left it (`ignored`: as a caller that ignores it leaves it). The exit status, or 128 +
// the signal, and what came on standard error.
RunResult RunIntoClosedPipe(const std::string& directory, const std::vector<std::string>& arguments,
                            bool ignored) {
  ScratchDir streams;
  int ends[2];
  RunResult result;
  if (pipe(ends) != 0) return result;
  close(ends[0]);
  std::vector<std::string> command = {
      "/bin/sh", "-c", std::string(ignored ? "trap '' PIPE; " : "") + "exec \"$0\" \"$@\""};
  for (const std::string& part : KolVaneCommand()) command.push_back(part);
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, streams.File("stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // The test process may ignore SIGPIPE itself; the program gets it as the shell sets it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) {
    close(ends[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else {
    close(ends[1]);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  result.err = ReadBytes(streams.File("stderr"));
  return result;
}

TEST(StandardOutput, AReaderGoneFromThePipeEndsTheRunQuietly) {
  ScratchDir dir;
  WriteBytes(dir.File("KOL-VANE.CFG"), ConfigOfVersion(" 22"));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-?"}, std::vector<std::string>{"--view", "KOL-VANE.CFG"}}) {
    for (const bool ignored : {false, true}) {
      SCOPED_TRACE(arguments[0] +
                   (ignored ? ", SIGPIPE ignored by the caller" : ", SIGPIPE as usual"));
      const RunResult run = RunIntoClosedPipe(dir.Path(), arguments, ignored);
      EXPECT_EQ(run.status, 128 + SIGPIPE);
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
}  // namespace kv::testing
