/*
 * Turns settings text into a LeagueConfig line by line: ParseLeagueConfig cuts the comment, splits
 * key from value and hands both to a LineReader, which checks the value and stores it in the
 * config being built. A refused line leaves through Refuse, which prints one diagnostic and throws
 * ProgramEnd, so no half-read config reaches a caller. Parsing does not notice a setting that is
 * absent, so RequireSettings has to be called afterwards for the role the run plays.
 */
#include "league/league_config.h"

#include <climits>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/spool_files.h"
#include "platform/standard_output.h"

namespace kv::league {
namespace {

// The size limit handed to ReadSmallFile, 1,048,576 bytes; the parser works on the whole text in
// memory.
constexpr std::size_t kMostBytes = 1 << 20;

// Lines are counted from 1, so 0 means the complaint concerns the file as a whole and the "line N"
// part is left out. Ending by an exception lets the callers' destructors run.
[[noreturn]] void Refuse(const std::string& file, std::size_t line, const std::string& what) {
  std::string text = "kol-vane: " + Printable(platform::ShownPath(file));
  if (line > 0) text += " line " + std::to_string(line);
  platform::WriteDiagnostic(platform::Severity::Error, text + ": " + Printable(what));
  throw ProgramEnd{kExitConfig};
}

// A carriage return is cut at the end alone, so a setting from a file with CRLF line ends still
// compares equal to its key.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The line without its comment: "#" at its start or after a blank.
std::string_view Uncommented(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return line.substr(0, i);
    }
  }
  return line;
}

// The words of a value separated by blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// With the directory "/srv/league", the value "out" gives "/srv/league/out", while "/var/out" is
// kept as it stands. The result is never empty, which lets RequireSettings read an empty path as a
// setting not given.
std::string PathIn(const std::string& directory, std::string_view value) {
  if (!value.empty() && value.front() == '/') return std::string(value);
  return directory + "/" + std::string(value);
}

bool ValidTag(std::string_view tag) {
  if (tag.empty() || tag.size() > 8) return false;
  for (char c : tag) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// A whole number from `least` to `most`, or -1.
long long Number(std::string_view text, long long least, long long most) {
  // At most 18 digits stay below 10^18, which a long long holds, so the sum below cannot overflow.
  // A sign or a blank is refused as a non-digit; leading zeros are accepted, "007" being 7.
  if (text.empty() || text.size() > 18) return -1;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value < least || value > most ? -1 : value;
}

// Carries what the handling of one line needs. `config` is a reference, so the const methods still
// write to the caller's config, which has to outlive the reader. ParseLeagueConfig raises `number`
// before each line, and Bad reports it.
struct LineReader {
  LeagueConfig& config;
  std::string directory;
  std::size_t number;

  [[noreturn]] void Bad(const std::string& what) const { Refuse(config.file, number, what); }

  Address AddressOf(std::string_view text) const {
    const auto address = ParseAddress(text);
    if (!address) Bad("'" + std::string(text) + "' is no address Z:N/F or Z:N/F.P");
    return *address;
  }

  PublicKey KeyOf(std::string_view text) const {
    const auto key = ParsePublicKey(text);
    if (!key) Bad("'" + std::string(text) + "' is no public key of --league-keys (ed25519:...)");
    return *key;
  }

  void Member(std::string_view value) const {
    const std::vector<std::string_view> words = Words(value);
    if (words.size() != 3) Bad("member takes an address, a tag and a key");
    if (!ValidTag(words[1])) {
      Bad("tag '" + std::string(words[1]) + "': 1 to 8 letters, digits, '-' or '_'");
    }
    // The new member goes in first and is then compared with those before it; the loop's bound i +
    // 1 keeps it from matching itself. A clash ends the run, so the entry already added does no
    // harm. Tags differ by case: "AB" and "ab" are two tags.
    config.members.push_back({AddressOf(words[0]), std::string(words[1]), KeyOf(words[2])});
    for (std::size_t i = 0; i + 1 < config.members.size(); ++i) {
      if (config.members[i].address == config.members.back().address ||
          config.members[i].tag == config.members.back().tag) {
        Bad("member " + std::string(words[0]) + " " + std::string(words[1]) +
            ": that address or tag is a member's already");
      }
    }
  }

  void Name(std::string_view value) const {
    // A NUL stands in for what code page 437 cannot show, so finding one afterwards means the name
    // does not fit. The length is measured after the conversion, where a character is one byte: 40
    // times "é" is 80 bytes of UTF-8 but passes as 40.
    const std::string name = platform::Utf8ToCp437(value, '\0');
    if (name.find('\0') != std::string::npos)
      Bad("the league's name holds a character code page 437 has not");
    if (name.empty() || name.size() > 40) Bad("the league's name: 1 to 40 characters");
    config.name = name;
  }

  void Setting(std::string_view key, std::string_view value) const;
};

void LineReader::Setting(std::string_view key, std::string_view value) const {
  // A one-word key given several words matches none of its branches and falls through to the last
  // message, which is why that text also speaks of one value. A repeated key replaces the earlier
  // value, except "member", which adds to the list.
  const bool oneWord = Words(value).size() == 1;
  if (value.empty()) Bad("'" + std::string(key) + "' needs a value");
  if (key == "league") {
    Name(value);
  } else if (key == "address" && oneWord) {
    config.address = AddressOf(value);
    config.hasAddress = true;
  } else if (key == "hub" && oneWord) {
    config.hub = AddressOf(value);
    config.hasHub = true;
  } else if (key == "hub-key" && oneWord) {
    config.hubKey = KeyOf(value);
    config.hasHubKey = true;
  } else if (key == "member") {
    Member(value);
  } else if (key == "stale-days" || key == "max-packet") {
    // Both ranges start at 1, so -1 cannot be mistaken for a value, and the upper limit of
    // stale-days fits the int it is cast to.
    const long long n = Number(value, 1, key == "stale-days" ? 36500 : (1LL << 40));
    if (n < 0) Bad("'" + std::string(key) + "' takes a whole number of 1 or more");
    if (key == "stale-days") config.staleDays = static_cast<int>(n);
    if (key == "max-packet") config.maxPacket = static_cast<std::uint64_t>(n);
  } else {
    // The two arrays run in parallel: entry i of the keys names the field at entry i of the
    // pointers, so a new path setting goes into both at the same place. Path values are not split
    // into words and may hold blanks.
    std::string LeagueConfig::*const paths[] = {
        &LeagueConfig::secretKey, &LeagueConfig::outbound, &LeagueConfig::inbound,
        &LeagueConfig::spool,     &LeagueConfig::ascii,    &LeagueConfig::ansi,
        &LeagueConfig::coded,     &LeagueConfig::html,     &LeagueConfig::json};
    constexpr std::string_view kPathKeys[] = {"secret-key", "outbound", "inbound", "spool", "ascii",
                                              "ansi",       "coded",    "html",    "json"};
    for (std::size_t i = 0; i < std::size(kPathKeys); ++i) {
      if (key == kPathKeys[i]) {
        config.*paths[i] = PathIn(directory, value);
        return;
      }
    }
    Bad("'" + std::string(key) + "' is no setting of LEAGUE.CFG, or takes one value");
  }
}

}  // namespace

