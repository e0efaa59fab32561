#pragma once
// What the benchmarks share: the drawing they write (largestDrawingBeam, shared with
// the tests) and a directory for their files.

#include <string>
#include <vector>

#include "tests/support/beam_samples.h"

// A fresh directory for the benchmark's files, removed with them at the end.
class BenchDir {
public:
    BenchDir();
    ~BenchDir();
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// One run of the program with the words given (the first the binary), started
// without a shell, its standard output thrown away: whether it exited with 0, and
// the user and system time of the process.
struct ProcessRun {
    bool succeeded = false;
    double userMs = 0;
    double systemMs = 0;
};
ProcessRun runQuietly(const std::vector<std::string>& words);
