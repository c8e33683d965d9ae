// The JSON documents of both jobs through the real binary, checked with a real JSON Schema
// validator (python3-jsonschema) against the schemas that are installed; names of every byte
// read back as the file's bytes; --top in every output of the ranking job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/names.h"
#include "platform/cp437.h"
#include "support/bulletin_runs.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

std::string Schema(const std::string& kind) {
  return std::string(KV_SOURCE_DIR) + "/share/kol-vane/" + kind + ".schema.json";
}

bool HaveValidator() {
  int status = -1;
  tmux_detail::Run({"python3", "-c", "import jsonschema"}, &status);
  return status == 0;
}

// Validates `document` against the schema of `kind`; "" when it is valid, else the reason.
// Python's own JSON reader is strict: a control character in a string fails too.
std::string Invalid(const std::string& kind, const std::string& document) {
  int status = -1;
  const std::string out =
      tmux_detail::Run({"python3", "-c",
                        "import json, sys, jsonschema\n"
                        "schema = json.load(open(sys.argv[1]))\n"
                        "jsonschema.Draft202012Validator.check_schema(schema)\n"
                        "v = jsonschema.Draft202012Validator(schema, "
                        "format_checker=jsonschema.Draft202012Validator.FORMAT_CHECKER)\n"
                        "v.validate(json.load(open(sys.argv[2], encoding='utf-8')))\n",
                        Schema(kind), document},
                       &status);
  return status == 0 ? "" : "status " + std::to_string(status) + ": " + out;
}

// One field of every entry of a list in the document, each as the hex of its UTF-8 bytes (a
// name may hold any character), or its JSON text when it is no string.
std::vector<std::string> Field(const std::string& document, const std::string& list,
                               const std::string& field) {
  const std::string out = tmux_detail::Run(
      {"python3", "-c",
       "import json, sys\n"
       "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
       "for e in eval('d' + sys.argv[2]):\n"
       "  v = e[sys.argv[3]]\n"
       "  print(v.encode('utf-8').hex() if isinstance(v, str) else 'json:' + json.dumps(v))\n",
       document, list, field});
  std::vector<std::string> values;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    values.push_back(out.substr(start, end - start));
  }
  return values;
}

// A hex field back as CP437, every character through the code page (the glyphs of codes 1 to
// 31 and 127 included); a character it cannot hold becomes a NUL, which no name holds.
std::string Cp437OfHex(const std::string& hex) {
  std::string utf8;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    utf8 += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  std::string cp437;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    int code = 0;
    for (int c = 1; c < 256; ++c) {
      if (platform::Cp437ToUnicode(static_cast<unsigned char>(c)) == ch) code = c;
    }
    cp437 += static_cast<char>(code);
    i += length;
  }
  return cp437;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Names of every byte 1 to 255. In double quotes a value holds every byte but the quote and
// Ctrl-Z (the end of the file); the quote itself and the rest of the hostile texts come
// unquoted, where a comma, CR, LF, tab and Ctrl-Z would end or lose bytes.
std::vector<std::string> HostileNames() {
  std::vector<std::string> names;
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != '"' && b != 26) all += static_cast<char>(b);
  }
  for (std::size_t i = 0; i < all.size(); i += 24) names.push_back(all.substr(i, 24));
  return names;
}
const std::vector<std::string> kUnquoted = {"</script><script>alert(1)</script>", "a\"b\\c\\\\",
                                            "\\u0041 \\\"", "PAT  MORGAN"};

void InstallHostileWinners(const ScratchDir& dir) {
  dir.InstallSample();
  std::string winners;
  int points = 9000;
  for (const std::string& name : HostileNames()) {
    winners += std::to_string(points -= 10) + ",\"" + name + "\"\r\n";
  }
  for (const std::string& name : kUnquoted)
    winners += std::to_string(points -= 10) + "," + name + "\r\n";
  WriteBytes(dir.File("GAME/WINNERS.VRN"), winners);
}

TEST(JsonDocuments, SampleDocumentsValidateAgainstTheSchemas) {
  if (!HaveValidator()) GTEST_SKIP() << "python3-jsonschema is not installed (scripts/setup)";
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"-23"}}) {
    ScratchDir dir;
    dir.InstallSample();
    std::vector<std::string> arguments = {"-R", "-I", "--json-ranking=ranking.json",
                                          "--json-info=info.json"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const RunResult run = RunBoard(dir, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Invalid("ranking", dir.File("ranking.json")), "");
    EXPECT_EQ(Invalid("info", dir.File("info.json")), "");
    const std::string ranking = ReadBytes(dir.File("ranking.json"));
    EXPECT_NE(ranking.find("\"generated\":\"2026-06-21T13:45:00+00:00\""), std::string::npos);
    EXPECT_NE(ranking.find(extra.empty() ? "\"resetPoints\":5000" : "\"resetPoints\":null"),
              std::string::npos);
  }
}

