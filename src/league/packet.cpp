/*
 * Reads and writes the signed line format that score packets and league tables share. SignedWriter
 * feeds each line to both the signature and the file, then closes with a signature line;
 * SignedReader finds that line at the end first and treats what precedes it as the body. A caller
 * constructs the reader, calls Verify, reads the header and then takes rows until "end", keeping
 * the last points between calls so that the order can be checked. Input that breaks the format is
 * thrown as a Refusal with its cause.
 */
#include "league/packet.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace kv::league {
namespace {

// The piece in which Verify and Fill read, so memory use does not grow with the file.
constexpr std::size_t kChunk = 32 << 10;
// The blank belongs to the prefix: the reader cuts exactly this length off to get the signature.
constexpr std::string_view kSignature = "signature ";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A blank counts as plain, so names keep theirs. Control characters do not, which keeps a newline
// in a name from splitting its line, and neither does '%', which starts an escape.
bool Plain(unsigned char c) {
  return c >= 32 && c < 127 && c != '%';
}

// `line` as "KEY VALUE", the value given back.
bool Field(std::string_view line, std::string_view key, std::string_view& value) {
  // The length test comes first so that line[key.size()] exists. The blank after the key has to be
  // there: "w" does not match "winner 5". On false, `value` is untouched.
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ') {
    return false;
  }
  value = line.substr(key.size() + 1);
  return true;
}

// The next word of `text` (up to a blank), taken off it with the blank.
std::string_view Word(std::string_view& text) {
  // "12.5 JOE COOL" gives "12.5" and leaves "JOE COOL". At the end of the text the word is empty,
  // as it is between two blanks in a row, so callers have to check for that.
  const std::size_t blank = std::min(text.find(' '), text.size());
  const std::string_view word = text.substr(0, blank);
  text.remove_prefix(std::min(blank + 1, text.size()));
  return word;
}

std::optional<std::uint64_t> ParseCount(std::string_view text) {
  std::uint64_t value = 0;
  // 19 digits always fit 64 unsigned bits. Refusing a leading zero leaves one spelling per number:
  // "0" passes, "007" does not.
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The view returned points into the reader's buffer and holds until the next line is asked for, so
// callers parse or copy it at once.
std::string_view Expect(SignedReader& reader, std::string_view key) {
  std::string_view line, value;
  if (!reader.Next(line) || !Field(line, key, value)) {
    throw Refusal{"no '" + std::string(key) + "' line where the format has it"};
  }
  return value;
}

std::string ExpectName(SignedReader& reader, std::string_view key) {
  std::string name;
  if (!UnescapeName(Expect(reader, key), name)) {
    throw Refusal{"the '" + std::string(key) + "' line holds a byte written wrongly"};
  }
  return name;
}

Address ExpectAddress(SignedReader& reader, std::string_view key) {
  const auto address = ParseAddress(Expect(reader, key));
  if (!address) throw Refusal{"the '" + std::string(key) + "' line holds no address"};
  return *address;
}

std::uint64_t ExpectCount(SignedReader& reader, std::string_view key) {
  const auto count = ParseCount(Expect(reader, key));
  if (!count) throw Refusal{"the '" + std::string(key) + "' line holds no whole number"};
  return *count;
}

// Gives both the text, for showing, and the seconds, for reckoning the age.
std::pair<std::string, std::int64_t> ExpectTime(SignedReader& reader) {
  const std::string_view text = Expect(reader, "made");
  const auto seconds = ParseUtc(text);
  if (!seconds) throw Refusal{"the 'made' line holds no time YYYY-MM-DDTHH:MM:SSZ"};
  return {std::string(text), *seconds};
}

void ExpectFirst(SignedReader& reader, std::string_view first) {
  std::string_view line;
  if (!reader.Next(line) || line != first)
    throw Refusal{"not a file of the format '" + std::string(first) + "'"};
}

// Equal points pass, rising ones do not: 50, 50, 49.5 is in order, and 49.6 after that is refused.
// Callers start `lastPoints` at infinity so that the first row passes.
float OrderedPoints(std::string_view text, float& lastPoints) {
  const auto points = ParsePoints(text);
  if (!points) throw Refusal{"points that are no number"};
  if (*points > lastPoints) throw Refusal{"names out of the order of points"};
  lastPoints = *points;
  return *points;
}

}  // namespace

