#include "viewer/viewer.h"

#include <cerrno>
#include <cstdio>

#include "bulletin/job.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "shell/config_file.h"
#include "viewer/pager.h"
#include "viewer/view_rows.h"

namespace kv::viewer {
namespace {

// False when standard output takes no more; the end of the run tells why (a reader of a pipe
// that went away ends it quietly).
bool WriteOut(const std::string& text, platform::StandardOutput& output) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size()) return true;
  platform::NoteStandardOutputError(output, errno);
  return false;
}

}  // namespace

const colour::CodeSet* ViewerCodeSet(const ViewRequest& request) {
  if (request.codeSet != nullptr) return request.codeSet;
  if (!shell::ConfigFileExists(request.drives)) return nullptr;
  const shell::Settings settings = shell::ReadSettings(request.drives, false);
  return colour::CodeSetOfNumber(bulletin::CodeSetNumber(settings.entry[shell::kCodeSet]));
}

void RunViewer(screen::Screen& screen, const ViewRequest& request,
               platform::StandardOutput& output) {
  const colour::CodeSet* codeSet = ViewerCodeSet(request);
  // Only --view names the file shown.
  NamedBy("--view", [&] {
    ViewSource source(platform::OpenForReading(request.drives, request.file, false), codeSet);
    if (!request.plain && screen::StartScreen(screen)) {
      RunPager(screen, source, request.title.empty() ? request.file : request.title);
      screen::StopScreen(screen);
      return;
    }
    Row row;
    while (source.Next(row)) {
      if (!WriteOut(request.plain ? PlainRowText(row) : TerminalRowText(row), output)) return;
    }
    platform::FlushStandardOutput(output);
  });
}

}  // namespace kv::viewer
