#include "viewer/viewer.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "shell/config_file.h"
#include "viewer/pager.h"
#include "viewer/view_rows.h"

namespace kv::viewer {
namespace {

// The sysop left the viewer while it waited for the file's data.
struct LeftWhileWaiting {};

// While a FIFO has nothing to read, the keys that end the viewer still end it.
void WaitForDataOrQuit(screen::Screen& screen, int fd) {
  constexpr int kDataPollMilliseconds = 20;
  constexpr int kKeyPollMilliseconds = 30;
  screen::PresentScreen(screen);
  for (;;) {
    if (platform::InputFile::DataArrives(fd, kDataPollMilliseconds)) return;
    if (!screen::WaitForKey(screen, kKeyPollMilliseconds)) continue;
    if (EndsTheViewer(screen::ReadKey(screen))) throw LeftWhileWaiting{};
  }
}

}  // namespace

const colour::CodeSet* ViewerCodeSet(const ViewRequest& request) {
  if (request.codeSet != nullptr) return request.codeSet;
  if (!shell::ConfigFileExists(request.drives)) return nullptr;
  // Line 6 is all the viewer needs: a file cut short after it still names the code set.
  constexpr int kCodeSetLine = shell::kCodeSet + 1;
  const std::vector<std::string> lines =
      shell::ReadConfigLines(request.drives, false, kCodeSetLine);
  return colour::CodeSetOfNumber(shell::CodeSetNumber(lines[shell::kCodeSet]));
}

void RunViewer(screen::Screen& screen, const ViewRequest& request,
               platform::StandardOutput& output) {
  const colour::CodeSet* codeSet = ViewerCodeSet(request);
  // Only --view names the file shown.
  NamedBy("--view", [&] {
    ViewSource source(platform::OpenWaiting(request.drives, request.file), codeSet);
    if (!request.plain && screen::StartScreen(screen)) {
      source.WaitWith([&screen](int fd) { WaitForDataOrQuit(screen, fd); });
      try {
        RunPager(screen, source, request.title.empty() ? request.file : request.title);
      } catch (const LeftWhileWaiting&) {
        // Nothing more to show: the file's end was not waited for.
      }
      screen::StopScreen(screen);
      return;
    }
    // The rows go out a block at a time, as a pipe takes them best. A write standard output
    // does not take ends the view; the end of the run tells why (a reader of a pipe that went
    // away ends it quietly).
    constexpr std::size_t kBlock = 64 * 1024;
    std::string block;
    block.reserve(kBlock * 2);
    Row row;
    while (source.Next(row)) {
      if (request.plain) {
        AppendPlainRowText(block, row);
      } else {
        AppendTerminalRowText(block, row);
      }
      if (block.size() >= kBlock) {
        if (!platform::WriteStandardOutput(output, block)) return;
        block.clear();
      }
    }
    if (!block.empty() && !platform::WriteStandardOutput(output, block)) return;
    platform::FlushStandardOutput(output);
  });
}

}  // namespace kv::viewer