// The text "50%" becomes "50%25", and the byte 0x82 becomes "%82". The cast to unsigned keeps the
// shift below from giving a negative index for bytes above 127.
std::string EscapeName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(name.size());
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (Plain(code)) {
      text += c;
    } else {
      text += '%';
      text += kHex[code >> 4];
      text += kHex[code & 15];
    }
  }
  return text;
}

// Undoes EscapeName, and also accepts small hex letters and escapes of plain bytes ("%41" is "A").
// On false, `name` holds what was decoded up to the bad place.
bool UnescapeName(std::string_view text, std::string& name) {
  name.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The plain bytes up to the next escape go in at once.
    std::size_t plain = i;
    while (plain < text.size() && Plain(static_cast<unsigned char>(text[plain]))) ++plain;
    name.append(text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    if (text[i] != '%') return false;
    // Two digits have to follow: in "A%4" the escape starts at 1, and 1 + 2 is already the size,
    // 3.
    if (i + 2 >= text.size()) return false;
    const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    // "%00" is refused, so no decoded name holds a NUL.
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
    name += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step moves past the last of them.
    i += 2;
  }
  return true;
}

// to_chars without a precision writes the shortest text that reads back as the same float,
// whatever the locale, so points survive the trip unchanged.
std::string PointsText(float points) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, points);
  return error == std::errc{} ? std::string(text, end) : std::string("0");
}

std::optional<float> ParsePoints(std::string_view text) {
  // A decimal number as PointsText writes it: sign, digits, a point, an exponent.
  if (text.empty() || text.size() > 24) return std::nullopt;
  // The set of characters shuts out "inf" and "nan", which from_chars would otherwise read.
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e';
    if (!ok) return std::nullopt;
  }
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Stopping before the end means leftover characters, as in "1.5.2"; a number too large for a
  // float, such as 1e99, comes back as an error.
  if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string UtcText(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::optional<std::int64_t> ParseUtc(std::string_view text) {
  if (text.size() != 20) return std::nullopt;
  // A 'd' stands for any digit; the other characters have to appear as they are. This check lets
  // the lambda below subtract '0' without testing again.
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  std::tm parts{};
  // std::tm counts years from 1900 and months from 0.
  parts.tm_year = number(0, 4) - 1900;
  parts.tm_mon = number(5, 2) - 1;
  parts.tm_mday = number(8, 2);
  parts.tm_hour = number(11, 2);
  parts.tm_min = number(14, 2);
  parts.tm_sec = number(17, 2);
  // timegm carries excess fields over instead of failing, hour 24 becoming hour 0 of the next day.
  // Writing the result back and comparing it with the input reveals such a change.
  const std::int64_t seconds = timegm(&parts);
  if (UtcText(seconds) != text) return std::nullopt;  // no 31 February
  return seconds;
}

// The source refers to `bytes` without copying, so the string has to outlive it and keep its
// length. A read at or past the end gives 0, one that crosses it gives what is left.
ByteSource SourceOf(const std::string& bytes) {
  return {[&bytes](std::uint64_t offset, char* into, std::size_t count) -> std::size_t {
            if (offset >= bytes.size()) return 0;
            const std::size_t n = std::min<std::size_t>(count, bytes.size() - offset);
            std::memcpy(into, bytes.data() + offset, n);
            return n;
          },
          bytes.size()};
}

SignedReader::SignedReader(ByteSource source, std::uint64_t most) : source_(std::move(source)) {
  if (source_.size > most) {
    throw Refusal{"larger than max-packet (" + std::to_string(source_.size) + " bytes, at most " +
                  std::to_string(most) + ")"};
  }
  // The signature line is short: it is in the file's last bytes.
  const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(source_.size, 256));
  std::string last(tail, '\0');
  const std::uint64_t from = source_.size - tail;
  // The test for at least 2 bytes stands before last.back(), which needs a string that is not
  // empty.
  if (source_.read(from, last.data(), tail) != tail || tail < 2 || last.back() != '\n') {
    throw Refusal{"cut short: it does not end with its signature line"};
  }
  last.pop_back();
  // With the final newline gone, the last one left is the end of the line before the signature, so
  // a file of a single line is refused.
  const std::size_t lineStart = last.rfind('\n');
  if (lineStart == std::string::npos) throw Refusal{"cut short: no signature line"};
  const std::string_view line = std::string_view(last).substr(lineStart + 1);
  if (line.substr(0, kSignature.size()) != kSignature) {
    throw Refusal{"cut short: it does not end with its signature line"};
  }
  signature_ = line.substr(kSignature.size());
  // Turns a place in the tail into one in the file: for 1000 bytes the tail starts at 744, and a
  // newline at 150 in it puts the end of the body at 744 + 150 + 1 = 895.
  bodyEnd_ = from + lineStart + 1;
}

