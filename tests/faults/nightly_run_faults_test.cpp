// The nightly run (-R -I) on the sample installation when the machine fails: every file
// operation that changes the disk, and then every one that reads, is made to fail in turn.
// Whatever fails, the run ends with 74 and one line naming the file and the error, no temporary
// file stays behind, and every bulletin is either as it was or, when it had already replaced
// its old file, complete.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "faults/faults.h"
#include "support/process.h"

namespace kv::testing {
namespace {

const char* const kFakeTime = "2026-06-21 13:45:00";

// The sample's bulletins, as named on lines 7 to 12 of its KOL-VANE.CFG.
const std::vector<std::string> kBulletins = {"RANKING.TXT", "INFO.TXT",    "RANKING.ANS",
                                             "INFO.ANS",    "RANKING.BBS", "INFO.BBS"};

std::string OldBulletin(const std::string& name) {
  return "yesterday's " + name + "\r\n";
}

void SetOldBulletins(const ScratchDir& dir, bool hadBulletins) {
  for (const std::string& name : kBulletins) {
    if (hadBulletins) {
      WriteBytes(dir.File(name), OldBulletin(name));
    } else {
      std::filesystem::remove(dir.File(name));
    }
  }
}

RunResult RunNightly(const ScratchDir& dir, FaultPlan plan) {
  plan.fakeTime = kFakeTime;
  return RunWithFaults(KV_BINARY, dir.Path(), {"-R", "-I"}, plan);
}

// The bulletin an operation works on: the temporary file ".NAME.kv-XXXXXX" belongs to NAME,
// and the fsync of the directory after a rename to the file just renamed.
std::string BulletinOf(const FileOperation& op, const std::string& lastRenamed) {
  if (op.kind == "rename") return op.file;
  const std::size_t slash = op.file.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : op.file.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? op.file : op.file.substr(slash + 1);
  const std::size_t mark = base.rfind(".kv-");
  if (base.size() > 1 && base[0] == '.' && mark != std::string::npos && mark > 1) {
    return directory + base.substr(1, mark - 1);
  }
  return lastRenamed;
}

std::vector<std::string> BulletinsOf(const std::vector<FileOperation>& operations) {
  std::vector<std::string> bulletins;
  std::string lastRenamed;
  for (const FileOperation& op : operations) {
    bulletins.push_back(BulletinOf(op, lastRenamed));
    if (op.kind == "rename") lastRenamed = op.file;
  }
  return bulletins;
}

TEST(NightlyRunFaults, ProbeSeesEveryBulletinWrittenSafely) {
  ScratchDir logs;
  ScratchDir dir;
  dir.InstallSample();
  SetOldBulletins(dir, true);
  RunResult run = RunNightly(dir, Probe(logs.File("ops")));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<FileOperation> operations = ReadOperationLog(logs.File("ops"));
  const std::vector<std::string> bulletins = BulletinsOf(operations);
  // Per bulletin: its own temporary file, written, flushed to disk, closed, renamed over the
  // old one, and the directory flushed; runs of writes count as one step here.
  std::map<std::string, std::vector<std::string>> steps;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    std::vector<std::string>& kinds = steps[bulletins[i]];
    if (operations[i].kind == "write" && !kinds.empty() && kinds.back() == "write") continue;
    kinds.push_back(operations[i].kind);
  }
  const std::vector<std::string> safe = {"create", "write", "fsync", "close", "rename", "fsync"};
  ASSERT_EQ(steps.size(), kBulletins.size());
  for (const std::string& name : kBulletins) EXPECT_EQ(steps[name], safe) << name;
  // The information bulletins replace their old files only once all three are complete.
  std::size_t lastInfoClose = 0, firstInfoRename = operations.size();
  for (std::size_t i = 0; i < operations.size(); ++i) {
    if (bulletins[i].rfind("INFO.", 0) != 0) continue;
    if (operations[i].kind == "close") lastInfoClose = i;
    if (operations[i].kind == "rename") firstInfoRename = std::min(firstInfoRename, i);
  }
  EXPECT_LT(lastInfoClose, firstInfoRename);
  for (const std::string& name : kBulletins) {
    EXPECT_NE(ReadBytes(dir.File(name)), OldBulletin(name)) << name;
  }
}

// Runs the sweep: every operation of the probe fails in turn with each error of `errors`.
void Sweep(bool hadBulletins, bool everyRealisticError) {
  ScratchDir logs;
  ScratchDir dir;
  dir.InstallSample();
  SetOldBulletins(dir, hadBulletins);
  const std::string config = ReadBytes(dir.File("KOL-VANE.CFG"));
  std::map<std::string, std::string> game;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("GAME"))) {
    game[entry.path().filename().string()] = ReadBytes(entry.path().string());
  }

  RunResult probe = RunNightly(dir, Probe(logs.File("ops")));
  ASSERT_EQ(probe.status, 0) << probe.err;
  std::map<std::string, std::string> complete;
  for (const std::string& name : kBulletins) complete[name] = ReadBytes(dir.File(name));
  const std::vector<FileOperation> operations = ReadOperationLog(logs.File("ops"));
  const std::vector<std::string> bulletins = BulletinsOf(operations);
  ASSERT_GE(operations.size(), 6 * kBulletins.size());

  std::set<std::string> renamed;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    const FileOperation& op = operations[i];
    std::vector<std::string> errors = RealisticErrors(op.kind);
    if (!everyRealisticError) errors.resize(1);
    for (const std::string& error : errors) {
      SCOPED_TRACE("operation " + std::to_string(op.n) + " (" + op.kind + " " + op.file +
                   ") fails with " + error + (hadBulletins ? "" : ", no bulletins before"));
      SetOldBulletins(dir, hadBulletins);
      RunResult run = RunNightly(dir, FailAt(op.n, error));
      EXPECT_EQ(run.status, 74);
      EXPECT_EQ(run.err,
                FileErrorLine(dir.Path(), bulletins[i], error, SampleSource(bulletins[i])));
      EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
      for (const std::string& name : kBulletins) {
        if (renamed.count(name) != 0) {
          EXPECT_TRUE(ReadBytes(dir.File(name)) == complete[name]) << name << " (already replaced)";
        } else if (hadBulletins) {
          EXPECT_EQ(ReadBytes(dir.File(name)), OldBulletin(name)) << name;
        } else {
          EXPECT_FALSE(PathExists(dir.File(name))) << name;
        }
      }
      // Nothing else is touched: the configuration and the game's files are as they were.
      EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), config);
      std::map<std::string, std::string> gameAfter;
      for (const auto& entry : std::filesystem::directory_iterator(dir.File("GAME"))) {
        gameAfter[entry.path().filename().string()] = ReadBytes(entry.path().string());
      }
      EXPECT_TRUE(gameAfter == game) << "the game's files changed";
      std::vector<std::string> expectedEntries = {"GAME", "KOL-VANE.CFG"};
      for (const std::string& name : kBulletins) {
        if (hadBulletins || renamed.count(name) != 0) expectedEntries.push_back(name);
      }
      std::sort(expectedEntries.begin(), expectedEntries.end());
      EXPECT_EQ(dir.Entries(), expectedEntries);
    }
    if (op.kind == "rename") renamed.insert(op.file);
  }
  EXPECT_EQ(renamed.size(), kBulletins.size());
}

