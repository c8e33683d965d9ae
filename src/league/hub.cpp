#include "league/hub.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <queue>
#include <vector>

#include "league/outbound.h"
#include "league/packet.h"
#include "league/spool.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/spool_files.h"

namespace kv::league {
namespace {

constexpr int kBestPlayers = 10;

ByteSource SourceOfFile(const platform::RandomReader& file) {
  return {[&file](std::uint64_t at, char* into, std::size_t n) { return file.Read(at, into, n); },
          file.Size()};
}

std::string Padded(std::uint64_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "%012llu", static_cast<unsigned long long>(number));
  return text;
}

// What the hub keeps of each member's current packet: its sequence, its players and the points
// of its best ten, in spool/boards/states, a line per member ("Z-N-F-P SEQUENCE PLAYERS BEST").
struct BoardState {
  std::uint64_t sequence = 0, players = 0;
  double best = 0;
};

std::string StatesPath(const SpoolPaths& spool) {
  return spool.boards + "/states";
}

// Every member's state, in the order of LEAGUE.CFG; a member without a line has taken none.
std::vector<BoardState> ReadStates(const LeagueConfig& config, const SpoolPaths& spool) {
  std::vector<BoardState> states(config.members.size());
  const std::string path = StatesPath(spool);
  if (platform::KindAt(path) == platform::EntryKind::kNothing) return states;
  const std::string text = platform::ReadSmallFile(path, std::size_t{64} << 20);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    const std::size_t blank = line.find(' ');
    BoardState state;
    const char* from = line.data() + std::min(blank + 1, line.size());
    const char* stop = line.data() + line.size();
    for (std::uint64_t* number : {&state.sequence, &state.players}) {
      const auto [next, error] = std::from_chars(from, stop, *number);
      if (error != std::errc{} || next == stop || *next != ' ') {
        throw DataError{path, "holds no board's state"};
      }
      from = next + 1;
    }
    if (std::from_chars(from, stop, state.best).ec != std::errc{}) {
      throw DataError{path, "holds no board's state"};
    }
    for (std::size_t i = 0; i < config.members.size(); ++i) {
      if (AddressFileName(config.members[i].address) == line.substr(0, blank)) states[i] = state;
    }
  }
  return states;
}

void WriteStates(const LeagueConfig& config, const SpoolPaths& spool,
                 const std::vector<BoardState>& states) {
  platform::OutputFile file(platform::Drives{}, platform::VerbatimName(StatesPath(spool)));
  for (std::size_t i = 0; i < states.size(); ++i) {
    char text[96];
    std::snprintf(text, sizeof text, " %llu %llu %.17g\n",
                  static_cast<unsigned long long>(states[i].sequence),
                  static_cast<unsigned long long>(states[i].players), states[i].best);
    file.Write(AddressFileName(config.members[i].address) + text);
  }
  file.Commit();
}

// What an intake has taken: each member's state, the packets accepted and to whom.
struct Intake {
  std::vector<BoardState> states;
  std::vector<std::pair<std::string, std::size_t>> accepted;  // path in incoming/, member
};

// Checks the packet at `path` (already in the spool): the member, then the signature, then
// everything else. The member it is from; Refusal otherwise, `board` set as soon as the packet
// names one, for the message. The member's state is the packet's from then on.
std::size_t CheckPacket(const LeagueConfig& config, Intake& intake, const std::string& path,
                        std::string& board) {
  platform::RandomReader file;
  if (std::string why = file.Open(path); !why.empty()) throw Refusal{why};
  SignedReader reader(SourceOfFile(file), config.maxPacket);
  // The board line only chooses the key; nothing is trusted before the signature holds.
  PacketHeader header = ReadPacketHeader(reader);
  board = AddressText(header.board);
  const Member* member = MemberAt(config, header.board);
  if (member == nullptr) throw Refusal{"no member of the league has that address"};
  if (!reader.Verify(member->key)) {
    throw Refusal{"the signature is not that of the member's key (changed, or signed by another)"};
  }
  header = ReadPacketHeader(reader);
  if (header.league != config.name) throw Refusal{"a packet of another league"};
  const auto index = static_cast<std::size_t>(member - config.members.data());
  const BoardState& last = intake.states[index];
  if (header.sequence <= last.sequence) {
    throw Refusal{"replay: sequence " + std::to_string(header.sequence) +
                  " is not above the last taken, " + std::to_string(last.sequence)};
  }
  BoardState state{header.sequence, 0, 0};
  float lastPoints = std::numeric_limits<float>::infinity(), points = 0;
  std::string name;
  while (NextWinner(reader, lastPoints, points, name)) {
    if (state.players++ < kBestPlayers) state.best += points;
  }
  intake.states[index] = state;
  return index;
}