// Covers the bytes up to the signature line, newlines included. A wrong signature gives false,
// while a source that delivers less than its size throws. The rewind lets Next start at the first
// line whatever was read before.
bool SignedReader::Verify(const PublicKey& key) {
  Signing signing;
  std::string chunk(kChunk, '\0');
  for (std::uint64_t at = 0; at < bodyEnd_;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bodyEnd_ - at));
    const std::size_t got = source_.read(at, chunk.data(), want);
    if (got != want) throw Refusal{"cut short while it was read"};
    signing.Add(std::string_view(chunk).substr(0, got));
    at += got;
  }
  Rewind();
  return signing.Verify(signature_, key);
}

// `offset_` is the place in the body of the buffer's first byte, and `at_` the next unread byte
// within the buffer; Fill and Next keep to this.
void SignedReader::Rewind() {
  offset_ = 0;
  buffer_.clear();
  at_ = 0;
}

// Drops the lines already given out and keeps the beginning of an unfinished one, so views from
// earlier Next calls no longer hold. With 32,768 bytes buffered and at_ at 32,700, 68 bytes stay
// and the next read starts at 32,768.
void SignedReader::Fill() {
  buffer_.erase(0, at_);
  offset_ += at_;
  at_ = 0;
  const std::uint64_t next = offset_ + buffer_.size();
  // Reading stops at the end of the body, so the signature line is never handed out as a row.
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bodyEnd_ - next));
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + want);
  const std::size_t got = source_.read(next, buffer_.data() + kept, want);
  buffer_.resize(kept + got);
  if (got != want) throw Refusal{"cut short while it was read"};
}

bool SignedReader::Next(std::string_view& line) {
  for (;;) {
    const std::size_t end = buffer_.find('\n', at_);
    if (end != std::string::npos) {
      if (end - at_ > kLongestLine)
        throw Refusal{"a line longer than " + std::to_string(kLongestLine) + " bytes"};
      line = std::string_view(buffer_).substr(at_, end - at_);
      at_ = end + 1;
      return true;
    }
    // Without a newline in sight the buffer would grow with each Fill; this bounds it for a file
    // that is one endless line.
    if (buffer_.size() - at_ > kLongestLine)
      throw Refusal{"a line longer than " + std::to_string(kLongestLine) + " bytes"};
    if (offset_ + buffer_.size() >= bodyEnd_) {
      if (at_ != buffer_.size()) throw Refusal{"a line without its end"};
      return false;
    }
    Fill();
  }
}

// Statement order is line order here, as each call consumes one line of the file.
PacketHeader ReadPacketHeader(SignedReader& reader) {
  PacketHeader header;
  ExpectFirst(reader, kPacketFirstLine);
  header.league = ExpectName(reader, "league");
  header.board = ExpectAddress(reader, "board");
  header.boardName = ExpectName(reader, "name");
  header.game = ExpectName(reader, "game");
  std::tie(header.made, header.madeSeconds) = ExpectTime(reader);
  header.sequence = ExpectCount(reader, "sequence");
  return header;
}

