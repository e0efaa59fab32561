#include "files/page_memory.h"

#include <cstdint>
#include <new>

#if defined(_WIN32)

// Large pages need a privilege users do not have: ordinary memory.
PageMemory::PageMemory(std::size_t bytes) : data_(new char[bytes > 0 ? bytes : 1]) {}
PageMemory::~PageMemory() { delete[] data_; }

#else

#include <sys/mman.h>

namespace {
constexpr std::size_t largePage = std::size_t{2} << 20;
}  // namespace

// Mapped a large page more than asked, so the buffer can start on a large page.
PageMemory::PageMemory(std::size_t bytes) : mapped_((bytes > 0 ? bytes : 1) + largePage) {
    mapping_ = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) throw std::bad_alloc();
    const auto start = (reinterpret_cast<std::uintptr_t>(mapping_) + largePage - 1) & ~(largePage - 1);
    data_ = reinterpret_cast<char*>(start);
#if defined(MADV_HUGEPAGE)
    // Only advice: without large pages the memory works all the same.
    ::madvise(data_, mapped_ - (start - reinterpret_cast<std::uintptr_t>(mapping_)), MADV_HUGEPAGE);
#endif
}

PageMemory::~PageMemory() { ::munmap(mapping_, mapped_); }

#endif
