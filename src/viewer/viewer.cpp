#include "viewer/viewer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bulletin/job.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "shell/config_file.h"
#include "viewer/pager.h"
#include "viewer/view_rows.h"

namespace kv::viewer {
namespace {

void WriteOut(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    throw FileError{"standard output", std::strerror(errno)};
  }
}

}  // namespace

const colour::CodeSet* ViewerCodeSet(const ViewRequest& request) {
  if (request.codeSet != nullptr) return request.codeSet;
  if (!platform::FileExists(shell::ConfigFileName)) return nullptr;
  const shell::Settings settings = shell::ReadSettings();
  return colour::CodeSetOfNumber(bulletin::CodeSetNumber(settings.entry[shell::kCodeSet]));
}

void RunViewer(const ViewRequest& request) {
  const colour::CodeSet* codeSet = ViewerCodeSet(request);
  ViewSource source(platform::OpenForReading(request.file, false), codeSet);
  if (!request.plain && platform::StartScreen()) {
    RunPager(source, request.file);
    platform::StopScreen();
    return;
  }
  Row row;
  while (source.Next(row)) WriteOut(request.plain ? PlainRowText(row) : TerminalRowText(row));
  if (std::fflush(stdout) != 0) throw FileError{"standard output", std::strerror(errno)};
}

}  // namespace kv::viewer
