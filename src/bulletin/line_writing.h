// The two ways the text flavours write a line: with a switch before every run that names a
// colour (ANSI, CODED), or the text alone (ASCII).
#pragma once

#include <string>

#include "bulletin/encoder.h"
#include "bulletin/line.h"
#include "bulletin/name_text.h"

namespace kv::bulletin {

// Every run shown in colour, its switch first; then CR LF.
void PutSwitched(const Line& line, const Switches& switches, const NameText& names,
                 std::string& out);

// Every run shown in plain, without switches; then CR LF.
void PutPlain(const Line& line, const NameText& names, std::string& out);

}  // namespace kv::bulletin
