// The files of the program on Windows: UTF-16 paths from the UTF-8 names, binary
// handles, GetLastError and its Italian words, typed names taken as the user means
// them (drive letters, "\"), the safe replace through ReplaceFileW.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "files/file_errors.h"
#include "files/file_slot.h"
#include "files/new_file_name.h"
#include "files/replacing_file.h"
#include "files/system_file.h"
#include "platform/ending_signals.h"

namespace {
// Not in every version of the headers.
constexpr DWORD diskQuotaExceeded = 1295;

// UTF-8 to UTF-16 and back; a name that is not UTF-8 is no file name.
std::wstring wide(const std::string& text, const std::string& reportName) {
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0);
    if (n <= 0) throw FileError(FileErrorKind::invalidFileName, reportName, "sequenza di byte non valida");
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// What a program holding the file open (a CAD program, an antivirus scan) gives.
bool heldByAnotherProgram(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

}  // namespace

namespace systemFile {
// A file another program holds, and a write-protected disk, are failures the user
// mends outside this program: the tools say them in so many words, not as the
// kind's "accesso negato".
void raise(int error, const std::string& reportName, const std::string& hostPath) {
    const FileErrorKind kind = kindForSystemError(error, hostPath);
    if (heldByAnotherProgram(static_cast<DWORD>(error))) {
        const std::string reason = "il file \u00e8 aperto in un altro programma: chiuderlo e riprovare";
        throw FileError(kind, reportName, reason, reason);
    }
    const std::string words = systemErrorText(error);
    if (static_cast<DWORD>(error) == ERROR_WRITE_PROTECT) throw FileError(kind, reportName, words, words);
    throw FileError(kind, reportName, words);
}
}  // namespace systemFile

namespace {
[[noreturn]] void raise(DWORD error, const std::string& name, const std::string& path) {
    systemFile::raise(static_cast<int>(error), name, path);
}

[[noreturn]] void raiseLast(const std::string& name, const std::string& path) { raise(::GetLastError(), name, path); }

HANDLE handleOf(systemFile::Handle file) { return reinterpret_cast<HANDLE>(file); }
systemFile::Handle fileOf(HANDLE handle) { return reinterpret_cast<systemFile::Handle>(handle); }

bool isDirectory(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "X:" at the start of a path whose drive this machine does not have.
bool namesMissingDrive(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return false;
    const wchar_t root[] = {static_cast<wchar_t>(static_cast<unsigned char>(path[0])), L':', L'\\', L'\0'};
    return ::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

}  // namespace

FileErrorKind kindForSystemError(int error, const std::string& hostPath) {
    if (namesMissingDrive(hostPath)) return FileErrorKind::driveNotReady;
    switch (static_cast<DWORD>(error)) {
        case ERROR_FILE_NOT_FOUND: return FileErrorKind::fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY: return FileErrorKind::pathNotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_CANT_RESOLVE_FILENAME:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: return FileErrorKind::pathFileAccessError;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_FILE_TOO_LARGE:
        case diskQuotaExceeded: return FileErrorKind::diskFull;
        case ERROR_NOT_READY:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_NETPATH:
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE: return FileErrorKind::driveNotReady;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_PARAMETER: return FileErrorKind::invalidFileName;
        case ERROR_INVALID_HANDLE: return FileErrorKind::badFileNameOrNumber;
        default: return FileErrorKind::other;
    }
}

std::string systemErrorText(int error) {
    switch (static_cast<DWORD>(error)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "file o directory inesistente";
        case ERROR_DIRECTORY: return "non \u00e8 una directory";
        case ERROR_ACCESS_DENIED: return "permesso negato";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: return "il file \u00e8 aperto in un altro programma";
        case ERROR_WRITE_PROTECT: return "file system in sola lettura";
        case ERROR_CANT_RESOLVE_FILENAME: return "troppi livelli di collegamenti simbolici";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "spazio esaurito sul dispositivo";
        case diskQuotaExceeded: return "quota del disco superata";
        case ERROR_FILE_TOO_LARGE: return "file troppo grande";
        case ERROR_NOT_READY: return "nessun supporto nel dispositivo";
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_NETPATH: return "dispositivo inesistente";
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE: return "errore di input/output";
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return "sintassi del nome non corretta";
        case ERROR_FILENAME_EXCED_RANGE: return "nome del file troppo lungo";
        case ERROR_INVALID_PARAMETER: return "argomento non valido";
        case ERROR_INVALID_HANDLE: return "descrittore di file non valido";
        case ERROR_TOO_MANY_OPEN_FILES: return "troppi file aperti";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return "memoria esaurita";
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return "il file esiste gi\u00e0";
        case ERROR_NOT_SAME_DEVICE: return "collegamento tra dispositivi diversi non permesso";
        case ERROR_DIR_NOT_EMPTY: return "directory non vuota";
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION: return "operazione non supportata";
        default: return "errore di sistema " + std::to_string(error);
    }
}

// Windows takes the typed name as the user means it: "\" between directories and
// a drive letter in front.
std::string hostPathOf(const std::string& typedName) { return typedName; }

namespace {
// Opens or creates a file; a directory is said to be one.
HANDLE openNamed(const std::string& path, const std::string& reportName, DWORD access, DWORD share, DWORD creation) {
    const std::wstring name = wide(path, reportName);
    const HANDLE file = ::CreateFileW(name.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED && isDirectory(name))
            throw FileError(FileErrorKind::pathFileAccessError, reportName, "\u00e8 una directory");
        raise(error, reportName, path);
    }
    return file;
}
}  // namespace

namespace systemFile {
Handle openForReading(const std::string& path, const std::string& reportName) {
    return fileOf(openNamed(path, reportName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            OPEN_EXISTING));
}

Handle createEmptied(const std::string& path, const std::string& reportName) {
    return fileOf(openNamed(path, reportName, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS));
}

std::size_t read(Handle file, char* into, std::size_t most, const std::string& reportName, const std::string& path) {
    DWORD got = 0;
    const DWORD asked = most > 0x40000000 ? 0x40000000 : static_cast<DWORD>(most);
    if (!::ReadFile(handleOf(file), into, asked, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
        raise(error, reportName, path);
    }
    return got;
}

void writeAll(Handle file, const char* data, std::size_t size, const std::string& reportName,
              const std::string& path) {
    while (size > 0) {
        DWORD put = 0;
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        if (!::WriteFile(handleOf(file), data, chunk, &put, nullptr)) raiseLast(reportName, path);
        if (put == 0) raise(ERROR_DISK_FULL, reportName, path);
        data += put;
        size -= put;
    }
}

void writeAll(Handle file, const char* first, std::size_t firstSize, const char* second, std::size_t secondSize,
              const std::string& reportName, const std::string& path) {
    writeAll(file, first, firstSize, reportName, path);
    writeAll(file, second, secondSize, reportName, path);
}

// The room of a file grows with it here: nothing reserved ahead.
bool reserve(Handle, std::uint64_t, std::uint64_t) { return false; }
void releaseBeyondEnd(Handle) {}

void forceToDisk(Handle file, const std::string& reportName, const std::string& path) {
    // A device (NUL, a console, a pipe) has nothing to force.
    if (::GetFileType(handleOf(file)) != FILE_TYPE_DISK) return;
    if (::FlushFileBuffers(handleOf(file))) return;
    raiseLast(reportName, path);
}

void close(Handle file, const std::string& reportName, const std::string& path) {
    if (!::CloseHandle(handleOf(file))) raiseLast(reportName, path);
}

void closeQuietly(Handle file) { ::CloseHandle(handleOf(file)); }
}  // namespace systemFile

namespace {
// A program holding the file lets go within moments (an antivirus scan) or when
// the user closes it (a CAD program): wait a little, then say which.
constexpr std::array<DWORD, 6> waitsWhileHeldMs = {25, 50, 100, 200, 400, 800};

template <typename Step>
DWORD retryWhileHeld(Step step) {
    for (std::size_t attempt = 0;; ++attempt) {
        if (step()) return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        if (!(heldByAnotherProgram(error) || error == ERROR_ACCESS_DENIED) || attempt == waitsWhileHeldMs.size())
            return error;
        ::Sleep(waitsWhileHeldMs[attempt]);
    }
}

// The whole path of a name: ReplaceFileW puts its own temporary file in the
// directory of the target and finds none for a bare name under Wine.
std::wstring fullPathOf(const std::wstring& path) {
    const DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD used = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (used == 0 || used >= n) return path;
    full.resize(used);
    return full;
}

// False, with the error, when another program holds the file so that it cannot be
// removed: asked first, because a ReplaceFileW that fails half way leaves its own
// temporary files behind under Wine.
bool mayBeReplaced(const std::wstring& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return !heldByAnotherProgram(::GetLastError());
    ::CloseHandle(file);
    return true;
}

bool moveOver(const std::wstring& from, const std::wstring& to) {
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};

bool identityOf(HANDLE file, Identity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) return false;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// Marks the open file to be removed when its last handle closes, or clears the mark.
bool setRemovedOnClose(HANDLE file, bool removed) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = removed ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}
}  // namespace

void replaceFile(const std::string& fromHostPath, const std::string& toHostPath, const std::string& reportName) {
    const std::wstring from = wide(fromHostPath, reportName);
    const std::wstring to = wide(toHostPath, reportName);
    const DWORD error = retryWhileHeld([&] { return moveOver(from, to); });
    if (error != ERROR_SUCCESS) raise(error, reportName, toHostPath);
}

void removeFileQuietly(const std::string& hostPath) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, hostPath.c_str(), -1, nullptr, 0);
    if (n <= 0) return;
    std::wstring name(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, hostPath.c_str(), -1, name.data(), n);
    ::DeleteFileW(name.c_str());
}

