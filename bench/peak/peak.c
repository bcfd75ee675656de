/* qz-bench-peak RESULT PROGRAM [ARGUMENT...]

   Runs PROGRAM with the arguments and writes to the file RESULT one line:
   its peak resident memory in kB and its wait status, both as wait4 gives
   them when it ends. Exits with the program's exit code (128 + the signal
   when a signal ended it; 2 when it could not be run or waited for).

   The benchmarks start the programs they measure through this one. The
   kernel counts a process's peak from the memory of the process it was
   forked from, so a program started straight from a benchmark would be
   given the benchmark's own peak; forked from this small program, its peak
   is its own. */
#include <errno.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fputs("usage: qz-bench-peak RESULT PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        perror("qz-bench-peak: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        perror("qz-bench-peak: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) {
            perror("qz-bench-peak: wait4");
            return 2;
        }
    FILE* out = fopen(argv[1], "w");
    if (!out || fprintf(out, "%ld %d\n", usage.ru_maxrss, status) < 0 || fclose(out) != 0) {
        perror("qz-bench-peak: result");
        return 2;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 2;
}
