// The pieces of the JSON documents (--json-ranking, --json-info): strings from code page 437,
// numbers as JSON has them, the time of the run. The field names are a contract with the
// boards' tools: share/kol-vane/*.schema.json and the manual page describe them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace kv::bulletin {

// Raised when a field is added or one changes meaning; a tool checks it before it reads on.
inline constexpr int kJsonSchemaVersion = 1;

// Appends `cp437` as a JSON string: every byte as the character the PC shows for it (codes 1
// to 31 and 127 as their glyphs, code 0 as \u0000), so that the name reads back byte for byte.
// Quotes and backslashes are escaped, and so are <, > and &: the document may be put inside a
// page's <script> as it is.
void AppendJsonString(std::string& out, std::string_view cp437);
// A whole number; a real number in the shortest form that reads back as the same float, or
// null when it has no JSON form (infinite or not a number).
void AppendJsonInteger(std::string& out, std::int64_t value);
void AppendJsonNumber(std::string& out, float value);
void AppendJsonNumber(std::string& out, double value);

// "2024-06-21T21:05:00+02:00": the moment with the offset of its time zone.
std::string IsoDateTime(const platform::DateTime& time);

// Receives a document's text a large piece at a time.
using TextSink = std::function<void(std::string_view)>;

}  // namespace kv::bulletin
