/* A stand-in for a program started at logon: a burst of start-up work, then
 * idle. The burst reads a data file from the disk (its cached pages dropped
 * first, as after a cold boot) and then computes for a fixed number of steps
 * on one core: a fixed amount of work, so that it takes longer when the
 * processor is shared. The moment the burst is done is the moment the program
 * is "ready"; it is appended to a results file, and then the program sleeps.
 *
 *   burst calibrate
 *       prints how many steps of the work loop this machine does in a second
 *   burst spin
 *       works on one core until it is ended: other load on the machine
 *   burst NAME RESULTS DATA STEPS LINGER
 *       appends "start NAME PID EPOCH" to RESULTS, reads DATA, works STEPS
 *       steps, appends "ready NAME PID EPOCH CPU", sleeps LINGER seconds
 *
 * EPOCH is the real-time clock in seconds with nanoseconds, CPU the processor
 * seconds the program used up to its ready moment. Each line is one write to
 * a file opened for appending, so that the lines of programs running side by
 * side never mix. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* Where results of the work go, so that the compiler keeps the loop. */
static volatile uint64_t sink;

/* xorshift64: a step the compiler can neither skip nor fold into a formula. */
static uint64_t Work(uint64_t steps, uint64_t x) {
  x |= 1;
  for (uint64_t i = 0; i < steps; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
  }
  return x;
}

static double Seconds(clockid_t clock) {
  struct timespec now;
  clock_gettime(clock, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static int AppendLine(const char* path, const char* line) {
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  size_t length = strlen(line);
  ssize_t written = write(fd, line, length);
  close(fd);
  return written == (ssize_t)length ? 0 : -1;
}

static void Stamp(char* text, size_t size, const char* event, const char* name, double cpu) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (cpu < 0) {
    snprintf(text, size, "%s %s %ld %lld.%09ld\n", event, name, (long)getpid(),
             (long long)now.tv_sec, now.tv_nsec);
  } else {
    snprintf(text, size, "%s %s %ld %lld.%09ld %.3f\n", event, name, (long)getpid(),
             (long long)now.tv_sec, now.tv_nsec, cpu);
  }
}

/* Reads the whole file after dropping its cached pages; returns a checksum. */
static uint64_t ReadCold(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    perror(path);
    exit(1);
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  static unsigned char buffer[1 << 20];
  uint64_t sum = 0;
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < got; i += 64) sum = sum * 31 + buffer[i];
  }
  close(fd);
  return sum;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "calibrate") == 0) {
    /* Whole chunks of work until half a second of processor time has gone. */
    const uint64_t chunk = 10 * 1000 * 1000;
    uint64_t steps = 0, x = 1;
    double begin = Seconds(CLOCK_PROCESS_CPUTIME_ID), spent = 0;
    while (spent < 0.5) {
      x = Work(chunk, x);
      steps += chunk;
      spent = Seconds(CLOCK_PROCESS_CPUTIME_ID) - begin;
    }
    sink = x;
    printf("%.0f\n", (double)steps / spent);
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "spin") == 0) {
    uint64_t x = 1;
    for (;;) sink = x = Work(10 * 1000 * 1000, x);
  }
  if (argc != 6) {
    fprintf(stderr, "usage: burst calibrate | burst spin | burst NAME RESULTS DATA STEPS LINGER\n");
    return 2;
  }
  const char* name = argv[1];
  const char* results = argv[2];
  char line[256];
  Stamp(line, sizeof line, "start", name, -1);
  if (AppendLine(results, line) != 0) return 1;

  uint64_t x = ReadCold(argv[3]);
  x = Work(strtoull(argv[4], NULL, 10), x);

  sink = x;
  Stamp(line, sizeof line, "ready", name, Seconds(CLOCK_PROCESS_CPUTIME_ID));
  if (AppendLine(results, line) != 0) return 1;

  /* Idle from here on, as a program that waits for its user. */
  unsigned linger = (unsigned)strtoul(argv[5], NULL, 10);
  while (linger > 0) linger = sleep(linger);
  return 0;
}