LeagueConfig ParseLeagueConfig(std::string_view bytes, const std::string& path) {
  LeagueConfig config;
  config.file = path;
  std::string directory = platform::ShownPath(path);
  // Relative paths start from what stands before the last slash. For a file directly in the root
  // that is empty, hence the "/" put in below.
  directory = directory.substr(0, directory.rfind('/'));
  if (directory.empty()) directory = "/";
  LineReader reader{config, directory, 0};
  while (!bytes.empty()) {
    ++reader.number;
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    const std::string_view line = Trim(Uncommented(bytes.substr(0, end)));
    // The last line may lack its newline: `end` is then the size of what is left, and the minimum
    // keeps the removal within the text.
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    if (line.empty()) continue;
    const std::size_t blank = std::min(line.find_first_of(" \t"), line.size());
    reader.Setting(line.substr(0, blank), Trim(line.substr(blank)));
  }
  return config;
}

LeagueConfig ReadLeagueConfig(const std::string& path) {
  return ParseLeagueConfig(platform::ReadSmallFile(path, kMostBytes), path);
}

void RequireSettings(const LeagueConfig& config, Role role) {
  // The first missing setting ends the run, so the calls below also fix which one is named when
  // several are absent.
  const auto need = [&](bool there, const char* what) {
    if (!there) {
      Refuse(config.file, 0,
             std::string("no '") + what + "' line; " +
                 (role == Role::kHub ? "the hub" : "a member") + " needs one");
    }
  };
  need(!config.name.empty(), "league");
  need(config.hasAddress, "address");
  need(!config.secretKey.empty(), "secret-key");
  need(!config.outbound.empty(), "outbound");
  need(!config.inbound.empty(), "inbound");
  need(!config.spool.empty(), "spool");
  // The two roles differ here: a member must know its hub and the key to check the hub's tables
  // with, a hub at least one member.
  if (role == Role::kMember) {
    need(config.hasHub, "hub");
    need(config.hasHubKey, "hub-key");
  } else {
    need(!config.members.empty(), "member");
  }
}

// The pointer leads into config.members, so it holds while that config lives and its list is
// unchanged. Parsing refuses a second member of the same address, so the first match is the sole
// one.
const Member* MemberAt(const LeagueConfig& config, const Address& address) {
  for (const Member& member : config.members) {
    if (member.address == address) return &member;
  }
  return nullptr;
}

}  // namespace kv::league
