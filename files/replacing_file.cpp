#include "files/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_errors.h"
#include "files/new_file_name.h"
#include "platform/ending_signals.h"

namespace {
[[noreturn]] void raise(int error, const std::string& name, const std::string& path) {
    throw FileError(kindForSystemError(error, path), name, systemErrorText(error));
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The directory as the user knows it, for a message: "." is the working directory.
std::string shownDirectory(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(directoryOf(path), error);
    return error ? directoryOf(path) : absolute.lexically_normal().string();
}

[[noreturn]] void refuse(const std::string& name, const std::string& reason) {
    throw FileError(FileErrorKind::pathFileAccessError, name, reason, reason);
}

// The devices a user names on purpose: written as they are, never replaced.
// -2 when path is none of them.
int openNamedDevice(const std::string& path) {
    if (path == "/dev/stdout") return ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (path == "/dev/stderr") return ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (path == "/dev/null" || path == "/dev/full") return ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    return -2;
}

// The kernel follows a link in a sticky directory that anyone may write only for
// the link's owner or the directory's: anyone else could have planted it there to
// send the file onto someone else's. The program follows links by the same rule.
bool mayFollow(const std::string& link, const struct stat& linkInfo) {
    struct stat directory {};
    if (::stat(directoryOf(link).c_str(), &directory) != 0) return false;
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == directory.st_uid;
}

// Where the file finally goes: the name that links lead to, whether a file stands
// there (and its mode and owner), or a device the user named on purpose. Anything
// else at the end of the links is refused before it is opened, so a pipe with no
// reader never blocks.
struct Target {
    std::string path;
    bool exists = false;
    struct stat info {};
    int device = -1;  // the open device, written in place
};

Target resolveTarget(std::string path, const std::string& name) {
    constexpr int mostLinks = 40;  // as many as the system itself follows
    for (int hop = 0; hop <= mostLinks; ++hop) {
        Target target;
        target.path = path;
        target.device = openNamedDevice(path);
        if (target.device >= 0) return target;
        if (target.device == -1) raise(errno, name, path);
        if (::lstat(path.c_str(), &target.info) != 0) return target;  // a new file, or a failure the creation meets
        if (S_ISREG(target.info.st_mode)) {
            target.exists = true;
            return target;
        }
        if (S_ISDIR(target.info.st_mode)) raise(EISDIR, name, path);
        if (!S_ISLNK(target.info.st_mode))
            refuse(name, path + " non \u00e8 un file regolare (una pipe, un socket o un dispositivo): non si scrive");
        if (!mayFollow(path, target.info))
            refuse(name, path + " \u00e8 un collegamento simbolico di un altro utente in una directory condivisa: "
                               "non si segue");
        std::error_code error;
        std::string next = std::filesystem::read_symlink(path, error).string();
        if (error || next.empty()) raise(EINVAL, name, path);
        // A relative link counts from the directory that holds it.
        if (next.front() != '/') next = directoryOf(path) + "/" + next;
        path = next;
    }
    raise(ELOOP, name, path);
}

// Creates a new file beside target that cannot be an existing file or a link;
// a taken name is never reused, another one is drawn. -1 with errno on failure;
// EEXIST when every name drawn was taken. The new file is recorded for
// removePendingFile before an ending signal can come in.
int createNewFile(const std::string& target, std::string& path, int& pendingSlot) {
    constexpr int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        const EndingSignalsHeld held;
        path = newFileNameBeside(target, "/");
        int fd;
        do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0) pendingSlot = recordPendingFile(path);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems cannot: the rename stands all the same
    ::close(fd);
}
}  // namespace

ReplacingFile::~ReplacingFile() { abandon(); }


void ReplacingFile::openTyped(const std::string& typedName) { open(hostPathOf(typedName), typedName); }

void ReplacingFile::open(const std::string& hostPath, const std::string& reportName) {
    reportName_ = reportName;
    const Target target = resolveTarget(hostPath, reportName);
    if (target.device >= 0) {
        slot_.adoptForWriting(target.device, target.path, reportName);
        return;
    }
    // Renaming needs only the directory's permission: a file the user may not
    // write is refused as opening it for writing would refuse it.
    if (target.exists && ::access(target.path.c_str(), W_OK) != 0) raise(errno, reportName, target.path);

    std::string path;
    const int fd = createNewFile(target.path, path, pendingSlot_);
    if (fd < 0) {
        const int error = errno;
        // Names taken again and again are someone's doing, not a failure of the
        // system: refused like a file the user may not write, never written in place.
        if (error == EEXIST) refuse(reportName, "nessun nome libero accanto a " + target.path);
        // A directory that takes no new file: the earlier file could only be
        // written in place, where a kill or a full disk would cut it.
        if (error == EACCES || error == EPERM)
            refuse(reportName, "la directory " + shownDirectory(target.path) + " non accetta file nuovi" +
                                   (target.exists ? ": il file resta com'era" : ""));
        raise(error, reportName, target.path);
    }
    temporaryPath_ = path;
    targetPath_ = target.path;
    struct stat created {};
    ::fstat(fd, &created);
    temporaryDevice_ = created.st_dev;
    temporaryInode_ = created.st_ino;
    // The new file keeps the old one's owner where the user may give it (before
    // the mode: a change of owner clears the set-id bits) and its permissions, set
    // on the open file itself.
    if (target.exists) {
        if (::fchown(fd, target.info.st_uid, target.info.st_gid) != 0) {
            // Not the user's to give: the file is the user's own, as any new one.
        }
        ::fchmod(fd, target.info.st_mode & 07777);
    }
    slot_.adoptForWriting(fd, path, reportName);
}

void ReplacingFile::finish() {
    if (durability_ == Durability::toDisk) slot_.flush();
    slot_.close();
}

void ReplacingFile::replaceTarget() {
    if (temporaryPath_.empty()) return;
    // Whoever may write in the directory could have put something else under the
    // new file's name meanwhile; only the file written here replaces the target.
    struct stat now {};
    if (::lstat(temporaryPath_.c_str(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != temporaryDevice_ ||
        now.st_ino != temporaryInode_)
        throw FileError(FileErrorKind::pathFileAccessError, reportName_, temporaryPath_ + " is not the file written");
    {
        const EndingSignalsHeld held;
        if (std::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) raise(errno, reportName_, targetPath_);
        forgetPendingFile(pendingSlot_);
        pendingSlot_ = -1;
    }
    temporaryPath_.clear();
    if (durability_ == Durability::toDisk) syncDirectory(directoryOf(targetPath_));
}

void ReplacingFile::abandon() {
    if (slot_.isOpen()) {
        try {
            slot_.close();
        } catch (const FileError&) {
            // The file is closed all the same; it is removed next.
        }
    }
    if (!temporaryPath_.empty()) {
        const EndingSignalsHeld held;
        ::unlink(temporaryPath_.c_str());
        forgetPendingFile(pendingSlot_);
        pendingSlot_ = -1;
        temporaryPath_.clear();
    }
}

