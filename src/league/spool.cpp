/*
 * Lays out the league's spool directories, keeps counters as one-line decimal files, and words the
 * warning for a refused file. No state is held in memory: a sequence number comes from reading its
 * file, choosing a higher value and writing that back. The path and name helpers stand on their
 * own.
 */
#include "league/spool.h"

#include <algorithm>
#include <charconv>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/spool_files.h"
#include "platform/standard_output.h"

namespace kv::league {

SpoolPaths OpenSpool(const LeagueConfig& config) {
  const SpoolPaths paths{config.spool + "/out", config.spool + "/incoming",
                         config.spool + "/refused", config.spool + "/boards"};
  // The mailer, perhaps another user, reads what is sent: the way to spool/out is open.
  platform::MakeDirectories(config.spool, 0711);
  platform::MakeDirectories(paths.out, 0755);
  for (const std::string* path : {&paths.incoming, &paths.refused, &paths.boards}) {
    platform::MakeDirectories(*path);
  }
  return paths;
}

std::uint64_t ReadNumber(const std::string& path) {
  if (platform::KindAt(path) == platform::EntryKind::kNothing) return 0;
  const std::string text = platform::ReadSmallFile(path, 64);
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // An empty file, a sign, or a value past 64 bits fails here; "12" and "12\n" both give 12, while
  // "12x" is refused.
  if (error != std::errc{} || (stop != end && *stop != '\n')) {
    throw DataError{path, "holds no number"};
  }
  return value;
}

void WriteNumber(const std::string& path, std::uint64_t value) {
  platform::OutputFile file(platform::Drives{}, platform::VerbatimName(path));
  file.Write(std::to_string(value) + "\n");
  file.Commit();
}

std::uint64_t NextSequence(const LeagueConfig& config) {
  const std::string path = config.spool + "/sequence";
  // With 500 stored and the clock at 400 the result is 501; with the clock at 900 it is 900. A
  // clock before 1970 counts as 0, since the cast would make a negative value huge.
  const std::uint64_t next = std::max<std::uint64_t>(
      ReadNumber(path) + 1,
      static_cast<std::uint64_t>(std::max<std::int64_t>(platform::UnixSeconds(), 0)));
  // Stored before it is returned, so a send that fails later skips a number rather than using it
  // twice.
  WriteNumber(path, next);
  return next;
}

void TellRefusal(const std::string& file, const std::string& board, const std::string& cause) {
  platform::WriteDiagnostic(platform::Severity::Warning, "kol-vane: refused " + Printable(file) +
                                                             " (board " + Printable(board) +
                                                             "): " + Printable(cause));
}

bool EndsWith(const std::string& name, std::string_view suffix) {
  // A name that is only the suffix, such as ".kvp", does not match.
  if (name.size() <= suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = name[name.size() - suffix.size() + i];
    // Only the name is folded, so `suffix` must be given in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace kv::league
