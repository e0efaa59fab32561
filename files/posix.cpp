// The files of the program on a POSIX system: file descriptors, errno and its
// Italian words, typed names with "\\" between directories.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <filesystem>

#include "files/file_errors.h"
#include "files/file_slot.h"
#include "files/replacing_file.h"
#include "files/system_file.h"

namespace systemFile {
// The error arrives by value: kindForSystemError may itself call stat, which can overwrite errno.
// A read-only file system passes its words a second time, as the reason, so the tools say those
// instead of the general words of the access error.
void raise(int error, const std::string& reportName, const std::string& hostPath) {
    const std::string words = systemErrorText(error);
    if (error == EROFS) throw FileError(kindForSystemError(error, hostPath), reportName, words, words);
    throw FileError(kindForSystemError(error, hostPath), reportName, words);
}
}  // namespace systemFile

namespace {
using systemFile::raise;

bool isDirectory(const std::string& path) {
    // stat follows links, so a link to a directory counts as one; a path that cannot be looked at
    // counts as none.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int openRetrying(const std::string& path, int flags) {
    int fd;
    // The mode matters only when O_CREAT makes the file, and the umask cuts it down. O_CLOEXEC
    // keeps the descriptor out of programs started later. On failure errno is still that of the
    // last attempt, so callers must read it before any other system call.
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int descriptor(systemFile::Handle file) { return static_cast<int>(file); }

// The devices that give and take no data: probing a name linked to one is no harm.
bool isEmptyDevice(const struct stat& info) {
    if (!S_ISCHR(info.st_mode)) return false;
    for (const char* device : {"/dev/null", "/dev/full"}) {
        struct stat known {};
        // Compares device numbers, not paths, so a link to the device or another node for it is
        // recognised too.
        if (::stat(device, &known) == 0 && S_ISCHR(known.st_mode) && known.st_rdev == info.st_rdev) return true;
    }
    return false;
}

// Opening a directory for reading succeeds here; the program may not read one,
// nor a pipe, a socket or a device, which it opened without waiting for a writer.
void refuseAllButRegularFiles(int fd, const std::string& name) {
    struct stat info {};
    // Looks at the open descriptor, not the path, so what is judged is what will be read. A file
    // that is let through loses the O_NONBLOCK it was opened with.
    if (::fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || isEmptyDevice(info)) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    ::close(fd);
    // By now the descriptor is closed: the caller's slot has not stored it yet, so nobody else
    // could.
    if (S_ISDIR(info.st_mode)) throw FileError(FileErrorKind::pathFileAccessError, name, "\u00e8 una directory");
    const std::string reason = "non \u00e8 un file regolare (una pipe, un socket o un dispositivo)";
    throw FileError(FileErrorKind::pathFileAccessError, name, reason, reason);
}
}  // namespace

namespace systemFile {
Handle openForReading(const std::string& path, const std::string& reportName) {
    const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) raise(errno, reportName, path);
    refuseAllButRegularFiles(fd, reportName);
    return fd;
}

Handle createEmptied(const std::string& path, const std::string& reportName) {
    // An existing file loses its contents here, before the first byte is written. A target that
    // must survive a failed save is written under another name and moved by replaceFile.
    const int fd = openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) raise(errno, reportName, path);
    return fd;
}

std::size_t read(Handle file, char* into, std::size_t most, const std::string& reportName, const std::string& path) {
    ssize_t got;
    // May give fewer bytes than asked for; FileSlot takes whatever count comes as its next block,
    // and only 0 as the end of the file.
    do got = ::read(descriptor(file), into, most);
    while (got < 0 && errno == EINTR);
    if (got < 0) raise(errno, reportName, path);
    return static_cast<std::size_t>(got);
}

void writeAll(Handle file, const char* data, std::size_t size, const std::string& reportName,
              const std::string& path) {
    writeAll(file, data, size, nullptr, 0, reportName, path);
}

