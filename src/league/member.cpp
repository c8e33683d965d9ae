/*
 * Handles both directions of a member's traffic. Going out, the winners are read, sorted by
 * points, written as signed lines and queued for the hub once the file is complete. Coming in,
 * tables are moved out of the inbound before they are opened, checked in full, and the one of the
 * highest sequence replaces the current table. The sequence number stored in the spool links one
 * run to the next: a table not above it is refused.
 */
#include "league/member.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "league/outbound.h"
#include "league/packet.h"
#include "league/spool.h"
#include "platform/errors.h"
#include "platform/spool_files.h"

namespace kv::league {
namespace {

// Holds its own copy of the name, since the records are handed over one at a time while the file
// is read.
struct Winner {
  float points;
  std::string name;
};

// Zeros in front make names sort as text in the order of their numbers: 42 becomes "000000000042".
// A number of more than 12 digits is written in full.
std::string Padded(std::uint64_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "%012llu", static_cast<unsigned long long>(number));
  return text;
}

std::vector<Winner> ReadAllWinners(const platform::FileOpener& openWinners) {
  std::vector<Winner> winners;
  platform::InputFile file = openWinners();
  ranking::ReadWinners(file, -std::numeric_limits<float>::infinity(),
                       [&](const ranking::WinnerRecord& record) {
                         // A value no order can place has no place in a table either.
                         if (std::isfinite(record.points)) {
                           winners.push_back({record.points, std::string(record.name)});
                         }
                       });
  // The reader of a packet refuses points that rise from one line to the next, so the order is
  // part of the format. Winners with equal points keep their order from the file.
  std::stable_sort(winners.begin(), winners.end(),
                   [](const Winner& a, const Winner& b) { return a.points > b.points; });
  return winners;
}

}  // namespace

std::string WriteScorePacket(const LeagueConfig& config, const bulletin::Job& job,
                             const shell::Installation& installation,
                             const platform::FileOpener& openWinners) {
  const SpoolPaths spool = OpenSpool(config);
  // Key and winners are read before a sequence number is asked for, so a failure in either comes
  // before that step.
  SecretKey key;
  ReadSecretKey(config.secretKey, key);
  const std::vector<Winner> winners = ReadAllWinners(openWinners);
  const std::uint64_t sequence = NextSequence(config);
  const std::string path =
      spool.out + "/kv-" + AddressFileName(config.address) + "-" + Padded(sequence) + ".kvp";
  SignedWriter packet(path, "the league's spool");
  // These lines stand in the order in which ReadPacketHeader expects them; a change here needs the
  // same change there.
  packet.Line(kPacketFirstLine);
  packet.Line("league " + EscapeName(config.name));
  packet.Line("board " + AddressText(config.address));
  packet.Line("name " + EscapeName(job.sysopName));
  packet.Line(installation.gameVersion == 23 ? "game 2.3" : "game 2.4");
  packet.Line("made " + UtcText(platform::UnixSeconds()));
  packet.Line("sequence " + std::to_string(sequence));
  for (const Winner& winner : winners) {
    // The name comes last because it may hold blanks: the reader takes the points up to the first
    // blank and the rest as the name.
    packet.Line("w " + PointsText(winner.points) + " " + EscapeName(winner.name));
  }
  packet.Line("end");
  packet.Commit(key);
  // Queued after Commit, so the mailer is not pointed at a packet still being written. If the node
  // is busy the result is false and ignored here: the packet stays in the spool.
  QueueFile(config, config.hub, path);
  return path;
}

namespace {

// `path` is where the file lies after its move to the incoming directory, not its place in the
// inbound.
struct Candidate {
  std::string path;
  std::uint64_t sequence = 0;
};

// The table at `path` checked; its sequence, or Refusal.
std::uint64_t CheckTable(const LeagueConfig& config, const std::string& path, std::uint64_t last) {
  platform::RandomReader file;
  if (std::string why = file.Open(path); !why.empty()) throw Refusal{why};
  SignedReader reader(
      {[&file](std::uint64_t at, char* into, std::size_t n) { return file.Read(at, into, n); },
       file.Size()},
      config.maxPacket);
  // The signature is checked before any line is interpreted. Verify also rewinds the reader, so
  // the header is read from the first line.
  if (!reader.Verify(config.hubKey)) throw Refusal{"not signed by the hub's key (hub-key)"};
  const TableHeader header = ReadTableHeader(reader);
  if (header.league != config.name) throw Refusal{"a table of another league"};
  if (!(header.hub == config.hub))
    throw Refusal{"from another hub than " + AddressText(config.hub)};
  if (header.sequence <= last) {
    throw Refusal{"stale: sequence " + std::to_string(header.sequence) +
                  " is not above the last taken, " + std::to_string(last)};
  }
  // Widening to 64 bits is needed: the largest stale-days, 36500, gives 3,153,600,000 seconds,
  // more than a 32-bit int holds. With 14 days the limit is 1,209,600 seconds, and a table of
  // exactly that age still passes.
  if (platform::UnixSeconds() - header.madeSeconds > std::int64_t{config.staleDays} * 86400) {
    throw Refusal{"stale: made " + header.made + ", more than stale-days ago"};
  }
  // One `line` serves the whole loop, because NextTableLine looks at the kind left by the call
  // before. The rows are read just to check them, so a malformed one is found before the table
  // replaces the current one.
  TableLine line;
  float lastPoints = std::numeric_limits<float>::infinity();
  do {
    NextTableLine(reader, line, lastPoints);
  } while (line.kind != TableLine::kEnd);
  return header.sequence;
}

}  // namespace

std::string TakeLeagueTable(const LeagueConfig& config) {
  const SpoolPaths spool = OpenSpool(config);
  const std::string current = config.spool + "/league.kvt";
  const std::string sequencePath = config.spool + "/league.sequence";
  const std::uint64_t last = ReadNumber(sequencePath);
  const std::string hub = AddressText(config.hub);
  std::vector<Candidate> taken;
  for (const std::string& name : platform::ListDirectory(config.inbound)) {
    if (!EndsWith(name, ".kvt")) continue;
    const std::string from = config.inbound + "/" + name;
    const platform::EntryKind kind = platform::KindAt(from);
    // A directory is left where it is, and an entry gone since the listing is passed over.
    if (kind == platform::EntryKind::kDirectory || kind == platform::EntryKind::kNothing) continue;
    if (kind != platform::EntryKind::kRegular) {
      TellRefusal(platform::MoveAside(from, spool.refused), hub, "not a regular file");
      continue;
    }
    const std::string moved = platform::MoveAside(from, spool.incoming);
    try {
      // Each file is measured against the same `last`, so several can pass. With 7 taken last,
      // files of 9, 8 and 10 are all candidates; the sort below puts 10 first and the other two
      // are refused.
      taken.push_back({moved, CheckTable(config, moved, last)});
    } catch (const Refusal& refusal) {
      TellRefusal(platform::MoveAside(moved, spool.refused), hub, refusal.cause);
    }
  }
  // The newest is shown; the others were good, but are older than it.
  std::stable_sort(taken.begin(), taken.end(),
                   [](const Candidate& a, const Candidate& b) { return a.sequence > b.sequence; });
  for (std::size_t i = 1; i < taken.size(); ++i) {
    TellRefusal(platform::MoveAside(taken[i].path, spool.refused), hub,
                "stale: a newer table came with it");
  }
  if (taken.empty()) return {};
  // The number is stored before the table is moved, so the current table is never newer than the
  // number on record.
  WriteNumber(sequencePath, taken.front().sequence);
  platform::MoveReplacing(taken.front().path, current);
  return current;
}

}  // namespace kv::league