// A packet already in spool/incoming checked, and taken or moved to spool/refused.
void CheckMoved(const LeagueConfig& config, const SpoolPaths& spool, const std::string& moved,
                Intake& intake) {
  std::string board = "unknown";
  try {
    intake.accepted.emplace_back(moved, CheckPacket(config, intake, moved, board));
  } catch (const Refusal& refusal) {
    TellRefusal(platform::MoveAside(moved, spool.refused), board, refusal.cause);
  }
}

void TakePacket(const LeagueConfig& config, const SpoolPaths& spool, const std::string& from,
                Intake& intake) {
  const platform::EntryKind kind = platform::KindAt(from);
  if (kind == platform::EntryKind::kDirectory || kind == platform::EntryKind::kNothing) return;
  if (kind != platform::EntryKind::kRegular) {
    TellRefusal(platform::MoveAside(from, spool.refused), "unknown", "not a regular file");
    return;
  }
  // Out of the mailer's reach before it is read: what is checked is what is kept.
  CheckMoved(config, spool, platform::MoveAside(from, spool.incoming), intake);
}

}  // namespace

int TakePackets(const LeagueConfig& config) {
  const SpoolPaths spool = OpenSpool(config);
  Intake intake{ReadStates(config, spool), {}};
  // What a run that ended early left moved but not yet taken in comes first.
  for (const std::string& name : platform::ListDirectory(spool.incoming)) {
    if (platform::KindAt(spool.incoming + "/" + name) == platform::EntryKind::kRegular) {
      CheckMoved(config, spool, spool.incoming + "/" + name, intake);
    }
  }
  for (const std::string& name : platform::ListDirectory(config.inbound)) {
    if (EndsWith(name, ".kvp")) TakePacket(config, spool, config.inbound + "/" + name, intake);
  }
  if (intake.accepted.empty()) return 0;
  // The sequences first, once for the night: after a crash between the two a packet taken is
  // left in spool/incoming, and none is ever taken twice.
  WriteStates(config, spool, intake.states);
  for (const auto& [path, member] : intake.accepted) {
    platform::MoveReplacing(
        path, spool.boards + "/" + AddressFileName(config.members[member].address) + ".kvp");
  }
  return static_cast<int>(intake.accepted.size());
}

namespace {

// One member's current packet, read a line at a time during the merge.
struct Stream {
  const Member* member = nullptr;
  platform::RandomReader file;
  std::unique_ptr<SignedReader> reader;
  PacketHeader header;
  BoardState state;
  float lastPoints = std::numeric_limits<float>::infinity();
  float points = 0;
  std::string name;