ReplacingFile::~ReplacingFile() { abandon(); }

void ReplacingFile::openTyped(const std::string& typedName) { open(hostPathOf(typedName), typedName); }

void ReplacingFile::open(const std::string& hostPath, const std::string& reportName) {
    reportName_ = reportName;
    const std::wstring target = wide(hostPath, reportName);
    // A device (NUL, CON) is no file to replace: it is written as it is.
    const HANDLE probe = ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        const bool disk = ::GetFileType(probe) == FILE_TYPE_DISK;
        ::CloseHandle(probe);
        if (!disk) {
            slot_.createHostFile(hostPath, reportName);
            return;
        }
    }
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw FileError(FileErrorKind::pathFileAccessError, reportName, "\u00e8 una directory");
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) raise(ERROR_ACCESS_DENIED, reportName, hostPath);

    // The new file beside the target: made afresh (never an existing file), shared
    // with no other writer, and removed by the system itself if the program ends
    // before it is complete (Ctrl+C, a crash, the window closed).
    constexpr int attempts = 100;
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string path;
    std::wstring widePath;
    for (int i = 0; i < attempts && file == INVALID_HANDLE_VALUE; ++i) {
        path = newFileNameBeside(hostPath, "/\\:");
        widePath = wide(path, reportName);
        file = ::CreateFileW(widePath.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            raiseLast(reportName, hostPath);
    }
    if (file == INVALID_HANDLE_VALUE)
        throw FileError(FileErrorKind::pathFileAccessError, reportName, "no free name beside " + hostPath);
    Identity identity;
    if (!setRemovedOnClose(file, true) || !identityOf(file, identity)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        ::DeleteFileW(widePath.c_str());
        raise(error, reportName, path);
    }
    pendingSlot_ = recordPendingFile(path);
    temporaryPath_ = path;
    targetPath_ = hostPath;
    temporaryDevice_ = identity.volume;
    temporaryInode_ = identity.index;
    slot_.adoptForWriting(fileOf(file), path, reportName);
}

