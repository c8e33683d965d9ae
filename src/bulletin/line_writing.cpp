#include "bulletin/line_writing.h"

namespace kv::bulletin {
namespace {

const std::string& SwitchOf(const Switches& switches, Colour colour) {
  return colour.kind == Colour::Kind::kElement ? switches.element[colour.value]
                                               : switches.highlight[colour.value];
}

}  // namespace

void PutSwitched(const Line& line, const Switches& switches, const NameText& names,
                 std::string& out) {
  const std::size_t count = line.runs.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Run& run = line.runs[i];
    if (run.shown == Shown::kInPlain) continue;
    if (run.colour.kind != Colour::Kind::kKeep) out += SwitchOf(switches, run.colour);
    if (run.source == Source::kName) {
      names.Append(out, line.TextOf(i));
    } else {
      out += line.TextOf(i);
    }
  }
  out += "\r\n";
}

void PutPlain(const Line& line, const NameText& names, std::string& out) {
  const std::size_t count = line.runs.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Run& run = line.runs[i];
    if (run.shown == Shown::kInColour) continue;
    if (run.source == Source::kName) {
      names.Append(out, line.TextOf(i));
    } else {
      out += line.TextOf(i);
    }
  }
  out += "\r\n";
}

}  // namespace kv::bulletin
