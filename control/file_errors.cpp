/*
 * Carries a failed file operation from its errno value to a message on the screen and a decision
 * on where the program resumes. kindForErrno sorts the errno into a kind, which travels in a
 * FileError; runFileStep catches that exception, and handleFileError shows the message and picks
 * the re-entry point from the flow's file stage. A kind without a screen text ends in a FatalError
 * instead.
 */
#include "control/file_errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "screen/cp437.h"
#include "screen/keys.h"

namespace {
std::string reportText(FileErrorKind kind, const std::string& fileName, const std::string& detail) {
    std::string what = detail;
    if (kind != FileErrorKind::other) what += " (error " + std::to_string(static_cast<int>(kind)) + ")";
    return fileName.empty() ? what : fileName + ": " + what;
}

// Follows links; a stat that fails for whatever reason counts as no directory.
bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

// The base is initialised before the members, so reportText reads name before it is moved from.
FileError::FileError(FileErrorKind k, std::string name, std::string detail)
    : std::runtime_error(reportText(k, name, detail)), kind(k), fileName(std::move(name)) {}

FileErrorKind kindForErrno(int error, const std::string& hostPath) {
    switch (error) {
        case ENOENT: {
            // The file is missing when its directory exists; otherwise the path is.
            const std::string parent = std::filesystem::path(hostPath).parent_path().string();
            // A bare name such as "TRAVE.cad" has an empty parent and lies in the current
            // directory, so only the file can be missing.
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
        // An errno not listed above has no screen text, so handleFileError turns it into a
        // FatalError.
        default: return FileErrorKind::other;
    }
}

std::string hostPathOf(const std::string& typedName) {
    // Only the second character is tested: "A:TRAVE" is refused with "no drive A: here" before any
    // path is built.
    if (typedName.size() >= 2 && typedName[1] == ':')
        throw FileError(FileErrorKind::driveNotReady, typedName, "no drive " + typedName.substr(0, 2) + " here");
    std::string path = typedName;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Each column centres its text on an 80-column row, (80 - length) / 2 rounded down: the 18
// characters of " File non trovato " start at 31. A changed text needs its column worked out
// again.
FileErrorMessage messageFor(FileErrorKind kind) {
    switch (kind) {
        case FileErrorKind::invalidFileName:
        case FileErrorKind::badFileNameOrNumber: return {" Nome di file non valido  ", 27};
        case FileErrorKind::driveNotReady: return {" Disco non pronto ", 31};
        case FileErrorKind::diskFull: return {" Disco pieno ", 33};
        case FileErrorKind::pathFileAccessError: return {" Errore di accesso al percorso di ricerca del file ", 14};
        case FileErrorKind::fileNotFound: return {" File non trovato ", 31};
        case FileErrorKind::pathNotFound: return {" Percorso di ricerca non trovato ", 23};
        case FileErrorKind::other: break;
    }
    return {nullptr, 0};
}

void waitForKey(TextScreen& screen) {
    screen.moveCursorHidden(23, 27);
    screen.writeText(std::string(" Premi ") + cp437::leftTriangle + cp437::horizontalLine +
                     cp437::lowerRightCorner + " per continuare ");
    while (key::keyCodeOf(awaitKey(screen)) != key::enter) {
    }
}

ReentryPoint handleFileError(TextScreen& screen, const FlowState& flow, const FileError& error) {
    const FileErrorMessage message = messageFor(error.kind);
    // Tested before anything is drawn, since a null text cannot be written.
    if (message.text == nullptr) throw FatalError(error.what());

    // Probing a file that is about to be written: not finding it is expected.
    if (error.kind == FileErrorKind::fileNotFound &&
        (flow.fileStage == FileStage::dataFileToWrite || flow.fileStage == FileStage::dxfFile))
        return ReentryPoint::nextStep;

    screen.errorTone();
    screen.moveCursorHidden(21, message.column);
    screen.writeText(message.text);
    waitForKey(screen);

    switch (flow.fileStage) {
        case FileStage::dataFileToRead:
        case FileStage::dataFileToWrite: return ReentryPoint::startScreenStage;
        case FileStage::dxfFile: return ReentryPoint::optionsStage;
        case FileStage::none: break;
    }
    return ReentryPoint::nextStep;
}

// Returns true when step completes, and false when its FileError was expected or shown and the
// flow may go on. Any other re-entry point leaves as a thrown Reentry, and exceptions other than
// FileError pass through untouched.
bool runFileStep(TextScreen& screen, const FlowState& flow, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const FileError& error) {
        const ReentryPoint point = handleFileError(screen, flow, error);
        if (point != ReentryPoint::nextStep) throw Reentry{point};
        return false;
    }
}
