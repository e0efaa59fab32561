/*
 * Composes the message of a FileError and names its kind in Italian. Both constructors build
 * what() through reportText; the reason is stored apart and does not enter that text.
 */
#include "files/file_errors.h"

#include "base/report_words.h"

namespace {
// The enumerator's value is the number reported, so diskFull passes 61, while other adds no
// number.
std::string reportText(FileErrorKind kind, const std::string& fileName, const std::string& detail) {
    std::string what = detail;
    if (kind != FileErrorKind::other) what += report::errorNumber(static_cast<int>(kind));
    return fileName.empty() ? what : fileName + ": " + what;
}
}  // namespace

// The base is built before the members, so reportText reads name before it is moved into fileName.
FileError::FileError(FileErrorKind k, std::string name, std::string detail)
    : std::runtime_error(reportText(k, name, detail)), kind(k), fileName(std::move(name)) {}

FileError::FileError(FileErrorKind k, std::string name, std::string detail, std::string why)
    : std::runtime_error(reportText(k, name, detail)), kind(k), fileName(std::move(name)), reason(std::move(why)) {}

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
    // Reached by other and by a value outside the enumeration.
    return "errore del file";
}
