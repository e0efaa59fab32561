/*
 * Gives the benchmarks a scratch directory that lasts as long as its object, and runs a program
 * while measuring the processor time of that child alone.
 */
#include "bench_beam.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

BenchDir::BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldra-bench-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so the path is kept only after the call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

BenchDir::~BenchDir() {
    // With an error code remove_all reports failure without throwing, which in a destructor would
    // end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

extern char** environ;

ProcessRun runQuietly(const std::vector<std::string>& words) {
    // argv needs writable characters and points into this copy, which must stay unchanged until
    // the spawn. The first word must be a path, as posix_spawn does not search PATH.
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (!spawned) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.userMs = static_cast<double>(usage.ru_utime.tv_sec) * 1e3 + static_cast<double>(usage.ru_utime.tv_usec) / 1e3;
    run.systemMs = static_cast<double>(usage.ru_stime.tv_sec) * 1e3 + static_cast<double>(usage.ru_stime.tv_usec) / 1e3;
    return run;
}
