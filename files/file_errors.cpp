#include "files/file_errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>


namespace {
std::string reportText(FileErrorKind kind, const std::string& fileName, const std::string& detail) {
    std::string what = detail;
    if (kind != FileErrorKind::other) what += " (error " + std::to_string(static_cast<int>(kind)) + ")";
    return fileName.empty() ? what : fileName + ": " + what;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

FileError::FileError(FileErrorKind k, std::string name, std::string detail)
    : std::runtime_error(reportText(k, name, detail)), kind(k), fileName(std::move(name)) {}

FileErrorKind kindForErrno(int error, const std::string& hostPath) {
    switch (error) {
        case ENOENT: {
            // The file is missing when its directory exists; otherwise the path is.
            const std::string parent = std::filesystem::path(hostPath).parent_path().string();
            return parent.empty() || isDirectory(parent) ? FileErrorKind::fileNotFound
                                                         : FileErrorKind::pathNotFound;
        }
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
        default: return FileErrorKind::other;
    }
}

std::string hostPathOf(const std::string& typedName) {
    if (typedName.size() >= 2 && typedName[1] == ':')
        throw FileError(FileErrorKind::driveNotReady, typedName, "no drive " + typedName.substr(0, 2) + " here");
    std::string path = typedName;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

const char* kindWords(FileErrorKind kind) {
    switch (kind) {
        case FileErrorKind::invalidFileName: return "nome di file non valido";
        case FileErrorKind::badFileNameOrNumber: return "file non aperto";
        case FileErrorKind::driveNotReady: return "disco non pronto";
        case FileErrorKind::diskFull: return "disco pieno";
        case FileErrorKind::pathFileAccessError: return "accesso negato";
        case FileErrorKind::fileNotFound: return "file non trovato";
        case FileErrorKind::pathNotFound: return "percorso non trovato";
        case FileErrorKind::other: break;
    }
    return "errore del file";
}