TEST(JsonDocuments, SchemasRefuseWhatTheDocumentsNeverHold) {
  if (!HaveValidator()) GTEST_SKIP() << "python3-jsonschema is not installed (scripts/setup)";
  ScratchDir dir;
  // A validator that accepted anything would pass the documents too.
  const std::vector<std::pair<std::string, std::string>> wrong = {
      {"ranking", R"({"schemaVersion":2,"board":"","generated":"2026-06-21T13:45:00+00:00",
                      "gameVersion":"2.4x","resetPoints":1,"players":[]})"},
      {"ranking", R"({"schemaVersion":1,"board":"","generated":"2026-06-21 13:45",
                      "gameVersion":"2.4x","resetPoints":1,"players":[]})"},
      {"ranking", R"({"schemaVersion":1,"board":"","generated":"2026-06-21T13:45:00+00:00",
                      "gameVersion":"2.4x","resetPoints":1,"players":[{"rank":0,"name":"a",
                      "nameInFile":"a","points":1,"pointsRead":1,"militaryRank":"x"}]})"},
      {"info", R"({"schemaVersion":1,"board":"","generated":"2026-06-21T13:45:00+00:00",
                   "gameVersion":"2.4x","games":[{"number":1,"type":"solo","anonymous":false,
                   "options":{},"players":[],"teams":[]}]})"},
  };
  for (const auto& [kind, document] : wrong) {
    WriteBytes(dir.File("wrong.json"), document);
    EXPECT_NE(Invalid(kind, dir.File("wrong.json")), "") << document;
  }
}

TEST(JsonDocuments, NamesOfEveryByteReadBackAsTheFileHoldsThem) {
  if (!HaveValidator()) GTEST_SKIP() << "python3-jsonschema is not installed (scripts/setup)";
  ScratchDir dir;
  InstallHostileWinners(dir);
  const RunResult run =
      RunBoard(dir, {"-R", "--json-ranking=ranking.json", "--html-ranking=ranking.htm"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Invalid("ranking", dir.File("ranking.json")), "");

  std::vector<std::string> names = HostileNames();
  names.insert(names.end(), kUnquoted.begin(), kUnquoted.end());
  const std::string document = dir.File("ranking.json");
  const std::vector<std::string> inFile = Field(document, "['players']", "nameInFile");
  const std::vector<std::string> shown = Field(document, "['players']", "name");
  ASSERT_EQ(inFile.size(), names.size());
  ASSERT_EQ(shown.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Cp437OfHex(inFile[i]), names[i]) << "record " << i + 1;
    EXPECT_EQ(Cp437OfHex(shown[i]), bulletin::CapitaliseName(names[i]).substr(0, 24))
        << "record " << i + 1;
  }
  // Nothing in the document can end a <script> it is put in, or start markup.
  const std::string text = ReadBytes(document);
  EXPECT_EQ(text.find('<'), std::string::npos);
  EXPECT_EQ(text.find('>'), std::string::npos);
  for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 || c == '\n') << static_cast<int>(c);
}

// A board of `count` winners, 5 points apart from 100000 down: all above the sample's threshold.
void InstallLargeBoard(const ScratchDir& dir, int count) {
  dir.InstallSample();
  std::string winners;
  for (int i = 0; i < count; ++i) {
    winners += std::to_string(100000 - 5 * i) + ",PLAYER NUMBER " + std::to_string(i + 1) + "\r\n";
  }
  WriteBytes(dir.File("GAME/WINNERS.VRN"), winners);
}

