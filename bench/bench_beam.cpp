#include "bench_beam.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

BeamData worstCaseBeam(float spanLength, const std::string& dxfFileName) {
    BeamData beam;
    beam.spanCount = maxSpans;
    beam.conditionCount = maxConditions;
    for (int s = 1; s <= maxSpans; ++s) {
        beam.spanLength[s] = spanLength;
        for (int c = 1; c <= maxConditions; ++c) {
            SpanLoad& load = beam.loads(s, c);
            load.q = 5.25f + static_cast<float>(c % 9) * 1.5f;
            load.ms = -static_cast<float>((s + c) % 7) * 12.5f - 3.75f;
            load.md = -static_cast<float>((2 * s + c) % 5) * 17.25f - 1.5f;
        }
    }
    DrawingOptions& o = beam.options;
    o.drawShear = "S";
    o.hatched = "S";
    o.momentScale = 10;
    o.lengthScale = 50;
    o.shearScale = 20;
    o.axisDistance = 400;
    o.dxfFileName = dxfFileName;
    return beam;
}

BenchDir::BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldra-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

BenchDir::~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