// Old bulletins in place (every night but the first): each operation with every error a real
// disk or mount gives for it.
TEST(NightlyRunFaults, EveryFailingOperationLeavesOldOrCompleteBulletins) {
  Sweep(true, true);
}

// The first night, no bulletins yet: each operation with one error.
TEST(NightlyRunFaults, EveryFailingOperationOnTheFirstNightLeavesNoPartialBulletin) {
  Sweep(false, false);
}

// Reading fails: a file that cannot be opened (no permission, a failing disk), a read that
// fails half way. The line names the file being read. The directory listing of the game
// directory counts as reading it; the directory opened for the fsync after a rename does not
// matter: a bulletin already in place stays, unsynced, and the run goes on. Nor does the listing
// of a bulletin's directory for the temporaries a killed run left: those stay, and the run goes
// on.
TEST(NightlyRunFaults, EveryFailingReadLeavesOldOrCompleteBulletins) {
  ScratchDir logs;
  ScratchDir dir;
  dir.InstallSample();
  SetOldBulletins(dir, true);
  const std::string config = ReadBytes(dir.File("KOL-VANE.CFG"));
  RunResult probe = RunNightly(dir, ProbeReads(logs.File("ops")));
  ASSERT_EQ(probe.status, 0) << probe.err;
  std::map<std::string, std::string> complete;
  for (const std::string& name : kBulletins) complete[name] = ReadBytes(dir.File(name));
  const std::vector<FileOperation> sequence = ReadOperationSequence(logs.File("ops"));

  std::set<std::string> renamed;
  std::set<std::string> kindsSeen;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const FileOperation& op = sequence[i];
    if (op.n == 0) {
      if (op.kind == "rename") renamed.insert(op.file);
      continue;
    }
    kindsSeen.insert(op.kind);
    // The directory opened right after a rename, for its fsync.
    const bool syncOpen =
        (op.kind == "dir-open" && i > 0 && sequence[i - 1].kind == "rename") ||
        (op.kind == "dir-open" && i + 1 < sequence.size() && sequence[i + 1].kind == "create");
    for (const std::string& error : RealisticErrors(op.kind)) {
      SCOPED_TRACE("reading operation " + std::to_string(op.n) + " (" + op.kind + " " + op.file +
                   ") fails with " + error);
      SetOldBulletins(dir, true);
      RunResult run = RunNightly(dir, FailReadAt(op.n, error));
      EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
      EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), config);
      if (syncOpen) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        for (const std::string& name : kBulletins) {
          EXPECT_TRUE(ReadBytes(dir.File(name)) == complete[name]) << name;
        }
        continue;
      }
      EXPECT_EQ(run.status, 74);
      EXPECT_EQ(run.err, FileErrorLine(dir.Path(), op.file, error, SampleSource(op.file)));
      for (const std::string& name : kBulletins) {
        const bool replaced = renamed.count(name) != 0;
        EXPECT_TRUE(ReadBytes(dir.File(name)) == (replaced ? complete[name] : OldBulletin(name)))
            << name << (replaced ? " is not the complete new bulletin" : " is not the old one");
      }
    }
  }
  EXPECT_EQ(kindsSeen, (std::set<std::string>{"dir-open", "read", "read-open"}));
  EXPECT_EQ(renamed.size(), kBulletins.size());
}

