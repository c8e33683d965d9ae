#include "platform/standard_output.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/errors.h"

namespace kv::platform {

void FlushStandardOutput(StandardOutput& output) {
  errno = 0;
  if (std::fflush(stdout) != 0) NoteStandardOutputError(output, errno);
}

void NoteStandardOutputError(StandardOutput& output, int error) {
  if (output.firstError == 0) output.firstError = error != 0 ? error : EIO;
}

int EndStandardOutput(StandardOutput& output) {
  FlushStandardOutput(output);
  const int firstError = output.firstError;
  if (firstError == 0 && !std::ferror(stdout)) return kExitOk;
  if (firstError == EPIPE) return 128 + SIGPIPE;
  // Without a noted error a write inside printf failed; its reason is gone.
  const char* why = firstError != 0 ? std::strerror(firstError) : "could not be written";
  std::fprintf(stderr, "kol-vane: standard output: %s\n", why);
  return kExitIo;
}

void WriteLine(Stream stream, std::string_view line) {
  std::fprintf(stream == Stream::Output ? stdout : stderr, "%s\n", std::string(line).c_str());
}

void Warning(std::string_view text) {
  WriteLine(Stream::Error, "kol-vane: warning: " + std::string(text));
}

void FlushStream(Stream stream) {
  std::fflush(stream == Stream::Output ? stdout : stderr);
}

}  // namespace kv::platform