  bool Advance() {
    try {
      return NextWinner(*reader, lastPoints, points, name);
    } catch (const Refusal& refusal) {
      throw DataError{file.Path(), refusal.cause};
    }
  }
};

std::vector<std::unique_ptr<Stream>> OpenStreams(const LeagueConfig& config,
                                                 const SpoolPaths& spool) {
  std::vector<std::unique_ptr<Stream>> streams;
  const std::vector<BoardState> states = ReadStates(config, spool);
  for (std::size_t i = 0; i < config.members.size(); ++i) {
    const Member& member = config.members[i];
    const std::string path = spool.boards + "/" + AddressFileName(member.address) + ".kvp";
    if (platform::KindAt(path) != platform::EntryKind::kRegular) continue;
    auto stream = std::make_unique<Stream>();
    stream->member = &member;
    if (std::string why = stream->file.Open(path); !why.empty()) throw FileError{path, why};
    try {
      stream->reader = std::make_unique<SignedReader>(SourceOfFile(stream->file), config.maxPacket);
      stream->header = ReadPacketHeader(*stream->reader);
    } catch (const Refusal& refusal) {
      throw DataError{path, refusal.cause};
    }
    stream->state = states[i];
    streams.push_back(std::move(stream));
  }
  return streams;
}

void WriteBoards(SignedWriter& table, const LeagueConfig& config,
                 const std::vector<std::unique_ptr<Stream>>& streams) {
  std::vector<const Stream*> boards;
  boards.reserve(streams.size());
  for (const auto& stream : streams) boards.push_back(stream.get());
  std::stable_sort(boards.begin(), boards.end(),
                   [](const Stream* a, const Stream* b) { return a->state.best > b->state.best; });
  const std::int64_t now = platform::UnixSeconds();
  for (const Stream* board : boards) {
    const bool stale = now - board->header.madeSeconds > std::int64_t{config.staleDays} * 86400;
    table.Line("board " + AddressText(board->header.board) + " " + board->member->tag + " " +
               PointsText(static_cast<float>(board->state.best)) + " " +
               std::to_string(board->state.players) + " " + board->header.made + " " +
               (stale ? "stale" : "fresh") + " " + EscapeName(board->header.boardName));
  }
}

// Every player over the threshold, highest first, k packets read at once: a heap of each
// packet's next winner, so memory holds one line of each.
void MergePlayers(SignedWriter& table, std::vector<std::unique_ptr<Stream>>& streams,
                  float pointsThreshold) {
  const auto lower = [&](std::size_t a, std::size_t b) {
    if (streams[a]->points != streams[b]->points) return streams[a]->points < streams[b]->points;
    return a > b;  // equal points: the member listed first in LEAGUE.CFG first
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(lower)> heads(lower);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (streams[i]->Advance()) heads.push(i);
  }
  std::string line;
  while (!heads.empty()) {
    const std::size_t i = heads.top();
    heads.pop();
    Stream& stream = *streams[i];
    if (stream.points < pointsThreshold) continue;  // and every later one of it
    line.assign("player ");
    line.append(PointsText(stream.points)).append(" ").append(stream.member->tag).append(" ");
    line.append(EscapeName(stream.name));
    table.Line(line);
    if (stream.Advance()) heads.push(i);
  }
}

}  // namespace

std::string MakeLeagueTable(const LeagueConfig& config, float pointsThreshold) {
  const SpoolPaths spool = OpenSpool(config);
  SecretKey key;
  ReadSecretKey(config.secretKey, key);
  std::vector<std::unique_ptr<Stream>> streams = OpenStreams(config, spool);
  const std::uint64_t sequence = NextSequence(config);
  const std::string path = spool.out + "/kv-league-" + Padded(sequence) + ".kvt";
  SignedWriter table(path, "the league's spool");
  table.Line(kTableFirstLine);
  table.Line("league " + EscapeName(config.name));
  table.Line("hub " + AddressText(config.address));
  table.Line("made " + UtcText(platform::UnixSeconds()));
  table.Line("sequence " + std::to_string(sequence));
  WriteBoards(table, config, streams);
  MergePlayers(table, streams, pointsThreshold);
  table.Line("end");
  table.Commit(key);
  return path;
}

void QueueLeagueTable(const LeagueConfig& config, const std::string& table) {
  const std::string base = table.substr(table.rfind('/') + 1);
  for (const Member& member : config.members) {
    const std::string directory = config.spool + "/out/" + AddressFileName(member.address);
    platform::MakeDirectories(directory);
    const std::string copy = directory + "/" + base;
    if (platform::KindAt(copy) == platform::EntryKind::kNothing) platform::LinkFile(table, copy);
    QueueFile(config, member.address, copy);
  }
}

}  // namespace kv::league
