// Kol-Vane: bulletins for a Terra Vorn board. main turns every ending into an exit status.
#include <cstdio>
#include <exception>
#include <string>

#include "entry/entry.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program_arguments.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "shell/dos_command_line.h"
#include "shell/long_options.h"

int main(int argc, char** argv) {
  kv::platform::InstallSignalHandlers();
  int status = kv::kExitOk;
  // What became of the run's standard output: looked at last, whatever else ended the run.
  kv::platform::StandardOutput output;
  // The terminal the entry takes over is given back as the run leaves it, so before any of
  // these reports.
  try {
    const kv::platform::ProgramArguments given(argc, argv);
    const kv::shell::Arguments arguments = kv::shell::ParseArguments(given.Count(), given.Values());
    status = kv::entry::RunProgram(arguments.options,
                                   kv::shell::CommandTail(arguments.dosArguments), output);
  } catch (const kv::shell::UsageError& error) {
    kv::platform::WriteDiagnostic(kv::platform::Severity::Error, "kol-vane: " + error.message);
    status = kv::kExitUsage;
  } catch (const kv::ProgramEnd& end) {
    if (!end.report.empty()) {
      kv::platform::WriteDiagnostic(kv::platform::Severity::Error, end.report);
    }
    status = end.status;
  } catch (const kv::FileError& error) {
    // The file layer reports host paths (UTF-8) and the system's error texts; one line, whatever
    // bytes the name holds.
    kv::platform::WriteDiagnostic(kv::platform::Severity::Error, kv::platform::FileReport(error));
    status = kv::kExitIo;
  } catch (const kv::DataError& error) {
    kv::platform::WriteDiagnostic(kv::platform::Severity::Error, kv::platform::FileReport(error));
    status = kv::kExitData;
  } catch (const kv::FileExistsError& error) {
    kv::platform::WriteDiagnostic(
        kv::platform::Severity::Error,
        "kol-vane: " + kv::Printable(kv::platform::ShownPath(error.file)) +
            ": exists already; it is left as it is (give the name of a new file)");
    status = kv::kExitCantCreate;
  } catch (const std::bad_alloc&) {
    kv::platform::WriteDiagnostic(kv::platform::Severity::Error, "kol-vane: out of memory");
    status = kv::kExitIo;
  } catch (const std::exception& error) {
    // Anything else the library throws (a refusal of the system it has no name for): said in
    // one line, the terminal given back and the temporaries removed all the same.
    kv::platform::WriteDiagnostic(kv::platform::Severity::Error,
                                  "kol-vane: " + kv::Printable(error.what()));
    status = kv::kExitSoftware;
  }
  kv::platform::RemovePendingTempFiles();
  // Help and messages that never reached standard output are no success.
  if (const int ended = kv::platform::EndStandardOutput(output); ended != kv::kExitOk) {
    status = ended;
  }
  return status;
}
