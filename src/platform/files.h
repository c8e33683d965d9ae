// The file layer: DOS names on a Linux file system, reading text files the DOS way, and
// writing every output file safely (temporary file, fsync, rename).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace kv::platform {

// DOS drives. A name that starts with a letter and ":" ("C:\BBS\TVRN", "C:RANK.TXT") is on
// that drive, and the drive's host directory stands for its root. The entry maps the run's
// drives before any file is looked up, and every lookup of a DOS name is handed them;
// `Drives{}` maps none.
//
// Drives also stand for one run's view of the disk, shared by every copy: each directory is
// listed once for the lookups that ignore case, a name the run is writing is in its directory
// from then on (so names that differ only in case are one file, made or not), and the
// configuration files are read once (HeldFileExists). What other processes change in a
// directory after the run has listed it is not seen by the lookups.
struct RunLookups;
std::shared_ptr<RunLookups> NewRunLookups();
struct Drives {
  std::array<std::string, 26> directories;  // the host directory of A to Z; empty: not mapped
  std::shared_ptr<RunLookups> run = NewRunLookups();
};
void MapDrive(Drives& drives, char letter, std::string hostDirectory);
// The drive letter (upper case) of a name on a drive that is not mapped; 0 for a name on a
// mapped drive or on none.
char UnmappedDrive(const Drives& drives, std::string_view dosName);
// Throws FileError naming the drive (and --drive, which maps it) when `dosName` is on a drive
// that is not mapped.
void RequireMappedDrive(const Drives& drives, std::string_view dosName);
// Drive C of the usual PC emulator, $HOME/.dosemu/drive_c, when that directory exists; empty
// otherwise.
std::string EmulatorDriveC();

// The absolute form of a host directory; FileError when it is no directory or cannot be reached.
std::string AbsoluteDirectory(const std::string& hostDirectory);
// Makes a host directory the current one; FileError when that fails.
void ChangeDirectory(const std::string& hostDirectory);
// The names of the entries of a host directory ("" is the current one), in the order listed,
// then those the run is writing there; FileError naming the directory when it cannot be listed
// to the end.
std::vector<std::string> DirectoryEntryNames(const Drives& drives,
                                             const std::string& hostDirectory);

// A Linux path given in a long option, held among the DOS names: it names the file exactly as
// given (UTF-8, relative to the current directory), with no drive, no case-insensitive lookup,
// no backslash as a separator and no wildcards. The mark is a byte no DOS name starts with.
inline constexpr char kVerbatimMark = '\x1F';
std::string VerbatimName(std::string_view hostPath);
bool IsVerbatim(std::string_view name);

// The host path (UTF-8) for a DOS name held in CP437 (a verbatim name: its path as given): a
// backslash is a separator, repeated separators count as one, a drive letter stands for its mapped
// directory, and every component that exists is looked up case-insensitively (ASCII letters and the
// CP437 case pairs) against the directory entries, so VRN01.DAT, vrn01.dat and Vrn01.Dat name the
// same file. Components that do not exist keep the name as given. A name on an unmapped drive is
// given back as a relative path (for messages only: nothing is found or opened there).
std::string HostPath(const Drives& drives, std::string_view dosName);

// A host path as a message shows it: absolute, so a log's reader knows where it was, whatever
// the directory the run was started in.
std::string ShownPath(const std::string& hostPath);

// The one line a run ends with when a file failed: "kol-vane: PATH: MESSAGE (from SOURCE)",
// the path as ShownPath has it, every byte printable, the source only where one is known.
std::string FileReport(const FileError& error);
std::string FileReport(const DataError& error);

// True when a regular file of that name exists (a symbolic link is followed). Directories,
// FIFOs, devices and sockets do not count, nor does any name on an unmapped drive. "?" and "*" in
// the last component match as on DOS.
bool FileExists(const Drives& drives, std::string_view dosName);

// True when a regular file of that name exists, false when nothing at all is there (no entry,
// or a directory on the way missing). Anything else at that name (a directory, FIFO, device,
// socket, or a symbolic link leading to no file) throws FileError naming it: a file the run
// must read is not taken for missing when something stands in its place.
//
// With `absent`, a directory or a symbolic link leading to no file counts as no file, as the
// existence test has it: false, and `absent` says what is there ("is a directory", "is a link
// to a missing file") for a warning; it is left empty when nothing is there. A FIFO, device or
// socket still throws: opening one would wait for a writer or read what is no file.
//
// With `size`, a file found gives its size there.
bool RegularFileOrNothing(const Drives& drives, std::string_view dosName,
                          std::string* absent = nullptr, std::uint64_t* size = nullptr);

