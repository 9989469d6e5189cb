/* Starts one command and reports on file descriptor 3 its wall time from the start to the reaped
 * exit, its peak resident memory and its wait status:
 *
 *   launcher PROGRAM [ARGS...]      3> "seconds peak-KiB status"
 *
 * A small program of its own because a child's peak memory counts that of the process it was
 * started from until it executes its program; started from here, that is less than a megabyte. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2 || fcntl(3, F_SETFD, FD_CLOEXEC) != 0) {
        fprintf(stderr, "usage: launcher PROGRAM [ARGS...] 3> RESULT\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    const int error = posix_spawnp(&pid, argv[1], NULL, NULL, argv + 1, environ);
    if (error != 0) {
        dprintf(3, "0 0 -1\n");
        errno = error;
        perror(argv[1]);
        return 1;
    }
    int status = 0;
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds =
        (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    dprintf(3, "%.9f %ld %d\n", seconds, usage.ru_maxrss, status);
    return 0;
}
