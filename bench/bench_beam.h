#pragma once
// The drawing the benchmarks write: 19 spans, 57 load conditions with non-zero
// loads and end moments, hatching and the shear diagram on.

#include <string>

#include "beam/beam_data.h"

BeamData worstCaseBeam(float spanLength, const std::string& dxfFileName);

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
