#pragma once
// The one open file of the program: opened for reading, or created (or emptied)
// for writing, read byte by byte or written through a buffer, and closed. Every
// failure is raised as a FileError of the matching kind; a read or write on a slot
// that is not open is the kind bad file name or number. The destructor closes a
// file still open (without reporting), so unwinding never leaves one behind.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "files/byte_sink.h"

class FileSlot final : public ByteSink {
public:
    // The interactive program writes its files in blocks of this size.
    static constexpr std::size_t bufferSize = 10240;

    explicit FileSlot(std::size_t blockSize = bufferSize)
        : blockSize_(blockSize), buffer_(std::make_unique<char[]>(blockSize)) {}
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;
    ~FileSlot();

    // typedName is the name as the screens give it, extension included.
    void openForReading(const std::string& typedName);
    void createForWriting(const std::string& typedName);
    // The same for a path of this machine (no name translation); reportName names
    // the file in an error.
    void openHostForReading(const std::string& hostPath, const std::string& reportName);
    void createHostFile(const std::string& hostPath, const std::string& reportName);
    // Takes over a file (descriptor or handle) already open for writing at hostPath.
    // ownNewFile: an empty file of the slot's own, written from its first byte (not
    // a device or a stream shared with others), so room on the disk may be reserved
    // ahead of a large file.
    void adoptForWriting(std::intptr_t fd, const std::string& hostPath, const std::string& reportName,
                         bool ownNewFile = false);
    bool isOpen() const { return fd_ >= 0; }
    // The descriptor or handle of the open file, for the safe replace.
    std::intptr_t systemHandle() const { return fd_; }
    const std::string& fileName() const { return name_; }
    const std::string& hostPath() const { return path_; }

    // The next byte, or -1 at the end of the file.
    int readByte() {
        // A data file is read a byte at a time: the bytes of the buffer without a call.
        if (used_ < readEnd_ && reading_ && fd_ >= 0) return static_cast<unsigned char>(buffer_[used_++]);
        return readNextBlock();
    }
    // Appends to the output buffer; a full buffer goes to the disk. When that write
    // fails the waiting bytes are lost and the error is raised. Bytes that fit are
    // copied in place: the drawing calls this once per entity. Bytes that fill the
    // buffer go to the disk with it, in whole blocks, without being copied.
    void write(std::string_view bytes) override {
        if (fd_ >= 0 && !reading_ && bytes.size() < blockSize_ - used_) {
            std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
            return;
        }
        writeFillingBlocks(bytes);
    }
    // Writes what waits in the buffer and forces it to the disk.
    void flush();
    // Writes the buffer out and closes the file. The file is closed even when the
    // final write fails; the failure is raised afterwards.
    void close();

private:
    int readNextBlock();
    void writeFillingBlocks(std::string_view bytes);
    void writeBuffer();
    void reserveAhead(std::uint64_t end);
    void releaseReserved();

    std::intptr_t fd_ = -1;
    std::string name_;
    std::string path_;
    std::size_t blockSize_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;  // bytes waiting to be written, or read and not yet taken
    std::size_t readEnd_ = 0;
    bool reading_ = false;
    // A large file of the slot's own has its room on the disk reserved ahead of the
    // writing, which then costs the system less; what is left over is given back
    // when the file is closed.
    bool mayReserve_ = false;
    std::uint64_t sent_ = 0;      // bytes handed to the system
    std::uint64_t reserved_ = 0;  // the end of the room reserved, 0 for none
};

// Opens the file for reading and closes it at once: brings a bad name, a missing
// path or an access error to light before the real operation. Creates nothing.
void probeFile(const std::string& typedName);

// Moves a written file over the target (both paths of this machine), as one step;
// reportName names the file in an error.
void replaceFile(const std::string& fromHostPath, const std::string& toHostPath, const std::string& reportName);
// Removes a file (a path of this machine); a file that is already gone is no failure.
void removeFileQuietly(const std::string& hostPath);
