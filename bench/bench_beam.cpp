#include "bench_beam.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

BenchDir::BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldra-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

BenchDir::~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
