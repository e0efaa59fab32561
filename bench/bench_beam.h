#pragma once
// What the benchmarks share: the drawing they write (largestDrawingBeam, shared with
// the tests) and a directory for their files.

#include <string>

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