void ReplacingFile::finish() {
    if (durability_ == Durability::toDisk) slot_.flush();
    // Complete: the file stays when its handle closes.
    if (!temporaryPath_.empty() && slot_.isOpen() && !setRemovedOnClose(handleOf(slot_.systemHandle()), false))
        raiseLast(reportName_, temporaryPath_);
    slot_.close();
}

void ReplacingFile::checkStillWritten() const {
    const std::wstring from = fullPathOf(wide(temporaryPath_, reportName_));
    // Whoever may write in the directory could have put something else under the
    // new file's name meanwhile; only the file written here replaces the target.
    const HANDLE written = ::CreateFileW(from.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    Identity now;
    const bool same = written != INVALID_HANDLE_VALUE && identityOf(written, now) && now.volume == temporaryDevice_ &&
                      now.index == temporaryInode_;
    if (written != INVALID_HANDLE_VALUE) ::CloseHandle(written);
    if (!same) {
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
    // The console's ending events wait until every target is replaced.
    const EndingSignalsHeld held;
    for (ReplacingFile* file : moving) {
        const std::wstring from = fullPathOf(wide(file->temporaryPath_, file->reportName_));
        const std::wstring to = fullPathOf(wide(file->targetPath_, file->reportName_));
        // ReplaceFileW keeps the earlier file's attributes and permissions; a target
        // that is not there (or went meanwhile) is simply moved onto.
        const DWORD error = retryWhileHeld([&] {
            if (::GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES) return moveOver(from, to);
            if (!mayBeReplaced(to)) return false;
            if (::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
                return true;
            return ::GetLastError() == ERROR_FILE_NOT_FOUND && moveOver(from, to);
        });
        if (error != ERROR_SUCCESS) raise(error, file->reportName_, file->targetPath_);
        file->temporaryPath_.clear();
        forgetPendingFile(file->pendingSlot_);
        file->pendingSlot_ = -1;
    }
}

void ReplacingFile::abandon() {
    if (slot_.isOpen()) {
        try {
            slot_.close();  // still marked: the system removes it
        } catch (const FileError&) {
        }
    }
    if (!temporaryPath_.empty()) {
        removeFileQuietly(temporaryPath_);
        temporaryPath_.clear();
        forgetPendingFile(pendingSlot_);
        pendingSlot_ = -1;
    }
}
