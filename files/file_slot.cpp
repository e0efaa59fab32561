#include "files/file_slot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "files/file_errors.h"

namespace {
[[noreturn]] void raise(int error, const std::string& name, const std::string& path) {
    throw FileError(kindForErrno(error, path), name, systemErrorText(error));
}

int openRetrying(const std::string& path, int flags) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The devices that give and take no data: probing a name linked to one is no harm.
bool isEmptyDevice(const struct stat& info) {
    if (!S_ISCHR(info.st_mode)) return false;
    for (const char* device : {"/dev/null", "/dev/full"}) {
        struct stat known {};
        if (::stat(device, &known) == 0 && S_ISCHR(known.st_mode) && known.st_rdev == info.st_rdev) return true;
    }
    return false;
}

// Opening a directory for reading succeeds here; the program may not read one,
// nor a pipe, a socket or a device, which it opened without waiting for a writer.
void refuseAllButRegularFiles(int fd, const std::string& name) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || isEmptyDevice(info)) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    ::close(fd);
    if (S_ISDIR(info.st_mode)) throw FileError(FileErrorKind::pathFileAccessError, name, "\u00e8 una directory");
    const std::string reason = "non \u00e8 un file regolare (una pipe, un socket o un dispositivo)";
    throw FileError(FileErrorKind::pathFileAccessError, name, reason, reason);
}

FileError notOpen(const std::string& name) {
    return FileError(FileErrorKind::badFileNameOrNumber, name, "file non aperto");
}
}  // namespace

FileSlot::~FileSlot() {
    if (fd_ >= 0) ::close(fd_);
}

void FileSlot::fail(int error) const { raise(error, name_, path_); }

void FileSlot::openForReading(const std::string& typedName) { openHostForReading(hostPathOf(typedName), typedName); }

void FileSlot::openHostForReading(const std::string& path, const std::string& reportName) {
    if (isOpen()) throw notOpen(reportName);
    const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) raise(errno, reportName, path);
    refuseAllButRegularFiles(fd, reportName);
    fd_ = fd;
    name_ = reportName;
    path_ = path;
    reading_ = true;
    used_ = readEnd_ = 0;
}

void FileSlot::createForWriting(const std::string& typedName) { createHostFile(hostPathOf(typedName), typedName); }

void FileSlot::createHostFile(const std::string& path, const std::string& reportName) {
    if (isOpen()) throw notOpen(reportName);
    const int fd = openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) raise(errno, reportName, path);
    adoptForWriting(fd, path, reportName);
}

void FileSlot::adoptForWriting(int fd, const std::string& path, const std::string& reportName) {
    if (isOpen()) throw notOpen(reportName);
    fd_ = fd;
    name_ = reportName;
    path_ = path;
    reading_ = false;
    used_ = 0;
}

int FileSlot::readByte() {
    if (!isOpen() || !reading_) throw notOpen(name_);
    if (used_ == readEnd_) {
        ssize_t got;
        do got = ::read(fd_, buffer_.get(), blockSize_);
        while (got < 0 && errno == EINTR);
        if (got < 0) fail(errno);
        used_ = 0;
        readEnd_ = static_cast<std::size_t>(got);
        if (got == 0) return -1;
    }
    return static_cast<unsigned char>(buffer_[used_++]);
}

void FileSlot::writeAll(const char* data, std::size_t size) { writeAll(data, size, nullptr, 0); }

// The two pieces in one system call while they last, then what is left of them.
void FileSlot::writeAll(const char* first, std::size_t firstSize, const char* second, std::size_t secondSize) {
    while (firstSize + secondSize > 0) {
        iovec pieces[2] = {{const_cast<char*>(first), firstSize}, {const_cast<char*>(second), secondSize}};
        const ssize_t put = firstSize > 0 ? ::writev(fd_, pieces, secondSize > 0 ? 2 : 1) : ::write(fd_, second, secondSize);
        if (put < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        std::size_t done = static_cast<std::size_t>(put);
        const std::size_t fromFirst = std::min(done, firstSize);
        first += fromFirst;
        firstSize -= fromFirst;
        done -= fromFirst;
        second += done;
        secondSize -= done;
    }
}

// The waiting bytes go to the disk; when that fails they are lost all the same.
void FileSlot::writeBuffer() {
    const std::size_t waiting = used_;
    used_ = 0;
    writeAll(buffer_.get(), waiting);
}

// The file grows by whole blocks only: the waiting bytes and as many of the new
// ones as complete whole blocks go out together, straight from where they are, in
// one system call; the rest waits in the buffer.
void FileSlot::writeFillingBlocks(std::string_view bytes) {
    if (!isOpen() || reading_) throw notOpen(name_);
    const std::size_t whole = (used_ + bytes.size()) / blockSize_ * blockSize_;
    if (whole > 0) {
        const std::size_t waiting = used_;
        const std::size_t taken = whole - waiting;
        used_ = 0;
        writeAll(buffer_.get(), waiting, bytes.data(), taken);
        bytes.remove_prefix(taken);
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void FileSlot::flush() {
    if (!isOpen() || reading_) throw notOpen(name_);
    writeBuffer();
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
}

void FileSlot::close() {
    if (!isOpen()) throw notOpen(name_);
    if (!reading_ && used_ > 0) {
        try {
            writeBuffer();
        } catch (const FileError&) {
            ::close(fd_);
            fd_ = -1;
            throw;
        }
    }
    int error = 0;
    if (::close(fd_) != 0 && errno != EINTR) error = errno;
    fd_ = -1;
    used_ = readEnd_ = 0;
    if (error != 0) fail(error);
}

void probeFile(const std::string& typedName) {
    FileSlot slot;
    slot.openForReading(typedName);
    slot.close();
}

void replaceFile(const std::string& fromHostPath, const std::string& toHostPath, const std::string& reportName) {
    if (std::rename(fromHostPath.c_str(), toHostPath.c_str()) != 0) raise(errno, reportName, toHostPath);
}

void removeFileQuietly(const std::string& hostPath) { ::unlink(hostPath.c_str()); }