// The player lines of a ranking bulletin in plain text: between the rule under the column
// titles and the one above the update line.
int PlayerLines(const std::string& bulletin) {
  const std::vector<std::string> rows = RowTexts(BulletinRows(bulletin));
  int players = 0;
  for (const std::string& row : rows) {
    if (row.find("\xe2\x94\x82") != std::string::npos &&
        row.find("Player's Name") == std::string::npos) {
      ++players;
    }
  }
  return players;
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(JsonDocuments, TenThousandWinnersValidateAndTopListsTheFirstOnes) {
  if (!HaveValidator()) GTEST_SKIP() << "python3-jsonschema is not installed (scripts/setup)";
  ScratchDir dir;
  InstallLargeBoard(dir, 10000);
  const std::vector<std::string> outputs = {"--json-ranking=ranking.json",
                                            "--html-ranking=ranking.htm"};
  std::vector<std::string> all = {"-R"};
  all.insert(all.end(), outputs.begin(), outputs.end());
  RunResult run = RunBoard(dir, all);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Invalid("ranking", dir.File("ranking.json")), "");
  EXPECT_EQ(Field(dir.File("ranking.json"), "['players']", "rank").size(), 10000u);
  EXPECT_EQ(PlayerLines(ReadBytes(dir.File("RANKING.TXT"))), 10000);
  const std::string everyRanking = ReadBytes(dir.File("RANKING.ANS"));

  for (const char* top : {"--top=100", "--top=1"}) {
    SCOPED_TRACE(top);
    const int n = std::stoi(std::string(top).substr(6));
    std::vector<std::string> arguments = all;
    arguments.emplace_back(top);
    run = RunBoard(dir, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* bulletin : {"RANKING.TXT", "RANKING.ANS", "RANKING.BBS"}) {
      EXPECT_EQ(PlayerLines(ReadBytes(dir.File(bulletin))), n) << bulletin;
    }
    EXPECT_EQ(Count(ReadBytes(dir.File("ranking.htm")), "<tr><td>"), n);
    EXPECT_EQ(Invalid("ranking", dir.File("ranking.json")), "");
    const std::vector<std::string> ranks = Field(dir.File("ranking.json"), "['players']", "rank");
    ASSERT_EQ(ranks.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(ranks.front(), "json:1");
    EXPECT_EQ(ranks.back(), "json:" + std::to_string(n));
    // The same lines as without the limit, up to where it ends.
    const std::string limited = ReadBytes(dir.File("RANKING.ANS"));
    const std::size_t lastRowEnd = limited.find("Player Number " + std::to_string(n) + " ");
    ASSERT_NE(lastRowEnd, std::string::npos);
    const std::size_t cut = limited.find("\r\n", lastRowEnd) + 2;
    EXPECT_EQ(limited.substr(0, cut), everyRanking.substr(0, cut));
  }
}

TEST(JsonDocuments, TopCountsListedPlayersOnly) {
  ScratchDir dir;
  dir.InstallSample();
  // VRN.CFG line 30 is the threshold: the records below it are left out and do not count.
  WriteBytes(dir.File("GAME/WINNERS.VRN"), CrLf({"500,A", "50,B", "300,C", "400,D"}));
  SetLine(dir.File("GAME/VRN.CFG"), 30, "100");
  const RunResult run = RunBoard(dir, {"-R", "--top=2", "--json-ranking=r.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string json = ReadBytes(dir.File("r.json"));
  EXPECT_NE(json.find("{\"rank\":1,\"name\":\"A\""), std::string::npos) << json;
  EXPECT_NE(json.find("{\"rank\":3,\"name\":\"C\""), std::string::npos) << json;
  EXPECT_EQ(json.find("\"D\""), std::string::npos) << json;
  EXPECT_EQ(PlayerLines(ReadBytes(dir.File("RANKING.TXT"))), 2);
}

TEST(JsonDocuments, TopMustBeOneOrMore) {
  ScratchDir dir;
  dir.InstallSample();
  for (const char* top : {"--top=0", "--top=-3", "--top=ten", "--top=1x", "--top=+5", "--top="}) {
    const RunResult run = RunBoard(dir, {"-R", top});
    EXPECT_EQ(run.status, 64) << top;
    EXPECT_NE(run.err.find("--top"), std::string::npos) << top << ": " << run.err;
    EXPECT_FALSE(PathExists(dir.File("RANKING.TXT"))) << top;
  }
}

TEST(JsonDocuments, ActiveGamesAsTheBulletinShowsThem) {
  ScratchDir dir;
  dir.InstallSample();
  const RunResult run = RunBoard(dir, {"-I", "--json-info=info.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  if (HaveValidator()) {
    EXPECT_EQ(Invalid("info", dir.File("info.json")), "");
  }
  const std::string document = dir.File("info.json");
  const std::vector<std::string> types = Field(document, "['games']", "type");
  ASSERT_GE(types.size(), 2u);
  // Game 2 is the sample's team game of six: teams of two, as its rules between them show.
  EXPECT_EQ(Field(document, "['games']", "teams")[1], "json:[[1, 2], [3, 4], [5, 6]]");
  EXPECT_EQ(Field(document, "['games']", "teams")[0], "json:[]");
  EXPECT_EQ(Field(document, "['games'][1]['players']", "dead"),
            (std::vector<std::string>{"json:false", "json:false", "json:false", "json:true",
                                      "json:false", "json:false"}));
  // Names as the bulletin shows them (capitalised in its two parts) and as the file holds them.
  const std::vector<std::string> shown = Field(document, "['games'][1]['players']", "name");
  EXPECT_EQ(Cp437OfHex(shown[0]), "Mary Ann lee");
  EXPECT_EQ(Field(document, "['games'][0]['players']", "rank")[3], "json:null");
}

}  // namespace
}  // namespace kv::testing
