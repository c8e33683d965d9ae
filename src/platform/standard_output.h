// Standard output: the console help and the version message go there, and a failure to write
// them must not pass for success.
#pragma once

#include <string_view>

namespace kv::platform {

enum class Stream { Output, Error };

// What a line on standard error tells: under systemd it is the line's priority in the journal
// (syslog's numbers), so `journalctl -p warning` finds the warnings and the errors.
enum class Severity { Error = 3, Warning = 4, Notice = 6 };

// `line` and a line end on standard output or standard error. Like printf's "%s", the text
// ends at a NUL. A line on standard error is an error (WriteDiagnostic).
void WriteLine(Stream stream, std::string_view line);

// Every line written to standard error goes through here. When standard error is the journal
// each line (also each line of a text holding line ends) starts with its priority, "<4>";
// otherwise the text is written as it is.
void WriteDiagnostic(Severity severity, std::string_view text);

// A warning on standard error, "kol-vane: warning: " and `text`: something the run will not
// do, or will do other than the sysop may think; the run goes on. Every warning goes through
// here (and on to WriteDiagnostic).
void Warning(std::string_view text);

// Whether `journalStream`, JOURNAL_STREAM as systemd sets it ("device:inode", in decimal),
// names the file open as `fd`. A stream handed on to another file (a redirection in a script
// the unit runs) keeps the variable but is no longer the journal.
bool IsJournalStream(int fd, const char* journalStream);
// fflush of that stream, as it is: standard output's failures are noted by the next
// FlushStandardOutput or EndStandardOutput.
void FlushStream(Stream stream);

// What became of the run's writes to standard output: the first failure, kept until the end of
// the run, as the C library forgets why once it has given up the buffered text. main holds it
// and hands it to what writes there.
struct StandardOutput {
  int firstError = 0;  // errno of the first failed write or flush; 0 while none failed
};

// `bytes` on standard output as they are (no line end added, a NUL written like any byte). False
// when standard output takes no more, the failure noted in `output`.
bool WriteStandardOutput(StandardOutput& output, std::string_view bytes);

// fflush(stdout), noting a failure in `output`.
void FlushStandardOutput(StandardOutput& output);

// A write to standard output failed with this errno (only the first failure is kept, and told
// at the end of the run).
void NoteStandardOutputError(StandardOutput& output, int error);

// The last flush, at the end of the run. 0 when all that was written reached standard output;
// 74 after one line on standard error ("kol-vane: standard output: No space left on device")
// when a write or flush failed; 128 + SIGPIPE, quietly, when the reader of a pipe went away
// (SIGPIPE itself ends the program unless it was started with SIGPIPE ignored).
int EndStandardOutput(StandardOutput& output);

}  // namespace kv::platform
