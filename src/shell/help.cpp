/*
 * Prints the console help, the usage text or the version, and ends the run with a success status.
 * The three entry points differ only in where their lines come from; they share one printing step
 * that never returns but throws ProgramEnd, so a caller's later code is not reached.
 */
#include "shell/help.h"

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/standard_output.h"
#include "shell/long_options.h"
#include "shell/program.h"

namespace kv::shell {

// The text is built on each call because the title line joins in the version and the maker's
// notice. It is returned in code page 437, so a caller that prints it on the host must convert it
// first.
std::vector<std::string> ConsoleHelpLines() {
  return {
      "",
      "       Vek Kol-Vane Terra Vorn Ranking/Info Utility " + std::string(ProgramVersion) + " " +
          std::string(MakerNotice) + " ",
      "",
      "  Kol-Vane must be run with Command Line Parameters. Here is a",
      "  short summary of the main Parameters and switches available.",
      "        NOTE - Options may use a slash (/) or a dash (-)",
      "   /C - Runs the internal Configuration program. MUST RUN ALONE!",
      "   /R - Runs the Terra Vorn Ranking Utility",
      "   /I - Runs the Terra Vorn Active Game Info. Screens Utility",
      "   /Afilename.ext - Writes the ASCII Ranking Bulletin to filename.ext",
      "   /Sfilename.ext - Writes the ASCII Info Bulletin to filename.ext",
      "   /Nfilename.ext - Writes the ANSI Ranking Bulletin to filename.ext",
      "   /Zfilename.ext - Writes the ANSI Info Bulletin to filename.ext",
      "   /Kfilename.ext - Writes the CODED Ranking Bulletin to filename.ext",
      "   /Lfilename.ext - Writes the CODED Info Bulletin to filename.ext",
      "   /23 - Indicates Terra Vorn V2.3x instead of the default V2.4x",
      "   /? - Help text",
      "",
      "    PLEASE CONSULT THE DOCUMENTATION FOR FURTHER INFORMATION!",
  };
}

namespace {

// Lines of host text on standard output, then the end of the run.
[[noreturn]] void PrintAndEnd(const std::vector<std::string>& lines,
                              platform::StandardOutput& output) {
  for (const std::string& line : lines) platform::WriteLine(platform::Stream::Output, line);
  // The flush has to come before the throw, since nothing after the throw runs here and a failed
  // write could not be noted in output.
  platform::FlushStandardOutput(output);
  throw ProgramEnd{kExitOk};
}

}  // namespace

void ShowConsoleHelp(platform::StandardOutput& output) {
  std::vector<std::string> lines;
  // Only this text needs converting; the usage and version lines go to PrintAndEnd as they are,
  // because it expects host text.
  for (const std::string& line : ConsoleHelpLines()) lines.push_back(platform::Cp437ToUtf8(line));
  PrintAndEnd(lines, output);
}

void ShowUsage(platform::StandardOutput& output) {
  PrintAndEnd(UsageLines(), output);
}

void ShowVersion(platform::StandardOutput& output) {
  PrintAndEnd(VersionLines(), output);
}

}  // namespace kv::shell
