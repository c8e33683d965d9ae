// The league's two signed files, plain text with LF line ends (less shows them as they are):
// a member's score packet and the hub's league table. Every line before the last is signed;
// the last is "signature ed25519ph:BASE64". See the manual page for both formats.
//
//   KOL-VANE LEAGUE PACKET 1          KOL-VANE LEAGUE TABLE 1
//   league NAME                       league NAME
//   board Z:N/F[.P]                   hub Z:N/F[.P]
//   name BOARD'S NAME                 made YYYY-MM-DDTHH:MM:SSZ
//   game 2.4                          sequence N
//   made YYYY-MM-DDTHH:MM:SSZ         board ADDRESS TAG POINTS PLAYERS MADE fresh|stale NAME
//   sequence N                        ...
//   w POINTS NAME                     player POINTS TAG NAME
//   ...                               ...
//   end                               end
//   signature ed25519ph:...           signature ed25519ph:...
//
// Names are code page 437 bytes: "%" and the bytes below 32, 127 and above are written as
// %XX (two upper-case hex digits), every other byte as itself, so every byte 1 to 255 comes
// back as it was. Winners and players come in order of points, highest first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "league/address.h"
#include "league/keys.h"
#include "platform/files.h"

namespace kv::league {

inline constexpr std::string_view kPacketFirstLine = "KOL-VANE LEAGUE PACKET 1";
inline constexpr std::string_view kTableFirstLine = "KOL-VANE LEAGUE TABLE 1";
// No line of either file is longer: a name of the game is far shorter.
inline constexpr std::size_t kLongestLine = 4096;

std::string EscapeName(std::string_view name);
// False for a "%" not followed by two hex digits, a %00, or a byte that must be escaped.
bool UnescapeName(std::string_view text, std::string& name);

// Points as a packet writes them: the shortest decimal that reads back as the same float.
std::string PointsText(float points);
// Points of a packet's text: a decimal number, finite; none for anything else.
std::optional<float> ParsePoints(std::string_view text);

// "YYYY-MM-DDTHH:MM:SSZ" of seconds since 1970, and back (none for any other text).
std::string UtcText(std::int64_t seconds);
std::optional<std::int64_t> ParseUtc(std::string_view text);

// Why a file received is not taken: one short text, told with the file and its board.
struct Refusal {
  std::string cause;
};

// Where a signed file's bytes come from: `read` fills up to `count` bytes at an offset and
// says how many it gave (fewer only at the end).
struct ByteSource {
  std::function<std::size_t(std::uint64_t offset, char* into, std::size_t count)> read;
  std::uint64_t size = 0;
};
ByteSource SourceOf(const std::string& bytes);  // the string must outlive the source

// Reads a signed file a line at a time, never more than a buffer of it in memory. Throws
// Refusal for what no file of the format holds.
class SignedReader {
 public:
  // Looks at the size first (over `most`: refused unread) and at the signature line.
  SignedReader(ByteSource source, std::uint64_t most);
  // Whether the signature is that of every byte before its line, by `key`. Reads the file
  // once, from the start; the lines are then read from the start again.
  bool Verify(const PublicKey& key);
  // The next line without its LF; false after the last before the signature.
  bool Next(std::string_view& line);
  // Reads the lines from the start again.
  void Rewind();

 private:
  void Fill();

  ByteSource source_;
  std::uint64_t bodyEnd_ = 0;
  std::string signature_;
  std::uint64_t offset_ = 0;  // of the buffer's first byte
  std::string buffer_;
  std::size_t at_ = 0;
};

struct PacketHeader {
  std::string league, boardName, game, made;
  Address board;
  std::int64_t madeSeconds = 0;
  std::uint64_t sequence = 0;
};
// The header lines at the reader's start. Refusal for any line out of its place or form.
PacketHeader ReadPacketHeader(SignedReader& reader);
// The next winner line into `points` and `name`; false at "end". Refusal for a line out of
// form, or points above the line before them (`lastPoints`, updated).
bool NextWinner(SignedReader& reader, float& lastPoints, float& points, std::string& name);

struct TableHeader {
  std::string league, made;
  Address hub;
  std::int64_t madeSeconds = 0;
  std::uint64_t sequence = 0;
};
struct BoardRow {
  Address address;
  std::string tag, name, made;
  double points = 0;
  std::uint64_t players = 0;
  bool stale = false;
};
struct PlayerRow {
  float points = 0;
  std::string tag, name;
};
TableHeader ReadTableHeader(SignedReader& reader);
// The table's lines after the header, in order: every board line, then every player line
// (in order of points), then "end". Refusal for any line out of its place, form or order.
struct TableLine {
  enum Kind { kBoard, kPlayer, kEnd } kind = kEnd;
  BoardRow board;
  PlayerRow player;
};
void NextTableLine(SignedReader& reader, TableLine& line, float& lastPoints);

// Writes a signed file through the safe writer, its bytes signed as they go.
class SignedWriter {
 public:
  SignedWriter(const std::string& path, std::string source);
  void Line(std::string_view line);
  // The signature line, then the file committed.
  void Commit(const SecretKey& key);

 private:
  Signing signing_;
  platform::OutputFile file_;
  std::string line_;
};

}  // namespace kv::league
