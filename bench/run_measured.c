/* Runs one command and reports what it cost, for bench/run_benchmarks.py.
 *
 *   run_measured RESULT_FILE COMMAND [ARGUMENT...]
 *
 * Writes "user_seconds system_seconds wall_seconds peak_rss_kib exit_code" to RESULT_FILE.
 * The peak resident size of a child includes the memory of the process it was forked from, so
 * the child is started from this small program rather than from the Python interpreter.
 */
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static double Seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; }

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: run_measured RESULT_FILE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child;
  if (posix_spawnp(&child, argv[2], NULL, NULL, argv + 2, environ) != 0) {
    perror(argv[2]);
    return 2;
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) {
    perror("wait4");
    return 2;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  const double wall =
      (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  FILE* result = fopen(argv[1], "w");
  if (result == NULL) {
    perror(argv[1]);
    return 2;
  }
  fprintf(result, "%.6f %.6f %.6f %ld %d\n", Seconds(usage.ru_utime), Seconds(usage.ru_stime), wall,
          usage.ru_maxrss, code);
  return fclose(result) == 0 ? 0 : 2;
}
