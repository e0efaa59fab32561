/*
 * Reading and writing share one buffer and the counter used_, so an open slot works in one
 * direction at a time, as reading_ says. Reads refill the buffer a block at a time and hand out
 * single bytes; writes collect in it and leave in whole blocks, and flush or close sends the rest.
 * The calls in systemFile do the input and output and raise the errors, which carry the name given
 * at opening.
 */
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
    if (isOpen()) systemFile::closeQuietly(fd_);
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
    adoptForWriting(systemFile::createEmptied(path, reportName), path, reportName);
}

void FileSlot::adoptForWriting(std::intptr_t fd, const std::string& path, const std::string& reportName) {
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
        const std::size_t got = systemFile::read(fd_, buffer_.get(), blockSize_, name_, path_);
        // Set before the end is tested, so at the end both counters are 0 and a further call asks
        // the system again instead of taking stale bytes.
        used_ = 0;
        readEnd_ = got;
        if (got == 0) return -1;
    }
    // Through unsigned char, byte 0xFF comes out as 255 and cannot be mistaken for the -1 of the
    // end.
    return static_cast<unsigned char>(buffer_[used_++]);
}

// The waiting bytes go to the disk; when that fails they are lost all the same.
void FileSlot::writeBuffer() {
    const std::size_t waiting = used_;
    used_ = 0;
    systemFile::writeAll(fd_, buffer_.get(), waiting, name_, path_);
}

// The file grows by whole blocks only: the waiting bytes and as many of the new
// ones as complete whole blocks go out together, straight from where they are, in
// one system call; the rest waits in the buffer.
void FileSlot::writeFillingBlocks(std::string_view bytes) {
    if (!isOpen() || reading_) throw notOpen(name_);
    // Rounded down to whole blocks: with blocks of 10240, 10000 bytes waiting and 500 new, whole
    // is 10240, so 240 new bytes go out and 260 wait. used_ stays below blockSize_, so the
    // subtraction below cannot wrap.
    const std::size_t whole = (used_ + bytes.size()) / blockSize_ * blockSize_;
    if (whole > 0) {
        const std::size_t waiting = used_;
        const std::size_t taken = whole - waiting;
        // Cleared before the write: if that throws, close finds nothing waiting and does not send
        // the same bytes twice.
        used_ = 0;
        systemFile::writeAll(fd_, buffer_.get(), waiting, bytes.data(), taken, name_, path_);
        bytes.remove_prefix(taken);
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void FileSlot::flush() {
    if (!isOpen() || reading_) throw notOpen(name_);
    // The buffer goes first, because forcing to the disk reaches only bytes the system already
    // has.
    writeBuffer();
    systemFile::forceToDisk(fd_, name_, path_);
}

void FileSlot::close() {
    if (!isOpen()) throw notOpen(name_);
    if (!reading_ && used_ > 0) {
        try {
            writeBuffer();
        } catch (const FileError&) {
            systemFile::closeQuietly(fd_);
            fd_ = systemFile::noHandle;
            throw;
        }
    }
    // The slot counts as closed before the system call, so an error raised there cannot make the
    // destructor close the same descriptor again.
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
