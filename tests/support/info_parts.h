// The parts of the information bulletin through one flavour's encoder, as the job's outputs
// write them: the real line builders and the real encoders, appended to a string.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/encoder.h"
#include "info/info_layout.h"

namespace kv::testing {

inline void WriteInfoHeader(std::string& out, bulletin::Flavour flavour,
                            const colour::EncodedColours& colours, std::string_view sysopName) {
  const auto encoder = bulletin::EncoderFor(flavour, colours.codeSet, colours);
  info::InfoHeaderLines([&](const bulletin::Line& line) { encoder->Put(line, out); }, sysopName);
}

inline void WriteGameBlock(std::string& out, bulletin::Flavour flavour,
                           const colour::EncodedColours& colours, const info::ActiveGame& game,
                           int gameVersion) {
  const auto encoder = bulletin::EncoderFor(flavour, colours.codeSet, colours);
  info::GameBlockLines([&](const bulletin::Line& line) { encoder->Put(line, out); }, game,
                       gameVersion);
}

// The footer's codes in `codeSet`, ending with its pause line.
inline void WriteInfoFooter(std::string& out, bulletin::Flavour flavour,
                            const colour::EncodedColours& colours, const platform::DateTime& now,
                            std::string_view timeText, int codeSet) {
  const auto encoder = bulletin::EncoderFor(flavour, codeSet, colours);
  info::InfoFooterLines([&](const bulletin::Line& line) { encoder->Put(line, out); }, now,
                        timeText);
  encoder->End(out);
}

}  // namespace kv::testing