// The two pieces in one system call while they last, then what is left of them.
void writeAll(Handle file, const char* first, std::size_t firstSize, const char* second, std::size_t secondSize,
              const std::string& reportName, const std::string& path) {
    while (firstSize + secondSize > 0) {
        // iovec has no const form because readv shares it; writev only reads from the pieces.
        iovec pieces[2] = {{const_cast<char*>(first), firstSize}, {const_cast<char*>(second), secondSize}};
        const ssize_t put = firstSize > 0 ? ::writev(descriptor(file), pieces, secondSize > 0 ? 2 : 1)
                                          : ::write(descriptor(file), second, secondSize);
        if (put < 0) {
            // An interrupted call that returns -1 has written nothing, so the same pieces are sent
            // again.
            if (errno == EINTR) continue;
            raise(errno, reportName, path);
        }
        // A short write uses up the first piece before the second. With 240 waiting bytes and
        // 10000 new ones, a write of 1000 takes the 240 and 760 of the new; the next round sends
        // the remaining 9240 with a plain write.
        std::size_t done = static_cast<std::size_t>(put);
        const std::size_t fromFirst = std::min(done, firstSize);
        first += fromFirst;
        firstSize -= fromFirst;
        done -= fromFirst;
        second += done;
        secondSize -= done;
    }
}

bool reserve(Handle file, std::uint64_t from, std::uint64_t size) {
#if defined(__linux__)
    int result;
    // KEEP_SIZE leaves the file's length alone, so the room never shows as zeros at its end and
    // releaseBeyondEnd can still find where the data stops. With blocks of 10240 the first call
    // comes when the file is to reach 266240: from 256000, for 1058816 bytes.
    do result = ::fallocate(descriptor(file), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(size));
    while (result != 0 && errno == EINTR);
    // The cause of a failure is dropped: the slot then stops reserving for this file and writes
    // on.
    return result == 0;
#else
    (void)file, (void)from, (void)size;
    return false;
#endif
}

void releaseBeyondEnd(Handle file) {
    // Cutting the file at its own size frees the blocks past its end.
    struct stat info {};
    if (::fstat(descriptor(file), &info) != 0 || !S_ISREG(info.st_mode)) return;
    // The size counts only bytes already written, so the slot empties its buffer before calling
    // this. Any failure but an interruption ends the loop in silence.
    while (::ftruncate(descriptor(file), info.st_size) != 0 && errno == EINTR) {
    }
}

void forceToDisk(Handle file, const std::string& reportName, const std::string& path) {
    // EINVAL and EROFS are what fsync answers for a pipe or another special file that cannot be
    // synchronised; that is no failed write.
    if (::fsync(descriptor(file)) != 0 && errno != EINVAL && errno != EROFS) raise(errno, reportName, path);
}

void close(Handle file, const std::string& reportName, const std::string& path) {
    // Not retried after EINTR: Linux has released the descriptor by then, and its number may
    // already belong to another file. Other errors count, since some file systems report a failed
    // write only at close.
    if (::close(descriptor(file)) != 0 && errno != EINTR) raise(errno, reportName, path);
}

// Used from the destructor, which must not throw, and after a failed write, whose own error is the
// one to report.
void closeQuietly(Handle file) { ::close(descriptor(file)); }
}  // namespace systemFile

void replaceFile(const std::string& fromHostPath, const std::string& toHostPath, const std::string& reportName) {
    // rename swaps the name in one step, so the target is either the old file or the whole new
    // one. Both paths must be on the same file system; otherwise EXDEV comes back, which maps to
    // the kind other.
    if (std::rename(fromHostPath.c_str(), toHostPath.c_str()) != 0) raise(errno, reportName, toHostPath);
}

void removeFileQuietly(const std::string& hostPath) { ::unlink(hostPath.c_str()); }

