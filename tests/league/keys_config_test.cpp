/*
 * Covers the making and reading of key files, the signing of bytes, and the parsing of LEAGUE.CFG.
 * The key tests work on real files, since permissions and the refusal to overwrite are part of
 * what is checked. The configuration tests parse text in memory, where the path given serves as
 * the base of relative paths and as the name in reports. A refused setting ends in a ProgramEnd
 * with a status and a line on stderr, while a key file that cannot be used throws a file error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "league/keys.h"
#include "league/league_config.h"
#include "league_test_support.h"
#include "platform/errors.h"

namespace kv::league {
namespace {

using kv::testing::ScratchDir;
using testing::ReadAll;
using testing::WriteAll;

TEST(LeagueKeys, ASecretFileOfMode0600AndAPublicLineBothNew) {
  ScratchDir scratch;
  const std::string path = scratch.File("league.key");
  const mode_t mask = umask(0);  // the widest umask: the key is 0600 all the same
  const std::string text = MakeKeyFiles(path);
  // The umask belongs to the whole process, so it is put back before other files are made.
  umask(mask);
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ReadAll(path + ".pub"), text + "\n");
  ASSERT_TRUE(ParsePublicKey(text));
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // prefix.
  EXPECT_EQ(text.rfind("ed25519:", 0), 0u);
  SecretKey key;
  ReadSecretKey(path, key);
  // The public key worked out from the secret file must be the one that was handed out.
  EXPECT_EQ(PublicKeyText(key.Public()), text);
  // The first 8 characters are the prefix "ed25519:", so only the key itself is searched for.
  EXPECT_EQ(ReadAll(path).find(text.substr(8)), std::string::npos);  // the secret is no public
  // Neither is made again, and neither is touched.
  const std::string secret = ReadAll(path);
  EXPECT_THROW(MakeKeyFiles(path), FileExistsError);
  EXPECT_EQ(ReadAll(path), secret);
  // With the secret gone and only FILE.pub left, a new pair would no longer match the public key
  // already given out.
  std::filesystem::remove(path);
  EXPECT_THROW(MakeKeyFiles(path), FileExistsError);  // FILE.pub is there
  // The refused call must not leave a secret file behind either, so FILE.pub has to be considered
  // before a secret is left in place.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(LeagueKeys, ASecretKeyOthersMayReadIsNotUsed) {
  ScratchDir scratch;
  const std::string path = scratch.File("league.key");
  MakeKeyFiles(path);
  std::filesystem::permissions(path, std::filesystem::perms::group_read,
                               std::filesystem::perm_options::add);
  SecretKey key;
  // Caught by hand and not with EXPECT_THROW because the message itself is examined.
  try {
    ReadSecretKey(path, key);
    ADD_FAILURE() << "a key readable by its group was read";
  } catch (const FileError& error) {
    EXPECT_NE(error.message.find("may be read by others"), std::string::npos);
    // A stretch of the key file's own text must not appear in the message, which may end up in a
    // log.
    EXPECT_EQ(error.message.find(ReadAll(path).substr(15, 20)), std::string::npos);
  }
}

TEST(Signing, OneChangedByteOrAnotherKeyFailsTheCheck) {
  ScratchDir scratch;
  const PublicKey mine = testing::MakeKey(scratch.File("a.key"));
  const PublicKey other = testing::MakeKey(scratch.File("b.key"));
  SecretKey key;
  ReadSecretKey(scratch.File("a.key"), key);
  Signing signing;
  // Added in two pieces here and checked as one below: the signature depends on the bytes in
  // order, not on how they were divided.
  signing.Add("some ");
  signing.Add("bytes");
  const std::string signature = signing.Sign(key);
  const auto verifies = [&](std::string_view bytes, const PublicKey& by, const std::string& s) {
    // A new object for each check, so that no bytes of an earlier one are mixed in.
    Signing check;
    check.Add(bytes);
    return check.Verify(s, by);
  };
  EXPECT_TRUE(verifies("some bytes", mine, signature));
  EXPECT_FALSE(verifies("some bytez", mine, signature));
  EXPECT_FALSE(verifies("some bytes", other, signature));
  // The text after the prefix decodes to 3 bytes where an Ed25519 signature has 64. A malformed
  // signature is a plain false, not an exception.
  EXPECT_FALSE(verifies("some bytes", mine, "ed25519ph:AAAA"));
}

// The status and the line of a LEAGUE.CFG of these bytes.
std::pair<int, std::string> Refusal(const std::string& bytes) {
  ::testing::internal::CaptureStderr();
  // Stays 0 when the text is accepted, so a case that should have been refused shows up in the
  // status.
  int status = 0;
  try {
    ParseLeagueConfig(bytes, "/srv/bbs/LEAGUE.CFG");
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  return {status, ::testing::internal::GetCapturedStderr()};
}

TEST(LeagueConfig, EverySettingReadPathsFromTheFilesDirectory) {
  // 43 characters and one = are the base64 form of 32 bytes, the length of an Ed25519 public key.
  const std::string key = "ed25519:" + std::string(43, 'A') + "=";
  const LeagueConfig config = ParseLeagueConfig(
      "# a member\nleague  Northern Ring  # the name\naddress 2:250/10.3\nhub 2:250/1\n"
      "hub-key " +
          key + "\nmember 1:2/3 TAG_1 " + key +
          "\nsecret-key keys/league.key\n"
          "outbound /var/spool/binkd/out\ninbound in\nspool sp#ool\nascii L.TXT\nansi L.ANS\n"
          "coded L.BBS\nhtml l.html\njson l.json\nstale-days 3\nmax-packet 1000\n",
      "/srv/bbs/LEAGUE.CFG");
  EXPECT_EQ(config.name, "Northern Ring");
  EXPECT_EQ(AddressText(config.address), "2:250/10.3");
  EXPECT_EQ(AddressText(config.hub), "2:250/1");
  EXPECT_TRUE(config.hasHubKey);
  ASSERT_EQ(config.members.size(), 1u);
  EXPECT_EQ(config.members[0].tag, "TAG_1");
  // Relative paths are joined to the directory of LEAGUE.CFG, so "keys/league.key" lands under
  // /srv/bbs, while an absolute path such as the outbound's is kept as written.
  EXPECT_EQ(config.secretKey, "/srv/bbs/keys/league.key");
  EXPECT_EQ(config.outbound, "/var/spool/binkd/out");
  EXPECT_EQ(config.inbound, "/srv/bbs/in");
  EXPECT_EQ(config.spool, "/srv/bbs/sp#ool");  // a # inside a word is no comment
  EXPECT_EQ(config.json, "/srv/bbs/l.json");
  EXPECT_EQ(config.staleDays, 3);
  EXPECT_EQ(config.maxPacket, 1000u);
  // Parsing alone does not ask for an address or a key; a single line is enough, and the other
  // settings take their defaults. The packet limit is then 16777216 bytes.
  const LeagueConfig defaults = ParseLeagueConfig("league X\n", "/a/LEAGUE.CFG");
  EXPECT_EQ(defaults.staleDays, 14);
  EXPECT_EQ(defaults.maxPacket, 16u << 20);
}

TEST(LeagueConfig, ABadLineIsRefusedWithItsNumber) {
  const std::string key = "ed25519:" + std::string(43, 'A') + "=";
  // Each pair holds the file's text and the beginning of the report. Empty lines count towards the
  // line number, and a repeated address is reported at its second line.
  const std::pair<std::string, std::string> cases[] = {
      {"league X\nfrobnicate 1\n", "line 2: 'frobnicate' is no setting"},
      {"league " + std::string(41, 'x') + "\n", "line 1: the league's name: 1 to 40"},
      {"\n\naddress 2:250\n", "line 3: '2:250' is no address"},
      {"hub 0:1/2\n", "line 1: '0:1/2' is no address"},
      {"hub-key ed25519:AAAA\n", "line 1: 'ed25519:AAAA' is no public key"},
      {"member 2:1/2 TOOLONGTAG " + key + "\n", "line 1: tag 'TOOLONGTAG'"},
      {"member 2:1/2 A " + key + "\nmember 2:1/2 B " + key + "\n", "line 2: member 2:1/2 B"},
      {"member 2:1/2 A\n", "line 1: member takes an address, a tag and a key"},
      {"stale-days 0\n", "line 1: 'stale-days' takes a whole number"},
      {"max-packet 1e6\n", "line 1: 'max-packet' takes a whole number"},
      {"spool\n", "line 1: 'spool' needs a value"},
      {"address 2:1/2 3:4/5\n", "line 1: 'address' is no setting of LEAGUE.CFG, or takes one"},
  };
  for (const auto& [bytes, said] : cases) {
    const auto [status, line] = Refusal(bytes);
    EXPECT_EQ(status, kExitConfig) << bytes;
    EXPECT_NE(line.find("kol-vane: /srv/bbs/LEAGUE.CFG " + said), std::string::npos)
        << bytes << " -> " << line;
  }
  ::testing::internal::CaptureStderr();
  // The same text parses without complaint above, so the end comes from RequireSettings, which
  // knows what a member cannot do without.
  EXPECT_THROW(RequireSettings(ParseLeagueConfig("league X\n", "/a/L"), Role::kMember), ProgramEnd);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("no 'address' line; a member needs one"),
            std::string::npos);
}

}  // namespace
}  // namespace kv::league