// A game directory that cannot be listed, with VRN.CFG promising a billion slots: the run does
// not look each one up in turn but ends at once with the directory's name.
TEST(NightlyRunFaults, UnlistableGameDirectoryWithABillionSlotsEndsAtOnce) {
  ScratchDir logs;
  ScratchDir dir;
  dir.InstallSample();
  std::string vrn = ReadBytes(dir.File("GAME/VRN.CFG"));
  const std::size_t third = vrn.find("\r\n", vrn.find("\r\n") + 2) + 2;
  vrn.replace(third, vrn.find("\r\n", third) - third, "1000000000");
  WriteBytes(dir.File("GAME/VRN.CFG"), vrn);
  RunResult probe = RunWithFaults(KV_BINARY, dir.Path(), {"-I"}, ProbeReads(logs.File("ops")));
  ASSERT_EQ(probe.status, 0) << probe.err;
  int listing = 0;
  for (const FileOperation& op : ReadOperationLog(logs.File("ops"))) {
    if (op.kind == "dir-open" && op.file == "./GAME") listing = op.n;
  }
  ASSERT_GT(listing, 0);
  std::filesystem::remove(dir.File("INFO.TXT"));
  RunResult run = RunWithFaults(KV_BINARY, dir.Path(), {"-I"}, FailReadAt(listing, "EACCES"));
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(run.err, FileErrorLine(dir.Path(), "./GAME", "EACCES", "KOL-VANE.CFG line 4"));
  EXPECT_FALSE(PathExists(dir.File("INFO.TXT")));
  EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
}

// The nightly run ended by a signal (a shutdown, Ctrl-C, Ctrl-\, the session dropped, a timer,
// another program) right before and right after each operation that changes the disk, the
// signals taking turns: it dies of that signal, no temporary file stays behind, and each
// bulletin is the old one or the complete new one.
TEST(NightlyRunFaults, SignalAtEveryOperationLeavesOldOrCompleteBulletins) {
  ScratchDir logs;
  ScratchDir dir;
  dir.InstallSample();
  SetOldBulletins(dir, true);
  RunResult probe = RunNightly(dir, Probe(logs.File("ops")));
  ASSERT_EQ(probe.status, 0) << probe.err;
  std::map<std::string, std::string> complete;
  for (const std::string& name : kBulletins) complete[name] = ReadBytes(dir.File(name));
  const std::vector<FileOperation> operations = ReadOperationLog(logs.File("ops"));
  ASSERT_GE(operations.size(), 6 * kBulletins.size());

  const std::vector<EndingSignal> signals = EndingSignals();
  ASSERT_GE(2 * operations.size(), signals.size()) << "every signal comes at least once";
  std::set<std::string> renamed;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    const FileOperation& op = operations[i];
    for (const bool after : {false, true}) {
      const EndingSignal& signal = signals[(2 * i + (after ? 1 : 0)) % signals.size()];
      SCOPED_TRACE(std::string("SIG") + signal.name + (after ? " right after" : " right before") +
                   " operation " + std::to_string(op.n) + " (" + op.kind + " " + op.file + ")");
      SetOldBulletins(dir, true);
      RunResult run = RunNightly(dir, SignalAt(op.n, signal.name, after));
      EXPECT_EQ(run.status, 128 + signal.number);
      EXPECT_EQ(run.err, "");
      const std::vector<std::string> left = TemporaryFilesBelow(dir.Path());
      EXPECT_EQ(left, std::vector<std::string>{});
      for (const std::string& file : left) std::filesystem::remove(file);
      for (const std::string& name : kBulletins) {
        const bool replaced =
            renamed.count(name) != 0 || (after && op.kind == "rename" && op.file == name);
        EXPECT_TRUE(ReadBytes(dir.File(name)) == (replaced ? complete[name] : OldBulletin(name)))
            << name << (replaced ? " is not the complete new bulletin" : " is not the old one");
      }
    }
    if (op.kind == "rename") renamed.insert(op.file);
  }
}

}  // namespace
}  // namespace kv::testing