FileErrorKind kindForSystemError(int error, const std::string& hostPath) {
    switch (error) {
        case ENOENT: {
            // The file is missing when its directory exists; otherwise the path is.
            const std::string parent = std::filesystem::path(hostPath).parent_path().string();
            // A bare name such as "CASA.DXF" has an empty parent, meaning the current directory,
            // so only the file can be missing.
            return parent.empty() || isDirectory(parent) ? FileErrorKind::fileNotFound
                                                         : FileErrorKind::pathNotFound;
        }
        // A part of the path that should be a directory is a file.
        case ENOTDIR: return FileErrorKind::pathNotFound;
        case EISDIR:
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
        case EBUSY:
        case ELOOP: return FileErrorKind::pathFileAccessError;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return FileErrorKind::diskFull;
        case EIO:
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM: return FileErrorKind::driveNotReady;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ: return FileErrorKind::invalidFileName;
        case EBADF: return FileErrorKind::badFileNameOrNumber;
        // Some codes, such as EMFILE or EXDEV, have words in systemErrorText but no kind here:
        // they end the program with those words in the report. A new code may need a line in both
        // switches.
        default: return FileErrorKind::other;
    }
}

std::string systemErrorText(int error) {
    switch (error) {
        case ENOENT: return "file o directory inesistente";
        case ENOTDIR: return "non \u00e8 una directory";
        case EISDIR: return "\u00e8 una directory";
        case EACCES: return "permesso negato";
        case EPERM: return "operazione non permessa";
        case EROFS: return "file system in sola lettura";
        case ETXTBSY: return "file eseguibile in uso";
        case EBUSY: return "dispositivo o risorsa occupata";
        case ELOOP: return "troppi livelli di collegamenti simbolici";
        case ENOSPC: return "spazio esaurito sul dispositivo";
        case EDQUOT: return "quota del disco superata";
        case EFBIG: return "file troppo grande";
        case EIO: return "errore di input/output";
        case ENXIO: return "dispositivo o indirizzo inesistente";
        case ENODEV: return "dispositivo inesistente";
        case ENOMEDIUM: return "nessun supporto nel dispositivo";
        case ENAMETOOLONG: return "nome del file troppo lungo";
        case EINVAL: return "argomento non valido";
        case EILSEQ: return "sequenza di byte non valida";
        case EBADF: return "descrittore di file non valido";
        case EMFILE: return "troppi file aperti";
        case ENFILE: return "troppi file aperti nel sistema";
        case ENOMEM: return "memoria esaurita";
        case EEXIST: return "il file esiste gi\u00e0";
        case EXDEV: return "collegamento tra dispositivi diversi non permesso";
        case EAGAIN: return "risorsa temporaneamente non disponibile";
        case EOVERFLOW: return "valore troppo grande per il tipo di dato";
        case ESTALE: return "riferimento al file non pi\u00f9 valido";
        case EPIPE: return "pipe interrotta";
        case ESPIPE: return "posizionamento non consentito";
        case EMLINK: return "troppi collegamenti";
        case ENOTEMPTY: return "directory non vuota";
        case ETIMEDOUT: return "tempo scaduto";
        case ENOLCK: return "nessun blocco disponibile";
        case EOPNOTSUPP: return "operazione non supportata";
        case ENOSYS: return "funzione non disponibile";
        default: return "errore di sistema " + std::to_string(error);
    }
}

std::string hostPathOf(const std::string& typedName) {
    // Only the second character is looked at, before anything is opened: "A:CASA.DXF" is refused
    // with "A:" in the message.
    if (typedName.size() >= 2 && typedName[1] == ':')
        throw FileError(FileErrorKind::driveNotReady, typedName, "nessuna unit\u00e0 " + typedName.substr(0, 2) + " su questa macchina");
    // Works on a copy, as the caller still reports errors under the typed name. "LAVORI\CASA.DXF"
    // becomes "LAVORI/CASA.DXF"; a "/" already typed also separates directories.
    std::string path = typedName;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}
