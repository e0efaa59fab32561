#include "files/replacing_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_errors.h"

namespace {
// The name of the new file under way, kept where a signal handler can reach it
// without allocating. One save at a time: the program has one open file.
constexpr std::size_t longestPendingPath = 4096;
char pendingPath[longestPendingPath + 1] = {};
volatile sig_atomic_t pendingSet = 0;

void setPending(const std::string& path) {
    pendingSet = 0;
    if (path.size() > longestPendingPath) return;
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    pendingSet = 1;
}

void clearPending() { pendingSet = 0; }

[[noreturn]] void raise(int error, const std::string& name, const std::string& path) {
    throw FileError(kindForErrno(error, path), name, systemErrorText(error));
}

// Follows symbolic links from path to the name they finally lead to; nothing when
// the links go round in a loop or cannot be read.
std::optional<std::string> followLinks(std::string path) {
    constexpr int mostLinks = 40;  // as many as the system itself follows
    for (int hop = 0; hop <= mostLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        std::string target = std::filesystem::read_symlink(path, error).string();
        if (error || target.empty()) return std::nullopt;
        if (target.front() != '/') {
            // A relative link counts from the directory that holds it.
            const std::size_t slash = path.rfind('/');
            target = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + target;
        }
        path = target;
    }
    return std::nullopt;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Random letters and digits: a name nobody can plant in advance.
std::string randomSuffix() {
    static std::random_device seed;
    static std::mt19937_64 draw(seed());
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 10; ++i) suffix += letters[draw() % (sizeof letters - 1)];
    return suffix;
}

std::function<std::string()>& suffixSource() {
    static std::function<std::string()> source;
    return source;
}

std::string nextSuffix() { return suffixSource() ? suffixSource()() : randomSuffix(); }

// Creates a new file beside target that cannot be an existing file or a link;
// a taken name is never reused, another one is drawn. -1 with errno on failure;
// EEXIST when every name drawn was taken.
int createNewFile(const std::string& target, std::string& path) {
    constexpr int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        path = target + ".tmp-" + nextSuffix();
        int fd;
        do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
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

void setNameSuffixSource(std::function<std::string()> source) { suffixSource() = std::move(source); }

void ReplacingFile::openTyped(const std::string& typedName) { open(hostPathOf(typedName), typedName); }

void ReplacingFile::open(const std::string& hostPath, const std::string& reportName) {
    reportName_ = reportName;
    const std::optional<std::string> target = followLinks(hostPath);
    struct stat info {};
    const bool exists = target && ::stat(target->c_str(), &info) == 0;
    if (!target || (exists && !S_ISREG(info.st_mode))) {
        slot_.createHostFile(hostPath, reportName);
        return;
    }
    // Renaming needs only the directory's permission: a file the user may not
    // write is refused as opening it for writing would refuse it.
    if (exists && ::access(target->c_str(), W_OK) != 0) raise(errno, reportName, *target);

    std::string path;
    const int fd = createNewFile(*target, path);
    if (fd < 0) {
        const int error = errno;
        // Names taken again and again are someone's doing, not a failure of the
        // system: refused like a file the user may not write, never written in place.
        if (error == EEXIST)
            throw FileError(FileErrorKind::pathFileAccessError, reportName, "no free name beside " + *target);
        // A directory that takes no new file, holding a file that may be written:
        // that file can only be written in place.
        if (exists && (error == EACCES || error == EPERM)) {
            slot_.createHostFile(*target, reportName);
            return;
        }
        raise(error, reportName, *target);
    }
    setPending(path);
    temporaryPath_ = path;
    targetPath_ = *target;
    struct stat created {};
    ::fstat(fd, &created);
    temporaryDevice_ = created.st_dev;
    temporaryInode_ = created.st_ino;
    // The new file keeps the old one's owner where the user may give it (before
    // the mode: a change of owner clears the set-id bits) and its permissions, set
    // on the open file itself.
    if (exists) {
        if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
            // Not the user's to give: the file is the user's own, as any new one.
        }
        ::fchmod(fd, info.st_mode & 07777);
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
    if (std::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) raise(errno, reportName_, targetPath_);
    temporaryPath_.clear();
    clearPending();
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
        ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
        clearPending();
    }
}

void removePendingFile() {
    if (pendingSet) ::unlink(pendingPath);
}
