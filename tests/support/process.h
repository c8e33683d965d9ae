// Running the real kol-vane binary from tests: a scratch directory, a fixed clock, and the
// exit status and both output streams of the run.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
extern char** environ;
#endif

namespace kv::testing {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool PathExists(const std::string& path) {
  return std::filesystem::exists(path);
}

// CP437 text lines joined with CR LF, each line ended.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The lines of CR LF text, each without its CR LF; text after the last CR LF comes as one
// more line marked "<no CR LF>", so a comparison shows it.
inline std::vector<std::string> SplitCrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start) + "<no CR LF>");
  return lines;
}

// The host's separator in a path: the names the program reports are compared with ScratchDir's.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// A new directory of its own under the system's temporary directory.
// Names of everything in a directory, sorted.
inline std::vector<std::string> EntriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string MakeScratchDirectory() {
#ifdef _WIN32
  // No mkdtemp: a name of this process's own, made exclusively.
  static unsigned made = 0;
  for (;;) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kv-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++));
    if (std::filesystem::create_directory(path)) return path.string();
  }
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "kv-test-XXXXXX").string();
  return mkdtemp(pattern.data());
#endif
}

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() : path_(MakeScratchDirectory()) {}
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + kPathSeparator + name; }
  // Names of everything in the directory, sorted.
  std::vector<std::string> Entries() const { return EntriesOf(path_); }
  // The bundled sample installation (samples/): KOL-VANE.CFG here, the game's files in GAME.
  void InstallSample() const {
    std::filesystem::copy(std::string(KV_SOURCE_DIR) + "/samples", path_,
                          std::filesystem::copy_options::recursive);
  }

 private:
  std::string path_;
};

// A message's relative path as the host writes it: "game/VRN.CFG" is "game\\VRN.CFG" on Windows.
inline std::string HostSeparators(std::string text) {
#ifdef _WIN32
  std::replace(text.begin(), text.end(), '/', '\\');
#endif
  return text;
}

// A message for comparing, as the host writes paths: on Windows every "/" is a "\\", for the
// paths the program shows take the host's separators and those the sysop typed stay as typed.
// Both sides of a comparison go through it; on a POSIX host it changes nothing.
// The line the run ends with: its last line of its own that is no warning. Headless, an error
// screen's text follows it, as cron mail reads the reason first.
inline std::string EndingLine(const std::string& text) {
  std::string ending;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.rfind("kol-vane: ", 0) == 0 && line.rfind("kol-vane: warning:", 0) != 0) ending = line;
    at = end + 1;
  }
  return ending;
}

inline std::string MessageOnHost(std::string text) {
  return HostSeparators(std::move(text));
}

// Replaces line `line` (from 1) of a CR LF file.
inline void SetLine(const std::string& path, std::size_t line, const std::string& text) {
  std::string bytes = ReadBytes(path);
  std::size_t start = 0;
  for (std::size_t i = 1; i < line; ++i) start = bytes.find("\r\n", start) + 2;
  bytes.replace(start, bytes.find("\r\n", start) - start, text);
  WriteBytes(path, bytes);
}

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

struct RunOptions {
  // "2026-12-20 03:04:05" runs the binary under libfaketime with that fixed time.
  std::string fakeTime;
#ifdef _WIN32
  std::string standardInput = "NUL";
#else
  std::string standardInput = "/dev/null";
#endif
  std::vector<std::string> extraEnvironment;  // "NAME=value", in place of an inherited NAME
  // A program and its arguments that run kol-vane in their turn, such as a measuring helper;
  // the binary and its arguments follow them.
  std::vector<std::string> launcher;
};

// The program that runs a cross-built kol-vane here (qemu-user), or "" for a native build.
inline std::string Emulator() {
#ifdef KV_EMULATOR
  return KV_EMULATOR;
#else
  return "";
#endif
}

// libfaketime for the machine the program is built for: under qemu-user that is the target's.
inline std::string FakeTimeLibrary() {
#if defined(__aarch64__)
  const char* own = "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1";
#elif defined(__arm__)
  const char* own = "/usr/lib/arm-linux-gnueabihf/faketime/libfaketime.so.1";
#else
  const char* own = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
#endif
  for (const char* candidate : {own, "/usr/lib/faketime/libfaketime.so.1"}) {
    if (PathExists(candidate)) return candidate;
  }
  return "";
}

#ifdef _WIN32
inline std::wstring WideText(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return wide;
}

inline std::string Utf8Text(const std::wstring& wide) {
  std::string utf8(wide.size() * 3, '\0');
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return utf8;
}

// One argument of a command line as CommandLineToArgvW and the C runtime part it again.
inline void AppendQuotedArgument(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < argument.size() && argument[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == argument.size()) {
      line.append(backslashes * 2, L'\\');
      break;
    }
    if (argument[i] == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    line += argument[i];
  }
  line += L'"';
}

