// Out of memory from the first instruction on: whatever the limit, a run that starts at all ends
// with "out of memory" and 74 (or does its job), never with the runtime's abort. Nothing runs
// before main that could fail: the program has no dynamic initialisers of its own.
#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/process.h"

namespace kv::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A namespace-scope object built by code (a std::string made by a call, say) gets a function
// of the compiler's that runs before main; its symbol names it.
TEST(LowMemory, NoInitialiserRunsBeforeMain) {
  // The toolchain's nm: a cross-built binary is read by its own.
  const std::string symbols = CommandOutput("'" KV_NM "' '" KV_BINARY "' 2>/dev/null");
  ASSERT_NE(symbols.find(" main"), std::string::npos) << "nm found no symbols in " KV_BINARY;
  std::string initialisers;
  for (std::size_t at = symbols.find("_GLOBAL__sub_I_"); at != std::string::npos;
       at = symbols.find("_GLOBAL__sub_I_", at + 1)) {
    initialisers += symbols.substr(at, symbols.find('\n', at) - at) + "\n";
  }
  EXPECT_EQ(initialisers, "");
}

RunResult RunLimited(const ScratchDir& dir, long kilobytes) {
  RunOptions options;
  options.launcher = {"/bin/sh", "-c",
                      "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\""};
  return RunKolVane(dir.Path(), {"-R", "-I"}, options);
}

// The dynamic loader could not map or link a library the program needs ("error while loading
// shared libraries", or its bare "out of memory"), or died before it could say so: main was
// never reached.
bool FromTheLoader(const RunResult& run) {
  return run.status == 127 && run.err.rfind("kol-vane: ", 0) != 0;
}
bool NotStarted(const RunResult& run) {
  const bool loader = FromTheLoader(run);
  const bool silent = run.status == 128 + SIGSEGV && run.err.empty() && run.out.empty();
  return loader || silent;
}

// From the lowest limit the program starts under, up past the one it does its job under: every
// step ends as main ends a run out of memory, or does the job.
TEST(LowMemory, EveryLimitEndsWithAReportOrTheJob) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer takes more address space than any limit";
  if (!Emulator().empty()) GTEST_SKIP() << "the emulator's own memory counts under the limit";
  ScratchDir dir;
  dir.InstallSample();
  long lowest = 1024;
  while (lowest < 256 * 1024 && NotStarted(RunLimited(dir, lowest))) lowest += 256;
  ASSERT_LT(lowest, 256 * 1024) << "never started";
  lowest = std::max(1024L, lowest - 256);
  while (NotStarted(RunLimited(dir, lowest))) lowest += 4;
  int ended = 0;
  int done = 0;
  for (long limit = lowest; limit < lowest + 4096 && done < 8; limit += 4) {
    SCOPED_TRACE("ulimit -v " + std::to_string(limit));
    const RunResult run = RunLimited(dir, limit);
    if (FromTheLoader(run)) continue;
    EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << run.err;
    if (run.status == 0) {
      ++done;
      continue;
    }
    ++ended;
    EXPECT_EQ(run.status, 74) << run.err;
    EXPECT_NE(run.err.find("kol-vane: out of memory\n"), std::string::npos) << run.err;
  }
  EXPECT_GT(ended, 0) << "no limit ran out of memory: the sweep missed the start";
  EXPECT_EQ(done, 8) << "the job never ran within the sweep";
}

}  // namespace
}  // namespace kv::testing
