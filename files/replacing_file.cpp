#include "files/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <utility>
#include <vector>

#include "files/file_errors.h"
#include "files/new_file_name.h"
#include "files/system_file.h"
#include "platform/ending_signals.h"

namespace {
using systemFile::raise;

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastPartOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The directory as the user knows it, for a message: "." is the working
// directory, named without a slash at its end.
std::string shownDirectory(const std::string& path) {
    std::error_code error;
    std::string shown = std::filesystem::absolute(directoryOf(path), error).lexically_normal().string();
    if (error) return directoryOf(path);
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return shown;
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

constexpr int mostLinks = 40;  // as many as the system itself follows

// The kernel follows a link in a sticky directory that anyone may write only for
// the link's owner or the directory's: anyone else could have planted it there to
// send the file onto someone else's. The program follows links by the same rule,
// wherever the link is in the path, whatever the system's own setting.
void refuseUnlessFollowable(int directory, const std::string& link, const struct stat& linkInfo,
                            const std::string& name) {
    struct stat held {};
    const bool known = ::fstat(directory, &held) == 0;
    const bool shared = (held.st_mode & S_ISVTX) != 0 && (held.st_mode & S_IWOTH) != 0;
    if (known && (!shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == held.st_uid)) return;
    refuse(name, link + " \u00e8 un collegamento simbolico di un altro utente in una directory condivisa: "
                        "non si segue");
}

std::string linkText(int directory, const std::string& link, const std::string& name, const std::string& path) {
    std::string text(4096, '\0');
    const ssize_t size = ::readlinkat(directory, link.c_str(), text.data(), text.size());
    if (size <= 0 || static_cast<std::size_t>(size) >= text.size()) raise(size < 0 ? errno : EINVAL, name, path);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

// An open directory, closed at the end of its scope unless handed on.
class OpenDirectory {
public:
    explicit OpenDirectory(int fd = -1) : fd_(fd) {}
    OpenDirectory(OpenDirectory&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OpenDirectory& operator=(OpenDirectory&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~OpenDirectory() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

OpenDirectory openRoot(bool absolute, const std::string& name, const std::string& path) {
    OpenDirectory root(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) raise(errno, name, path);
    return root;
}

// The directory that holds path's last part, opened one part at a time so that
// every link on the way is met, held to the rule and followed here, never by the
// kernel: what is opened is what was checked, whatever is renamed meanwhile.
// `shown` becomes its path with the links resolved.
OpenDirectory openDirectoryOf(const std::string& path, int& hops, const std::string& name, std::string& shown) {
    std::deque<std::string> left;
    const std::string directory = path.find('/') == std::string::npos ? "" : path.substr(0, path.rfind('/') + 1);
    for (std::size_t start = 0, end; start < directory.size(); start = end + 1) {
        end = directory.find('/', start);
        left.push_back(directory.substr(start, end - start));
    }
    bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> parts;  // of the path reached, each a directory
    OpenDirectory at = openRoot(absolute, name, path);
    const auto reached = [&](const std::string& next) {
        std::string text = absolute ? "/" : "";
        for (const std::string& part : parts) text += part + "/";
        text += next;
        if (text.size() > 1 && text.back() == '/') text.pop_back();
        return text.empty() ? std::string(".") : text;
    };
    while (!left.empty()) {
        const std::string part = left.front();
        left.pop_front();
        if (part.empty() || part == ".") continue;
        struct stat info {};
        if (::fstatat(at.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // The directory that stops the way, named, not the one the file was meant for.
            if (errno == EACCES) refuse(name, "permesso negato nella directory " + shownDirectory(reached(part)));
            raise(errno, name, path);
        }
        if (S_ISLNK(info.st_mode)) {
            if (++hops > mostLinks) raise(ELOOP, name, path);
            refuseUnlessFollowable(at.get(), reached(part), info, name);
            const std::string to = linkText(at.get(), part, name, path);
            std::deque<std::string> inLink;
            for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
                end = to.find('/', start);
                inLink.push_back(to.substr(start, end == std::string::npos ? end : end - start));
            }
            left.insert(left.begin(), inLink.begin(), inLink.end());
            if (to.front() == '/') {
                absolute = true;
                parts.clear();
                at = openRoot(true, name, path);
            }
            continue;
        }
        if (!S_ISDIR(info.st_mode)) raise(ENOTDIR, name, path);
        // No link is followed here: one put in the directory's place since is refused.
        OpenDirectory next(::openat(at.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) raise(errno, name, path);
        at = std::move(next);
        if (part != "..")
            parts.push_back(part);
        else if (!parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!absolute)
            parts.push_back(part);
    }
    shown = reached("");
    return at;
}

// Where the file finally goes: its directory, opened, and the name that links lead
// to there; whether a file stands there (and its mode and owner), or a device the
// user named on purpose. Anything else at the end of the links is refused before
// it is opened, so a pipe with no reader never blocks.
struct Target {
    std::string path;  // the directory's path, links resolved, and the name
    OpenDirectory directory;
    bool exists = false;
    struct stat info {};
    int device = -1;  // the open device, written in place
};

Target resolveTarget(std::string path, const std::string& name) {
    for (int hops = 0;;) {
        Target target;
        target.path = path;
        target.device = openNamedDevice(path);
        if (target.device >= 0) return target;
        if (target.device == -1) raise(errno, name, path);
        std::string directory;
        target.directory = openDirectoryOf(path, hops, name, directory);
        const std::string last = lastPartOf(path);
        if (last.empty() || last == "." || last == "..") raise(EISDIR, name, path);
        target.path = path.find('/') == std::string::npos ? last : joined(directory, last);
        const int at = target.directory.get();
        if (::fstatat(at, last.c_str(), &target.info, AT_SYMLINK_NOFOLLOW) != 0)
            return target;  // a new file, or a failure the creation meets
        if (S_ISREG(target.info.st_mode)) {
            target.exists = true;
            return target;
        }
        if (S_ISDIR(target.info.st_mode)) raise(EISDIR, name, path);
        if (!S_ISLNK(target.info.st_mode))
            refuse(name, path + " non \u00e8 un file regolare (una pipe, un socket o un dispositivo): non si scrive");
        if (++hops > mostLinks) raise(ELOOP, name, path);
        refuseUnlessFollowable(at, path, target.info, name);
        std::string next = linkText(at, last, name, path);
        // A relative link counts from the directory that holds it.
        path = next.front() == '/' ? next : joined(directory, next);
    }
}

// Creates a new file beside target, in its open directory, that cannot be an
// existing file or a link; a taken name is never reused, another one is drawn.
// -1 with errno on failure; EEXIST when every name drawn was taken. The new file
// is recorded for removePendingFile before an ending signal can come in.
int createNewFile(int directory, const std::string& target, std::string& path, int& pendingSlot) {
    constexpr int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        const EndingSignalsHeld held;
        path = newFileNameBeside(target, "/");
        int fd;
        const std::string name = lastPartOf(path);
        do fd = ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0) pendingSlot = recordPendingFile(path);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void syncDirectory(int directory) {
    const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems cannot: the rename stands all the same
    ::close(fd);
}
}  // namespace

ReplacingFile::~ReplacingFile() { abandon(); }


void ReplacingFile::openTyped(const std::string& typedName) { open(hostPathOf(typedName), typedName); }

void ReplacingFile::open(const std::string& hostPath, const std::string& reportName) {
    reportName_ = reportName;
    Target target = resolveTarget(hostPath, reportName);
    if (target.device >= 0) {
        slot_.adoptForWriting(target.device, target.path, reportName);
        return;
    }
    // Renaming needs only the directory's permission: a file the user may not
    // write is refused as opening it for writing would refuse it.
    const int directory = target.directory.get();
    if (target.exists && ::faccessat(directory, lastPartOf(target.path).c_str(), W_OK, 0) != 0)
        raise(errno, reportName, target.path);

    std::string path;
    const int fd = createNewFile(directory, target.path, path, pendingSlot_);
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
    if (directory_ >= 0) ::close(directory_);
    directory_ = target.directory.release();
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
    slot_.adoptForWriting(fd, path, reportName, true);
}

void ReplacingFile::finish() {
    if (durability_ == Durability::toDisk) slot_.flush();
    slot_.close();
}

void ReplacingFile::checkStillWritten() const {
    // Whoever may write in the directory could have put something else under the
    // new file's name meanwhile; only the file written here replaces the target.
    struct stat now {};
    if (::fstatat(directory_, lastPartOf(temporaryPath_).c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(now.st_mode) || now.st_dev != temporaryDevice_ || now.st_ino != temporaryInode_) {
        const std::string reason =
            "il file nuovo " + temporaryPath_ + " è stato sostituito da un altro prima di prendere il posto del vecchio";
        throw FileError(FileErrorKind::pathFileAccessError, reportName_, reason, reason);
    }
}

void ReplacingFile::replaceTarget() { replaceTogether({this}); }

void replaceTogether(const std::vector<ReplacingFile*>& files) {
    std::vector<ReplacingFile*> moving;
    for (ReplacingFile* file : files)
        if (!file->temporaryPath_.empty()) moving.push_back(file);
    for (const ReplacingFile* file : moving) file->checkStillWritten();
    {
        // A signal now would leave some targets new and the others as they were:
        // it comes once every move is made, when no new file is left to remove.
        const EndingSignalsHeld held;
        for (ReplacingFile* file : moving) {
            const std::string from = lastPartOf(file->temporaryPath_);
            const std::string to = lastPartOf(file->targetPath_);
            if (::renameat(file->directory_, from.c_str(), file->directory_, to.c_str()) != 0)
                raise(errno, file->reportName_, file->targetPath_);
            forgetPendingFile(file->pendingSlot_);
            file->pendingSlot_ = -1;
            file->temporaryPath_.clear();
        }
    }
    // Each directory made durable once, however many of the files it took.
    std::vector<std::pair<dev_t, ino_t>> synced;
    for (ReplacingFile* file : moving) {
        struct stat directory {};
        if (file->durability_ == Durability::toDisk && ::fstat(file->directory_, &directory) == 0 &&
            std::find(synced.begin(), synced.end(), std::make_pair(directory.st_dev, directory.st_ino)) ==
                synced.end()) {
            syncDirectory(file->directory_);
            synced.emplace_back(directory.st_dev, directory.st_ino);
        }
        ::close(std::exchange(file->directory_, -1));
    }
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
        ::unlinkat(directory_, lastPartOf(temporaryPath_).c_str(), 0);
        forgetPendingFile(pendingSlot_);
        pendingSlot_ = -1;
        temporaryPath_.clear();
    }
    if (directory_ >= 0) ::close(std::exchange(directory_, -1));
}