// Why FileExists found no file of that name, for a message naming the cause.
struct LookupFailure {
  std::string path;         // host path of what is at fault: the file, or a directory on the way
  std::string reason;       // "not found", "Is a directory", "Permission denied", ...
  bool permission = false;  // a directory on the way may not be searched or listed
};
// Call only when FileExists is false. A name on an unmapped drive is "not found" here;
// RequireMappedDrive says more.
LookupFailure WhyNotFound(const Drives& drives, std::string_view dosName);

inline constexpr std::size_t kMaxLineLength = 1 << 20;

// A text file open for reading. Moves, never copies; closes itself.
class InputFile {
 public:
  InputFile();
  InputFile(InputFile&&) noexcept;
  InputFile& operator=(InputFile&&) noexcept;
  ~InputFile();

  // The next byte (0-255), or -1 at the end of the data: the end of the file or a Ctrl-Z.
  int Get();
  // As Get, without consuming the byte.
  int Peek();
  bool AtEnd() { return Peek() < 0; }

  // The bytes that can be taken at once: from the read position up to a Ctrl-Z or the end of
  // what has been read ahead (read ahead anew when used up). Empty at the end of the data.
  // For readers that scan runs of bytes instead of single ones.
  std::string_view Buffered();
  // Passes over `count` bytes of what Buffered() returned.
  void Skip(std::size_t count);

  // Which bytes end a line: the text files of the game and of this program may have been
  // edited on this host and hold lone LFs; a bulletin shown by the viewer keeps CR as its
  // only line end, as a caller's terminal does.
  enum class LineEnds { CrOrLf, Cr };

  // Reads one line: it ends at CR, and an LF right after the CR is passed over, or (CrOrLf) at
  // a lone LF. False when no line is left (the file is at its end); a last line without a
  // line end is still a line. A line longer than kMaxLineLength throws DataError: no file of
  // the game or of this program comes near it, and memory stays bounded on any input.
  bool ReadLine(std::string& line, LineEnds ends = LineEnds::CrOrLf);

  // The host path, for messages.
  const std::string& Name() const;
  void Close();

  // For a file opened by OpenWaiting: called with its descriptor whenever the next read would
  // wait for data; it returns when the file is worth reading again, or throws to give up.
  using ReadWait = std::function<void(int fd)>;
  void WaitWith(ReadWait wait);
  // For a ReadWait: waits up to `milliseconds` for the descriptor it was handed to have data
  // (or its writer's end); true when it has.
  static bool DataArrives(int fd, int milliseconds);

  struct State;

 private:
  std::unique_ptr<State> state_;
  friend InputFile OpenForReading(const Drives& drives, std::string_view dosName, bool shared);
  friend std::optional<InputFile> OpenRegularFile(const Drives& drives, std::string_view dosName,
                                                  bool shared);
  friend InputFile ReadingBytes(std::string bytes, std::string name);
  friend InputFile OpenWaiting(const Drives& drives, std::string_view dosName);
  friend InputFile OpenHeld(const Drives& drives, std::string_view dosName, bool shared,
                            int lineCount);
};

// Bytes held in memory, read as a file of them would be: the readers take them the same way.
// `name` stands for the file in messages.
InputFile ReadingBytes(std::string bytes, std::string name);

// Opens the same file anew at each call, for a reader that opens its file at a moment of its
// own or goes over it more than once: OpenForReading of a name, or ReadingBytes of a buffer.
using FileOpener = std::function<InputFile()>;

// Opens a file for reading. With `shared` set (SharedOpen), the program takes an advisory
// exclusive lock (flock) on the file, the host's counterpart of the DOS deny-read mode; while
// another process holds a conflicting lock it retries for a short, bounded time and then
// throws FileError. Any failure to open throws FileError naming the file and the system error.
InputFile OpenForReading(const Drives& drives, std::string_view dosName, bool shared);
// OpenForReading of a name that holds a regular file, in fewer system calls than
// RegularFileOrNothing and OpenForReading one after the other: nothing when the name is
// missing or holds no regular file (RegularFileOrNothing then says what it holds). A file that
// is there but cannot be opened throws FileError, as OpenForReading does.
std::optional<InputFile> OpenRegularFile(const Drives& drives, std::string_view dosName,
                                         bool shared);

