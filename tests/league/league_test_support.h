// What the league's tests share: a league of a hub and members in a scratch directory, with
// keys of their own, and packets written as a member writes them.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "league/keys.h"
#include "league/league_config.h"
#include "league/member.h"
#include "league/packet.h"
#include "platform/files.h"
#include "ranking/winners.h"
#include "support/process.h"

namespace kv::league::testing {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A key pair made in `directory` as --league-keys makes it; its public key.
inline PublicKey MakeKey(const std::string& path) {
  return *ParsePublicKey(MakeKeyFiles(path));
}

// One board of the test league: its directory, LEAGUE.CFG read, its key.
struct Board {
  std::string directory;
  LeagueConfig config;
  PublicKey key{};
};

// A hub at 2:250/1 and members at 2:250/10, 2:250/20, ... (tags ONE, TWO, ...), each in a
// directory of its own under the scratch directory, with inbound, outbound and spool.
struct League {
  kv::testing::ScratchDir scratch;
  Board hub;
  std::vector<Board> members;

  explicit League(int memberCount) {
    static const char* kTags[] = {"ONE", "TWO", "THREE", "FOUR"};
    hub.directory = scratch.File("hub");
    std::filesystem::create_directories(hub.directory);
    hub.key = MakeKey(hub.directory + "/league.key");
    std::string memberLines;
    for (int i = 0; i < memberCount; ++i) {
      Board member;
      member.directory = scratch.File("member" + std::to_string(i));
      std::filesystem::create_directories(member.directory + "/in");
      member.key = MakeKey(member.directory + "/league.key");
      const std::string address = "2:250/" + std::to_string(10 * (i + 1));
      memberLines += "member " + address + " " + kTags[i] + " " + PublicKeyText(member.key) + "\n";
      const std::string text = "league Test League\naddress " + address +
                               "\nhub 2:250/1\nhub-key " + PublicKeyText(hub.key) +
                               "\nsecret-key league.key\noutbound out\ninbound in\nspool spool\n";
      member.config = ParseLeagueConfig(text, member.directory + "/LEAGUE.CFG");
      members.push_back(std::move(member));
    }
    std::filesystem::create_directories(hub.directory + "/in");
    hub.config = ParseLeagueConfig("league Test League\naddress 2:250/1\n" + memberLines +
                                       "secret-key league.key\noutbound out\ninbound in\n"
                                       "spool spool\njson league.json\n",
                                   hub.directory + "/LEAGUE.CFG");
    hub.config.hub = hub.config.address;
  }

  std::string HubInbound(const std::string& name) const { return hub.directory + "/in/" + name; }
  std::string HubRefused() const { return hub.directory + "/spool/refused"; }
};

// The packet member `board` writes of a winners file of `winners` bytes: its path.
inline std::string WritePacket(const Board& board, const std::string& winners) {
  bulletin::Job job;
  job.sysopName = "Board " + AddressText(board.config.address);
  return WriteScorePacket(board.config, job, shell::Installation{},
                          [&] { return platform::ReadingBytes(winners, "WINNERS.VRN"); });
}

// The names of the entries of a directory, sorted; none when it is missing.
inline std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kv::league::testing
