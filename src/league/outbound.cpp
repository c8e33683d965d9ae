#include "league/outbound.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/spool_files.h"
#include "platform/standard_output.h"

namespace kv::league {
namespace {

constexpr std::size_t kLargestFlowFile = 16 << 20;

// Whether the flow file lists `line` already (a run that queued it and was not yet polled).
// Swappable by type only: the file, then the line looked for in it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool Listed(const std::string& flow, const std::string& line) {
  if (platform::KindAt(flow) == platform::EntryKind::kNothing) return false;
  const std::string bytes = platform::ReadSmallFile(flow, kLargestFlowFile);
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    std::string_view entry = std::string_view(bytes).substr(at, end - at);
    if (!entry.empty() && entry.back() == '\r') entry.remove_suffix(1);
    if (entry == line) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

bool QueueFile(const LeagueConfig& config, const Address& node, const std::string& file) {
  const BsoPaths paths = BsoPathsOf(config.outbound, config.address.zone, node);
  // The mailer reads what it is handed: its directories are not the league's private ones.
  platform::MakeDirectories(paths.directory, 0755);
  if (!platform::CreateExclusive(paths.busy)) {
    platform::Warning(
        "the mailer holds " + AddressText(node) + " (" + Printable(paths.busy) +
        " is there): " + Printable(file) +
        " is not queued this run (it stays in the spool; the next run's takes its place)");
    return false;
  }
  const std::string line = "^" + file;
  try {
    if (!Listed(paths.flow, line)) platform::AppendLine(paths.flow, line);
  } catch (...) {
    platform::RemoveFile(paths.busy);
    throw;
  }
  platform::RemoveFile(paths.busy);
  return true;
}

}  // namespace kv::league
