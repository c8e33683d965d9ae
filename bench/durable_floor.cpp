// The durable floor of a whole-process job, as a process of its own: the least a program that
// makes its output in memory and writes it durably must do. Before its clock starts it maps the
// real output files of a reference run into memory and faults every page in. Then it reads each
// input (a megabyte at a time, as often as it is named), writes each output's bytes from memory in
// 1 MiB writes to a temporary beside its target, syncs it and renames it into place, and syncs each
// directory it wrote into once at the end. A target of "-" is standard output (no sync, no rename).
//
//   durable_floor RESULTS [-r INPUT]... [-o REFERENCE TARGET]...
//
// RESULTS gets one line: the wall seconds and the CPU seconds (user and system) of the timed
// part. Exit status 0, or 1 with a message when anything fails.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

struct Output {
  std::string target;
  const char* bytes = nullptr;  // mapped for the process's life
  std::size_t size = 0;
};

double CpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool Fail(const std::string& what) {
  std::fprintf(stderr, "durable_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  return false;
}

// The reference's bytes mapped and faulted in before the clock starts: in memory as a copy
// would be, without a second copy of hundreds of megabytes that the system would have to make
// room for while the floor writes.
bool Load(const std::string& path, Output& output) {
  const int in = open(path.c_str(), O_RDONLY);
  if (in < 0) return Fail(path);
  struct stat info {};
  if (fstat(in, &info) != 0) return Fail(path);
  output.size = static_cast<std::size_t>(info.st_size);
  if (output.size > 0) {
    void* const mapped = mmap(nullptr, output.size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in, 0);
    if (mapped == MAP_FAILED) return Fail(path);
    output.bytes = static_cast<const char*>(mapped);
    // Touched once more, as MAP_POPULATE may leave pages out under memory pressure.
    volatile char sum = 0;
    for (std::size_t at = 0; at < output.size; at += 4096) sum = sum + output.bytes[at];
  }
  close(in);
  return true;
}

bool ReadThrough(const std::string& path, char* buffer) {
  const int in = open(path.c_str(), O_RDONLY);
  if (in < 0) return Fail(path);
  while (read(in, buffer, kChunk) > 0) {
  }
  close(in);
  return true;
}

bool WriteAll(int out, const Output& output) {
  for (std::size_t at = 0; at < output.size;) {
    const std::size_t n = std::min(kChunk, output.size - at);
    const ssize_t put = write(out, output.bytes + at, n);
    if (put <= 0) return false;
    at += static_cast<std::size_t>(put);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteDurably(const Output& output, std::vector<std::string>& directories) {
  if (output.target == "-") return WriteAll(1, output) || Fail("standard output");
  const std::string temp = output.target + ".floor-tmp";
  const int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return Fail(temp);
  if (!WriteAll(out, output) || fsync(out) != 0) return Fail(temp);
  close(out);
  if (rename(temp.c_str(), output.target.c_str()) != 0) return Fail(output.target);
  const std::string directory = DirectoryOf(output.target);
  for (const std::string& known : directories) {
    if (known == directory) return true;
  }
  directories.push_back(directory);
  return true;
}

bool SyncDirectories(const std::vector<std::string>& directories) {
  for (const std::string& directory : directories) {
    const int handle = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (handle < 0 || fsync(handle) != 0) return Fail(directory);
    close(handle);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: durable_floor RESULTS [-r INPUT]... [-o REFERENCE TARGET]...\n");
    return 1;
  }
  std::vector<std::string> inputs;
  std::vector<Output> outputs;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
      inputs.emplace_back(argv[++i]);
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 2 < argc) {
      Output output;
      if (!Load(argv[i + 1], output)) return 1;
      output.target = argv[i + 2];
      outputs.push_back(std::move(output));
      i += 2;
    } else {
      std::fprintf(stderr, "durable_floor: unknown argument %s\n", argv[i]);
      return 1;
    }
  }
  const std::unique_ptr<char[]> buffer(new char[kChunk]);
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& input : inputs) {
    if (!ReadThrough(input, buffer.get())) return 1;
  }
  std::vector<std::string> directories;
  for (const Output& output : outputs) {
    if (!WriteDurably(output, directories)) return 1;
  }
  if (!SyncDirectories(directories)) return 1;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuUsed = CpuSeconds() - cpu;
  FILE* results = std::fopen(argv[1], "w");
  if (results == nullptr) {
    Fail(argv[1]);
    return 1;
  }
  std::fprintf(results, "%.6f %.6f\n", wall, cpuUsed);
  std::fclose(results);
  return 0;
}