// Opens a file that may be a FIFO for reading, without a lock: the open does not wait for a
// writer, and every read that would wait for data waits in the file's ReadWait (without one,
// until data or the writer's end comes), so a reader can do something else meanwhile.
InputFile OpenWaiting(const Drives& drives, std::string_view dosName);

// A configuration file, read once per run. The first of these calls for a name takes the file
// into the run's memory, if it exists as FileExists has it: its first `lineCount` lines, and the
// error that reading them met, if any. Every later call answers from that copy, so a save
// between two uses cannot give a run parts of two files, and a file missing at the first look
// stays missing for the run.
bool HeldFileExists(const Drives& drives, std::string_view dosName, int lineCount);
// The held copy as a file to read, from its start; an error met taking it is thrown where the
// reader comes to it, as the file's own read would have. With `shared`, the lock is waited for
// as OpenForReading waits (a file since removed has none to wait for). A file missing at the
// first look throws FileError.
InputFile OpenHeld(const Drives& drives, std::string_view dosName, bool shared, int lineCount);
// What the run itself wrote to a held file: later uses read these bytes.
void ReplaceHeld(const Drives& drives, std::string_view dosName, std::string bytes);

// A file being written: the bytes go to a temporary file created exclusively in the target's
// directory (".NAME.kv-XXXXXX", NAME cut where the whole would be too long for a directory
// entry), locked with flock while it exists. Finish() flushes, fsyncs and closes it; Commit()
// renames it over the target and fsyncs the directory. A failure at any step throws FileError
// naming the target; the temporary file is removed and the old target is untouched. Destroying
// an OutputFile that was not committed removes its temporary file.
//
// What the sysop set up stays: the replaced file's permission bits are kept, and its owner and
// group where the process may set them (a new file gets 0666 less the umask), its access ACL
// and its user.* extended attributes; no permission bit grants more than before (a group that
// could not be kept gets no more than others; where the ACL cannot be set, the group keeps only
// what the ACL gave it). A symbolic link at the target stays a link, and the file it leads to is
// replaced, beside that file. A file with other hard links is replaced all the same (the other
// names keep the old file), and a note says so (TakeWriterNotes). A FIFO,
// device, socket or directory at the target is refused (FileError) and left as it is. Before
// writing, the temporary files of the same target that no process holds locked (left by a run
// that was killed) are removed.
class OutputFile {
 public:
  // `source` is what gave the name ("-A", "KOL-VANE.CFG line 9"): every FileError of the
  // file carries it.
  OutputFile(const Drives& drives, std::string_view dosName, std::string source = {});
  // With `secret`, a new file gets mode 0600 whatever the umask: a key no one else may read.
  OutputFile(const Drives& drives, std::string_view dosName, std::string source, bool secret);
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;
  ~OutputFile();

  void Write(std::string_view bytes);
  void WriteLine(std::string_view bytes);  // the bytes and CR LF
  void Finish();
  void Commit();  // calls Finish() first when that has not been done
  // Commit for a file that must be new: the name is taken only if nothing is there (a link,
  // not a rename); FileExistsError when something is, the temporary file removed.
  void CommitNew();
  void Abandon();

  // The target's host path, for messages.
  const std::string& Name() const;

  struct State;

 private:
  void Make(const Drives& drives, std::string_view dosName);

  std::unique_ptr<State> state_;
};

// What the run's writers found to tell that is no failure, one line each, given once: a replaced
// file that had other hard links ("PATH: has 2 links; the other names keep the old file"). The
// entry tells them once the screen is given back, so that they do not land on it.
std::vector<std::string> TakeWriterNotes(const Drives& drives);

// Throws FileError when the file exists and is read-only: no write permission bit set, or none
// this process may use. An OutputFile replaces the file by a rename all the same; a file that
// is to keep its contents is refused here first.
void RequireNotReadOnly(const Drives& drives, std::string_view dosName);

// Removes every temporary file of an OutputFile that is still pending. Async-signal-safe: the
// signal handlers call it before the program dies.
void RemovePendingTempFiles();

}  // namespace kv::platform
