#include "files/file_errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "base/report_words.h"

namespace {
std::string reportText(FileErrorKind kind, const std::string& fileName, const std::string& detail) {
    std::string what = detail;
    if (kind != FileErrorKind::other) what += report::errorNumber(static_cast<int>(kind));
    return fileName.empty() ? what : fileName + ": " + what;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

FileError::FileError(FileErrorKind k, std::string name, std::string detail)
    : std::runtime_error(reportText(k, name, detail)), kind(k), fileName(std::move(name)) {}

FileError::FileError(FileErrorKind k, std::string name, std::string detail, std::string why)
    : std::runtime_error(reportText(k, name, detail)), kind(k), fileName(std::move(name)), reason(std::move(why)) {}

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
    if (typedName.size() >= 2 && typedName[1] == ':')
        throw FileError(FileErrorKind::driveNotReady, typedName, "nessuna unit\u00e0 " + typedName.substr(0, 2) + " su questa macchina");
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
