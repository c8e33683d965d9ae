// kol-vane --view FILE: a bulletin shown the way a caller's terminal shows it.
#pragma once

#include <string>

#include "colour/bbs_codes.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "screen/screen.h"

namespace kv::viewer {

struct ViewRequest {
  std::string file;   // a DOS name (CP437), as bulletin names are, or a verbatim host path
  std::string title;  // the name the pager's status row shows (CP437); empty: `file`
  const colour::CodeSet* codeSet = nullptr;  // --code-set; otherwise KOL-VANE.CFG line 6
  bool plain = false;                        // --plain: the text without colours
  platform::Drives drives;  // the run's: the file's name and KOL-VANE.CFG are looked up with them
};

// The code set the viewer reads CODED switches in: the one asked for, otherwise the one of
// line 6 of KOL-VANE.CFG in the current directory, none without that file.
const colour::CodeSet* ViewerCodeSet(const ViewRequest& request);

// Shows the file: paged on a terminal (standard input and output a terminal of at least
// 80 x 25), otherwise written to standard output as UTF-8 with ANSI colours, or as plain text
// with `plain`, noting a failure to write in `output`. A file that cannot be read throws
// FileError.
void RunViewer(screen::Screen& screen, const ViewRequest& request,
               platform::StandardOutput& output);

}  // namespace kv::viewer
