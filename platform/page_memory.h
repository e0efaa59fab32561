#pragma once
// Memory for a large buffer that is filled again and again, such as the text of a
// drawing waiting to be written: taken from the system in large pages where it has
// them, so filling it costs a few page faults instead of one for every 4 KB. Not
// initialised. Raises std::bad_alloc when the system has no memory to give. The
// platform's calls are in platform/posix.cpp and platform/windows.cpp.

#include <cstddef>

class PageMemory {
public:
    explicit PageMemory(std::size_t bytes);
    ~PageMemory();
    PageMemory(const PageMemory&) = delete;
    PageMemory& operator=(const PageMemory&) = delete;

    char* data() const { return data_; }

private:
    void* mapping_ = nullptr;
    std::size_t mapped_ = 0;
    char* data_ = nullptr;
};
