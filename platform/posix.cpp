// The platform around the files on a POSIX system: the tools' arguments and
// standard streams as they are, memory in large pages.

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/page_memory.h"
#include "platform/process.h"

char** programArguments(int&, char** argv) { return argv; }

void prepareStandardStreams() {}

namespace {
int standardOutputError = 0;  // the first failure of standard output
bool standardOutputClosed = false;

void noteStandardOutputError(int error) {
    if (standardOutputError == 0) standardOutputError = error != 0 ? error : EIO;
}
}  // namespace

void writeStandardOutput(std::string_view text) {
    if (standardOutputClosed) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) noteStandardOutputError(errno);
}

StandardOutputEnd finishStandardOutput(int& error) {
    if (!standardOutputClosed) {
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) noteStandardOutputError(errno);
        // Closing is where a file system may report what it kept until then (NFS);
        // a standard output that was never open lost nothing.
        errno = 0;
        if (std::fclose(stdout) != 0 && errno != EBADF) noteStandardOutputError(errno);
        standardOutputClosed = true;
    }
    error = standardOutputError;
    if (error == 0) return StandardOutputEnd::whole;
    return error == EPIPE ? StandardOutputEnd::closed : StandardOutputEnd::failed;
}

void writeStandardError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

namespace {
constexpr std::size_t largePage = std::size_t{2} << 20;
}  // namespace

// Mapped a large page more than asked, so the buffer can start on a large page.
PageMemory::PageMemory(std::size_t bytes) : mapped_((bytes > 0 ? bytes : 1) + largePage) {
    mapping_ = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) throw std::bad_alloc();
    const auto mapped = reinterpret_cast<std::uintptr_t>(mapping_);
    const std::uintptr_t start = (mapped + largePage - 1) & ~std::uintptr_t{largePage - 1};
    data_ = reinterpret_cast<char*>(start);
#if defined(MADV_HUGEPAGE)
    // Only advice: without large pages the memory works all the same.
    ::madvise(data_, mapped_ - (start - mapped), MADV_HUGEPAGE);
#endif
}

PageMemory::~PageMemory() { ::munmap(mapping_, mapped_); }
