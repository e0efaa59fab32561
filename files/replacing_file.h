#pragma once
// A file that holds the user's work, written so that a failure never destroys the
// earlier file of that name: the bytes go to a new file beside the target, under a
// random name created afresh (never an existing file or a link), which is moved
// over the target only once every byte is written and on the disk. Until then the
// new file is removed on every way out: a failed step, the end of the object, and
// the signals the program handles (removePendingFile, platform/ending_signals.h).
//
// Nothing is ever written in place: a directory that takes no new file, a target
// that is a directory, a pipe, a socket or a device, a loop of links, and a link
// planted by another user in a shared sticky directory, to the file or to any
// directory on the way, are refused before anything is written. Only the devices
// a user names on purpose (/dev/null, /dev/full, /dev/stdout, /dev/stderr) are
// written as they are. The new file's name is at most 215 bytes whatever the
// target's, so a target of any valid name can be replaced.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/file_slot.h"

// How far a finished file is pushed before it replaces the target. Either way a
// kill, a closed terminal or a full disk leaves the old file or the whole new one;
// only the disk also survives a power cut in the middle. Data files are the user's
// typing and go to the disk; a drawing can always be made again from its data file.
enum class Durability { toDisk, toSystem };

class ReplacingFile {
public:
    explicit ReplacingFile(std::size_t blockSize = FileSlot::bufferSize, Durability durability = Durability::toDisk)
        : slot_(blockSize), durability_(durability) {}
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Closes the file quietly and removes the new file unless it replaced the target.
    ~ReplacingFile();

    // Opens the file that will replace hostPath (symbolic links followed to the file
    // they lead to, so a link keeps pointing where it did, as the kernel would follow
    // them); reportName names the file in an error.
    void open(const std::string& hostPath, const std::string& reportName);
    // The same for a name typed on a screen.
    void openTyped(const std::string& typedName);

    FileSlot& slot() { return slot_; }
    bool writesInPlace() const { return temporaryPath_.empty(); }

    // Writes the waiting bytes, forces them to the disk when it must, and closes the file.
    void finish();
    // Moves the finished new file over the target and makes the move durable.
    // Nothing to do for a file written in place.
    void replaceTarget();
    // The same for several finished files at once (a tool's outputs), as one step
    // no ending signal parts: every new file is checked first, the signals wait
    // while all of them are moved, and each directory is made durable once after.
    friend void replaceTogether(const std::vector<ReplacingFile*>& files);
    // Closes the file and removes the new file; the target stays as it was.
    void abandon();

private:
    // Throws unless the new file is still the one written here.
    void checkStillWritten() const;

    FileSlot slot_;
    Durability durability_;
    std::string temporaryPath_;  // empty when writing in place or once moved
    int pendingSlot_ = -1;       // where removePendingFile finds the new file
    std::uint64_t temporaryDevice_ = 0;  // the new file as created, to know it again
    std::uint64_t temporaryInode_ = 0;
    std::string targetPath_;
    int directory_ = -1;  // the target's directory, open, where the new file is made (POSIX)
    std::string reportName_;
};

void replaceTogether(const std::vector<ReplacingFile*>& files);

// Where the random part of the new file's name comes from. Tests put a source
// they can predict in its place, to plant files under the names it gives; an
// empty function brings the random one back.
void setNameSuffixSource(std::function<std::string()> source);
