/* Runs a command and writes "WALL USER SYSTEM" to a file: the seconds it ran
 * and the processor seconds it used, to the microsecond (the resource use
 * that wait4 reports; /usr/bin/time rounds it to a hundredth). Exits with the
 * command's exit status, or 128 + the signal that ended it.
 *
 *   cputime OUT COMMAND [ARGUMENT...] */
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static double Seconds(struct timeval value) {
  return (double)value.tv_sec + (double)value.tv_usec / 1e6;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: cputime OUT COMMAND [ARGUMENT...]\n");
    return 2;
  }
  double begin = Now();
  pid_t child;
  if (posix_spawn(&child, argv[2], NULL, NULL, argv + 2, environ) != 0) {
    perror(argv[2]);
    return 127;
  }
  int status;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) {
    perror("wait4");
    return 1;
  }
  double wall = Now() - begin;
  FILE* out = fopen(argv[1], "w");
  if (out == NULL) {
    perror(argv[1]);
    return 1;
  }
  fprintf(out, "%.6f %.6f %.6f\n", wall, Seconds(usage.ru_utime), Seconds(usage.ru_stime));
  fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
