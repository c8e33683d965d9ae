// Runs a program in a process of its own and reports the peak resident set the kernel counted
// for it: `kv_peak_memory FILE PROGRAM ARGUMENTS...` writes the figure in KB to FILE and ends
// with the program's status (128 + n when signal n ended it).
//
// The tests start programs from a large test process. A process started with vfork or fork
// inherits its parent's peak when it executes a program, so the tests' own figure would be the
// one reported; this helper is small, and its forked child starts counting afresh.
// Built without the sanitizers.
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: kv_peak_memory FILE PROGRAM [ARGUMENTS...]\n");
    return 64;
  }
  const pid_t child = fork();
  if (child < 0) {
    perror("kv_peak_memory: fork");
    return 71;
  }
  if (child == 0) {
    execv(argv[2], argv + 2);
    perror("kv_peak_memory: exec");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    perror("kv_peak_memory: wait4");
    return 71;
  }
  FILE* out = fopen(argv[1], "w");
  if (out == nullptr || fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || fclose(out) != 0) {
    perror("kv_peak_memory: the report");
    return 74;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
