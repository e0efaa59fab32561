#pragma once
// Real ways to run out of disk space in a test: a file size limit on this
// process (a write beyond it fails with EFBIG), a small tmpfs of its own (a
// write that does not fit fails with ENOSPC) and a name linked to /dev/full (every
// write fails with ENOSPC). Mounting needs the right to mount; without it the
// tmpfs says so and the test that wants it is skipped.

#include <csignal>
#include <filesystem>
#include <string>

#if defined(_WIN32)
// Windows has no device that takes no byte, no file size limit of a process and no
// tmpfs: a test that needs a full disk skips there (fullDisksHere), and the limit
// of a drawing's size is left to the drawing's own bound.
constexpr bool fullDisksHere = false;
constexpr const char* noFullDiskHere = "Windows has no device that takes no byte (/dev/full)";
inline std::string fullDeviceLink(const std::filesystem::path& path) { return path.string(); }
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long) {}
};
#else
#include <sys/mount.h>
#include <sys/resource.h>

constexpr bool fullDisksHere = true;
constexpr const char* noFullDiskHere = "";

// Makes path a link to /dev/full, a file that takes no byte; returns its name.
inline std::string fullDeviceLink(const std::filesystem::path& path) {
    std::filesystem::create_symlink("/dev/full", path);
    return path.string();
}

// Lets no file grow beyond limit bytes while it lives, the signal that would end
// the process ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// A tmpfs of `bytes` mounted on a new directory at path, unmounted when it ends.
class SmallTmpfs {
public:
    SmallTmpfs(const std::filesystem::path& path, std::size_t bytes) : path_(path) {
        std::filesystem::create_directories(path_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};
#endif