bool NextWinner(SignedReader& reader, float& lastPoints, float& points, std::string& name) {
  std::string_view line;
  if (!reader.Next(line)) throw Refusal{"no 'end' line"};
  if (line == "end") {
    // "end" has to be the last line of the body, so rows cannot follow it unnoticed.
    if (reader.Next(line)) throw Refusal{"lines after 'end'"};
    return false;
  }
  std::string_view rest;
  if (!Field(line, "w", rest)) throw Refusal{"a line that is no winner's"};
  points = OrderedPoints(Word(rest), lastPoints);
  if (!UnescapeName(rest, name)) throw Refusal{"a winner's name holds a byte written wrongly"};
  return true;
}

TableHeader ReadTableHeader(SignedReader& reader) {
  TableHeader header;
  ExpectFirst(reader, kTableFirstLine);
  header.league = ExpectName(reader, "league");
  header.hub = ExpectAddress(reader, "hub");
  std::tie(header.made, header.madeSeconds) = ExpectTime(reader);
  header.sequence = ExpectCount(reader, "sequence");
  return header;
}

// `line` carries state between calls: its kind still tells what the previous row was, which is how
// a board after a player is recognised. Callers pass the same object each time.
void NextTableLine(SignedReader& reader, TableLine& line, float& lastPoints) {
  std::string_view text, rest;
  if (!reader.Next(text)) throw Refusal{"no 'end' line"};
  if (text == "end") {
    if (reader.Next(text)) throw Refusal{"lines after 'end'"};
    line.kind = TableLine::kEnd;
    return;
  }
  if (Field(text, "board", rest)) {
    if (line.kind == TableLine::kPlayer) throw Refusal{"a board line among the players"};
    line.kind = TableLine::kBoard;
    BoardRow& board = line.board;
    // Each Word call takes the next field off `rest`, so these statements must keep the order of
    // the row: address, tag, points, players, time, fresh or stale, and the name as the remainder.
    const auto address = ParseAddress(Word(rest));
    board.tag = Word(rest);
    const auto points = ParsePoints(Word(rest));
    const auto players = ParseCount(Word(rest));
    board.made = Word(rest);
    const std::string_view fresh = Word(rest);
    // The parsed values are looked into after this test has shown that they exist. Board rows,
    // unlike players, are not held to an order of points.
    if (!address || board.tag.empty() || board.tag.size() > 8 || !points || !players ||
        !ParseUtc(board.made) || (fresh != "fresh" && fresh != "stale") ||
        !UnescapeName(rest, board.name)) {
      throw Refusal{"a board line out of form"};
    }
    board.address = *address;
    board.points = *points;
    board.players = *players;
    board.stale = fresh == "stale";
    return;
  }
  if (!Field(text, "player", rest))
    throw Refusal{"a line that is neither a board's nor a player's"};
  line.kind = TableLine::kPlayer;
  line.player.points = OrderedPoints(Word(rest), lastPoints);
  line.player.tag = Word(rest);
  if (line.player.tag.empty() || line.player.tag.size() > 8 ||
      !UnescapeName(rest, line.player.name)) {
    throw Refusal{"a player line out of form"};
  }
}

SignedWriter::SignedWriter(const std::string& path, std::string source)
    : file_(platform::Drives{}, platform::VerbatimName(path), std::move(source)) {}

// The newline is signed along with the text, and the same bytes go to the signature and the file,
// so the two cannot differ. The text must hold no newline of its own, which is why names are
// escaped first.
void SignedWriter::Line(std::string_view line) {
  line_.assign(line);
  line_ += '\n';
  signing_.Add(line_);
  file_.Write(line_);
}

// The signature line goes to the file but not into the signature, matching where the reader ends
// the body. It has to be the last line and end in a newline, or the reader takes the file as cut
// short.
void SignedWriter::Commit(const SecretKey& key) {
  file_.Write(std::string(kSignature) + signing_.Sign(key) + "\n");
  file_.Commit();
}

}  // namespace kv::league
