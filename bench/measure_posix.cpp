// velmora-bench-measure RESULT PROGRAM [ARGUMENTS...]
//
// Runs PROGRAM with the arguments, standard streams and environment of this
// process, waits for it and writes "EXIT SECONDS PEAK_KB CPU_SECONDS" to the
// file RESULT: its exit status (-1 when it did not exit normally), its wall
// time, its peak resident memory and the processor time it used (user and
// system). Its exit status is the program's.
//
// Why a process of its own: Linux carries a process's peak memory across
// exec, and a child started by a large process (the benchmarks) would report
// that process's peak as its own. Started from this small one, the program's
// peak is its own.

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fputs("Usage: velmora-bench-measure RESULT PROGRAM [ARGUMENTS...]\n", stderr);
        return 125;
    }
    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 125;
    }
    if (pid == 0) {
        execv(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return 125;
        }
    }
    const double seconds = Now() - start;
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    FILE *result = std::fopen(argv[1], "w");
    if (result == nullptr) {
        std::perror(argv[1]);
        return 125;
    }
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    // ru_maxrss is in kilobytes on Linux.
    std::fprintf(result, "%d %.9f %ld %.6f\n", exitCode, seconds, usage.ru_maxrss, cpu);
    std::fclose(result);
    return exitCode < 0 ? 125 : exitCode;
}
