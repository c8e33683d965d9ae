/*
 * Writes to standard output and standard error, and turns the first output failure into the exit
 * status. WriteStandardOutput and FlushStandardOutput note failures in the caller's
 * StandardOutput, which EndStandardOutput reads after a last flush. WriteLine notes none for
 * standard output, so EndStandardOutput also asks ferror. Text for standard error passes through
 * WriteDiagnostic, which looks up on each call whether the stream is the journal.
 */
#include "platform/standard_output.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/standard_streams.h"

namespace kv::platform {

void FlushStandardOutput(StandardOutput& output) {
  // Cleared so that an errno left by an earlier call is not taken for the reason.
  errno = 0;
  if (std::fflush(stdout) != 0) NoteStandardOutputError(output, errno);
}

bool WriteStandardOutput(StandardOutput& output, std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return true;
  NoteStandardOutputError(output, errno);
  return false;
}

void NoteStandardOutputError(StandardOutput& output, int error) {
  // 0 stands for no failure, so a failure that set no errno is kept as EIO.
  if (output.firstError == 0) output.firstError = error != 0 ? error : EIO;
}

int EndStandardOutput(StandardOutput& output) {
  // Buffered text may fail only here, so the flush comes before firstError is read.
  FlushStandardOutput(output);
  const int firstError = output.firstError;
  if (firstError == 0 && !std::ferror(stdout)) return kExitOk;
  if (firstError == EPIPE) return 128 + BrokenPipeSignal();
  // Without a noted error a write inside printf failed; its reason is gone.
  const char* why = firstError != 0 ? std::strerror(firstError) : "could not be written";
  WriteDiagnostic(Severity::Error, std::string("kol-vane: standard output: ") + why);
  return kExitIo;
}

void WriteLine(Stream stream, std::string_view line) {
  if (stream == Stream::Error) {
    WriteDiagnostic(Severity::Error, line);
    return;
  }
  // The copy supplies the closing NUL that a string_view need not have.
  std::fprintf(stdout, "%s\n", std::string(line).c_str());
}

namespace {

// A decimal number of the whole of `text`.
template <typename Number>
bool WholeNumber(std::string_view text, Number& number) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Text left over, as in "12x", or a number too large for the type is refused.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool IsJournalStream(int fd, const char* journalStream) {
  if (journalStream == nullptr) return false;
  const std::string_view value(journalStream);
  const std::size_t colon = value.find(':');
  if (colon == std::string_view::npos) return false;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  if (!WholeNumber(value.substr(0, colon), device) ||
      !WholeNumber(value.substr(colon + 1), inode)) {
    return false;
  }
  const std::optional<StreamIdentity> open = IdentityOfStream(fd);
  return open && open->device == device && open->inode == inode;
}

void WriteDiagnostic(Severity severity, std::string_view text) {
  // Like printf's "%s": the text ends at a NUL.
  text = text.substr(0, text.find('\0'));
  // Looked at for each line rather than kept: there are few, and no state to hand around.
  if (!IsJournalStream(StandardErrorHandle(), std::getenv("JOURNAL_STREAM"))) {
    std::fprintf(stderr, "%s\n", std::string(text).c_str());
    return;
  }
  const std::string prefix = "<" + std::to_string(static_cast<int>(severity)) + ">";
  std::string lines;
  std::size_t start = 0;
  // With <= an empty text still gives one prefixed line, and a text ending in a line end gives a
  // last empty one.
  while (start <= text.size()) {
    // Without a further line end, npos is cut to the size; start then becomes size + 1 and the
    // loop ends.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines += prefix;
    lines.append(text.substr(start, end - start));
    lines += '\n';
    start = end + 1;
  }
  // The lines are gathered first and handed to the stream in one call.
  std::fputs(lines.c_str(), stderr);
}

void Warning(std::string_view text) {
  WriteDiagnostic(Severity::Warning, "kol-vane: warning: " + std::string(text));
}

void FlushStream(Stream stream) {
  std::fflush(stream == Stream::Output ? stdout : stderr);
}

}  // namespace kv::platform
