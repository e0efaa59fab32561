#include "files/file_slot.h"

#include <algorithm>
#include <cstring>

#include "files/file_errors.h"
#include "files/system_file.h"

namespace {
FileError notOpen(const std::string& name) {
    return FileError(FileErrorKind::badFileNameOrNumber, name, "file non aperto");
}
}  // namespace

FileSlot::~FileSlot() {
    if (!isOpen()) return;
    releaseReserved();
    systemFile::closeQuietly(fd_);
}

void FileSlot::openForReading(const std::string& typedName) { openHostForReading(hostPathOf(typedName), typedName); }

void FileSlot::openHostForReading(const std::string& path, const std::string& reportName) {
    if (isOpen()) throw notOpen(reportName);
    fd_ = systemFile::openForReading(path, reportName);
    name_ = reportName;
    path_ = path;
    reading_ = true;
    used_ = readEnd_ = 0;
}

void FileSlot::createForWriting(const std::string& typedName) { createHostFile(hostPathOf(typedName), typedName); }

void FileSlot::createHostFile(const std::string& path, const std::string& reportName) {
    if (isOpen()) throw notOpen(reportName);
    adoptForWriting(systemFile::createEmptied(path, reportName), path, reportName, true);
}

void FileSlot::adoptForWriting(std::intptr_t fd, const std::string& path, const std::string& reportName,
                               bool ownNewFile) {
    if (isOpen()) throw notOpen(reportName);
    fd_ = fd;
    name_ = reportName;
    path_ = path;
    reading_ = false;
    used_ = 0;
    mayReserve_ = ownNewFile;
    sent_ = 0;
    reserved_ = 0;
}

int FileSlot::readNextBlock() {
    if (!isOpen() || !reading_) throw notOpen(name_);
    if (used_ == readEnd_) {
        const std::size_t got = systemFile::read(fd_, buffer_.get(), blockSize_, name_, path_);
        used_ = 0;
        readEnd_ = got;
        if (got == 0) return -1;
    }
    return static_cast<unsigned char>(buffer_[used_++]);
}

namespace {
// Files smaller than this are written as they come: their few blocks are not worth
// two more system calls.
constexpr std::uint64_t reserveFrom = 256 * 1024;
// Room is reserved for as much again as the file holds, at least 1 MB and at most
// 8 MB at a time, so what is given back at the end stays small.
constexpr std::uint64_t leastReserved = 1 << 20;
constexpr std::uint64_t mostReserved = 8 << 20;
}  // namespace

// Before the file grows to end: a drawing of megabytes written through the system's
// usual way has each of its blocks found as it is written, a large share of the
// cost of writing it; blocks reserved beforehand are only filled. A system or file
// that cannot reserve (a device, no room left) is written as ever.
void FileSlot::reserveAhead(std::uint64_t end) {
    if (!mayReserve_ || end <= reserved_ || end < reserveFrom) return;
    const std::uint64_t to = end + std::clamp(end, leastReserved, mostReserved);
    const std::uint64_t from = std::max(reserved_, sent_);
    if (!systemFile::reserve(fd_, from, to - from)) {
        mayReserve_ = false;
        // Part of the room may be reserved all the same: given back at the end.
        reserved_ = std::max(reserved_, to);
        return;
    }
    reserved_ = to;
}

// What was reserved beyond the file's end is given back. A failure leaves the room
// taken until the file is cut or removed, the file itself whole: no error.
void FileSlot::releaseReserved() {
    if (reserved_ > 0) systemFile::releaseBeyondEnd(fd_);
    reserved_ = 0;
}

// The waiting bytes go to the disk; when that fails they are lost all the same.
void FileSlot::writeBuffer() {
    const std::size_t waiting = used_;
    used_ = 0;
    reserveAhead(sent_ + waiting);
    systemFile::writeAll(fd_, buffer_.get(), waiting, name_, path_);
    sent_ += waiting;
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
        reserveAhead(sent_ + whole);
        systemFile::writeAll(fd_, buffer_.get(), waiting, bytes.data(), taken, name_, path_);
        sent_ += whole;
        bytes.remove_prefix(taken);
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void FileSlot::flush() {
    if (!isOpen() || reading_) throw notOpen(name_);
    writeBuffer();
    releaseReserved();
    systemFile::forceToDisk(fd_, name_, path_);
}

void FileSlot::close() {
    if (!isOpen()) throw notOpen(name_);
    if (!reading_ && used_ > 0) {
        try {
            writeBuffer();
        } catch (const FileError&) {
            releaseReserved();
            systemFile::closeQuietly(fd_);
            fd_ = systemFile::noHandle;
            throw;
        }
    }
    if (!reading_) releaseReserved();
    const std::intptr_t file = fd_;
    fd_ = systemFile::noHandle;
    used_ = readEnd_ = 0;
    systemFile::close(file, name_, path_);
}

void probeFile(const std::string& typedName) {
    FileSlot slot;
    slot.openForReading(typedName);
    slot.close();
}
