// -C run by the real binary without a terminal: it ends at once, says what it needs, and
// touches nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/config_file.h"
#include "support/process.h"

namespace kv {
namespace {

using testing::RunKolVane;
using testing::ScratchDir;

TEST(ConfigurationWithoutATerminal, EndsWithStatus64AndAMessage) {
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "with KOL-VANE.CFG" : "without KOL-VANE.CFG");
    ScratchDir dir;
    const std::string original =
        testing::ConfigWith({"Name", "", "C:\\TV\\", "110", "1", " ", " ", " ", " ", " ", " "},
                            testing::ColourValues([](int) { return "7"; }))
            .Bytes();
    if (withFile) testing::WriteBytes(dir.File("KOL-VANE.CFG"), original);

    // Standard input from /dev/null and output to files: no terminal anywhere.
    const testing::RunResult run = RunKolVane(dir.Path(), {"-C"});
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.out, "");
#ifdef _WIN32
    // The Windows console keeps its 80 x 25 for the configuration program.
    const std::string size = "80 x 25";
#else
    const std::string size = "80 x 24";
#endif
    EXPECT_NE(run.err.find("interactive terminal of at least " + size), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    if (withFile) {
      EXPECT_EQ(testing::ReadBytes(dir.File("KOL-VANE.CFG")), original);
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
    } else {
      EXPECT_TRUE(dir.Entries().empty());
    }
  }
}

}  // namespace
}  // namespace kv