// The environment of this process, "NAME=value" entries.
inline std::vector<std::string> OwnEnvironment() {
  std::vector<std::string> entries;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0';
       entry += std::wcslen(entry) + 1) {
    if (*entry != L'=') entries.push_back(Utf8Text(entry));  // "=C:" and the like: the shell's
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

// As on POSIX hosts below: the program run with exactly `env`, in `directory`, its streams
// in files.
inline RunResult SpawnAndWait(const std::vector<std::string>& command, std::vector<std::string> env,
                              const std::string& directory, const std::string& standardInput) {
  ScratchDir streams;
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto open = [&](const std::string& path, bool writing) {
    return CreateFileW(WideText(path).c_str(), writing ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  const HANDLE in = open(standardInput, false);
  const HANDLE out = open(streams.File("stdout"), true);
  const HANDLE err = open(streams.File("stderr"), true);
  std::wstring line;
  for (const std::string& part : command) AppendQuotedArgument(line, WideText(part));
  std::wstring block;
  for (const std::string& entry : env) block += WideText(entry) + L'\0';
  block += L'\0';
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  RunResult result;
  // Under an emulator on a busy machine a start is now and then refused for a moment: it is
  // tried again, and a start that never comes says why in place of the program's errors.
  bool started = false;
  DWORD refusal = 0;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(500);
    started = CreateProcessW(WideText(command[0]).c_str(), line.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(),
                             WideText(directory).c_str(), &startup, &process) != 0;
    if (!started) refusal = GetLastError();
  }
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    result.status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (const HANDLE handle : {in, out, err}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  result.out = ReadBytes(streams.File("stdout"));
  result.err = ReadBytes(streams.File("stderr"));
  if (!started) result.err = "the process did not start: error " + std::to_string(refusal);
  return result;
}
#else
// Runs `command` (a program's path and its arguments) with exactly the environment `env`
// ("NAME=value" entries) in `directory`, standard input from `standardInput`, and waits for it.
// The captured streams live outside `directory`, so tests can check what the run left there.
inline RunResult SpawnAndWait(const std::vector<std::string>& command, std::vector<std::string> env,
                              const std::string& directory, const std::string& standardInput) {
  ScratchDir streams;
  const std::string outPath = streams.File("stdout");
  const std::string errPath = streams.File("stderr");
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, standardInput.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  RunResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}

// What a shell command writes on standard output (a system tool's view: getfacl, nm).
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, got);
  }
  pclose(pipe);
  return out;
}
#endif

// The unit tests' binary has no KV_BINARY: a test that runs the program belongs to another
// layer (tests/CMakeLists.txt), and there it builds.
#ifdef KV_BINARY
// The command that starts the program under test: its path, after the emulator if it has one.
inline std::vector<std::string> KolVaneCommand() {
  std::vector<std::string> command;
  if (!Emulator().empty()) command.push_back(Emulator());
  command.push_back(KV_BINARY);
  return command;
}

#ifdef _WIN32
// Under wine a program's child gets the Unix environment wine started with, not the one it is
// handed: libfaketime, preloaded into the whole test run (tests/CMakeLists.txt), reads the time
// from the file FAKETIME_TIMESTAMP_FILE names instead, holding it while this lives. An empty
// file is the real clock.
class FakeTimeForChildren {
 public:
  explicit FakeTimeForChildren(const std::string& fakeTime) {
    const char* file = std::getenv("FAKETIME_TIMESTAMP_FILE");
    if (file == nullptr || fakeTime.empty()) return;
    // A Unix path, seen from Windows through wine's drive Z.
    path_ = (file[0] == '/' ? "Z:" : "") + std::string(file);
    Put("@" + fakeTime + "\n");
  }
  ~FakeTimeForChildren() {
    if (!path_.empty()) Put("");
  }
  FakeTimeForChildren(const FakeTimeForChildren&) = delete;
  FakeTimeForChildren& operator=(const FakeTimeForChildren&) = delete;

 private:
  // Whole or not at all: every process of the run (wineserver too) reads the file at each
  // look at the clock, and one that finds half a time ends.
  void Put(const std::string& text) const {
    WriteBytes(path_ + ".new", text);
    std::error_code ignored;
    std::filesystem::rename(path_ + ".new", path_, ignored);
  }

  std::string path_;
};
#endif

// Runs kol-vane with `arguments` in `directory` and waits for it.
inline RunResult RunKolVane(const std::string& directory, const std::vector<std::string>& arguments,
                            const RunOptions& options = {}) {
  std::vector<std::string> env;
  // An entry unless extraEnvironment gives the same variable.
  auto add = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& extra : options.extraEnvironment) {
      if (extra.rfind(name, 0) == 0) return;
    }
    env.push_back(entry);
  };
#ifdef _WIN32
  for (const std::string& entry : OwnEnvironment()) add(entry);
#else
  for (char** e = environ; *e != nullptr; ++e) add(*e);
#endif
  if (!options.fakeTime.empty()) {
    // qemu-user would preload the target's library into itself; it passes QEMU_SET_ENV's
    // variables to the program alone.
    add((Emulator().empty() ? "LD_PRELOAD=" : "QEMU_SET_ENV=LD_PRELOAD=") + FakeTimeLibrary());
    add("FAKETIME=@" + options.fakeTime);
    add("FAKETIME_DONT_FAKE_MONOTONIC=1");
    // The sanitizer runtime must come first otherwise; libfaketime does not interfere with it.
    add("ASAN_OPTIONS=verify_asan_link_order=0");
  }
  for (const std::string& extra : options.extraEnvironment) env.push_back(extra);

  std::vector<std::string> command = options.launcher;
  for (const std::string& part : KolVaneCommand()) command.push_back(part);
  command.insert(command.end(), arguments.begin(), arguments.end());
#ifdef _WIN32
  const FakeTimeForChildren clock(options.fakeTime);
#endif
  return SpawnAndWait(command, env, directory, options.standardInput);
}

#endif  // KV_BINARY

}  // namespace kv::testing
