// The platform around the files on Windows: the console's ending events and the
// record of the new files they remove (platform/ending_signals.h), the wide command
// line, standard streams that carry UTF-8, memory for a large buffer.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/ending_signals.h"
#include "platform/page_memory.h"
#include "platform/process.h"

namespace {
std::string narrow(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();
    return out;
}

// The names of the new files under way (a tool makes each of its outputs before it
// writes any), for the console's ending events, which run on a thread of their own
// while the program goes on.
constexpr std::size_t longestPendingPath = 32768;
constexpr int mostPendingFiles = 4;
struct PendingFile {
    wchar_t path[longestPendingPath + 1] = {};
    std::atomic<bool> set{false};
};
PendingFile pendingFiles[mostPendingFiles];
}  // namespace

// Kept in UTF-16, as DeleteFileW takes it, so that the handler converts nothing.
int recordPendingFile(const std::string& path) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (n <= 0 || static_cast<std::size_t>(n) > longestPendingPath) return -1;
    for (int slot = 0; slot < mostPendingFiles; ++slot) {
        PendingFile& file = pendingFiles[slot];
        if (file.set) continue;
        ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), file.path, n);
        file.path[n] = L'\0';
        file.set = true;
        return slot;
    }
    return -1;  // still removed by the system if the program ends before it is complete
}

void forgetPendingFile(int slot) {
    if (slot >= 0) pendingFiles[slot].set = false;
}

void removePendingFile() {
    for (PendingFile& file : pendingFiles)
        if (file.set) ::DeleteFileW(file.path);
}

// Windows has no file size signal: a write beyond a quota fails as a full disk.
void ignoreFileSizeSignal() {}

char** programArguments(int& argc, char** argv) {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr) return argv;
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    arguments.clear();
    for (int i = 0; i < count; ++i) arguments.push_back(narrow(words[i]));
    ::LocalFree(words);
    pointers.clear();
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = count;
    return pointers.data();
}

void prepareStandardStreams() {
    // The text is UTF-8 with LF line ends, byte for byte as on every system.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

namespace {
DWORD standardOutputError = 0;  // the first failure of standard output
bool standardOutputClosed = false;

void noteStandardOutputError(DWORD error) {
    if (standardOutputError == 0) standardOutputError = error != 0 ? error : ERROR_WRITE_FAULT;
}

// A console shows UTF-16 whatever its code page; a file or a pipe gets the bytes.
// False when the text could not be written whole.
bool writeStandard(FILE* stream, DWORD which, std::string_view text) {
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (text.empty() || !::GetConsoleMode(handle, &mode)) {
        ::SetLastError(0);
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    }
    std::fflush(stream);
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring shown(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), shown.data(), n);
    const wchar_t* rest = shown.data();
    DWORD left = static_cast<DWORD>(shown.size());
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteConsoleW(handle, rest, std::min<DWORD>(left, 8192), &written, nullptr) || written == 0)
            return false;
        rest += written;
        left -= written;
    }
    return true;
}
}  // namespace

void writeStandardOutput(std::string_view text) {
    if (standardOutputClosed) return;
    if (!writeStandard(stdout, STD_OUTPUT_HANDLE, text)) noteStandardOutputError(::GetLastError());
}

void writeStandardError(std::string_view text) { writeStandard(stderr, STD_ERROR_HANDLE, text); }

StandardOutputEnd finishStandardOutput(int& error) {
    if (!standardOutputClosed) {
        ::SetLastError(0);
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) noteStandardOutputError(::GetLastError());
        // A standard output that was never open lost nothing.
        ::SetLastError(0);
        errno = 0;
        if (std::fclose(stdout) != 0 && errno != EBADF) noteStandardOutputError(::GetLastError());
        standardOutputClosed = true;
    }
    error = static_cast<int>(standardOutputError);
    if (standardOutputError == 0) return StandardOutputEnd::whole;
    // A pipe whose reader has gone: being closed, or closed.
    return standardOutputError == ERROR_NO_DATA || standardOutputError == ERROR_BROKEN_PIPE
               ? StandardOutputEnd::closed
               : StandardOutputEnd::failed;
}

namespace {
// The console's ending events come on a thread of their own: while a new file's
// name and the record of it are set, the handler waits.
CRITICAL_SECTION& heldSection() {
    static CRITICAL_SECTION section = [] {
        CRITICAL_SECTION made;
        ::InitializeCriticalSection(&made);
        return made;
    }();
    return section;
}

std::atomic<void (*)()> lastStepOfTheEnd{nullptr};

void endingSteps() {
    ::EnterCriticalSection(&heldSection());
    removePendingFile();
    if (void (*lastStep)() = lastStepOfTheEnd.load()) lastStep();
    ::LeaveCriticalSection(&heldSection());
}

// Ctrl+C, Ctrl+Break, the console window closed, the user logging off or the
// system shutting down: the new file goes, the last step runs, then the system's
// own handler ends the program.
BOOL WINAPI onConsoleEvent(DWORD) {
    endingSteps();
    return FALSE;
}

// A crash: the same steps before the system reports it.
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
LONG WINAPI onCrash(EXCEPTION_POINTERS* exception) {
    endingSteps();
    return previousFilter != nullptr ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}
}  // namespace

void answerEndingSignals(void (*lastStep)(), CrashSignals crashes) {
    heldSection();
    lastStepOfTheEnd.store(lastStep);
    static bool installed = false;
    if (!installed) ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    installed = true;
    static bool crashesAnswered = false;
    if (crashes == CrashSignals::answered && !crashesAnswered) previousFilter = ::SetUnhandledExceptionFilter(onCrash);
    crashesAnswered = crashesAnswered || crashes == CrashSignals::answered;
}

EndingSignalsHeld::EndingSignalsHeld() { ::EnterCriticalSection(&heldSection()); }

EndingSignalsHeld::~EndingSignalsHeld() { ::LeaveCriticalSection(&heldSection()); }

// Large pages need a privilege users do not have: ordinary pages, committed as
// they are touched.
PageMemory::PageMemory(std::size_t bytes) : mapped_(bytes > 0 ? bytes : 1) {
    mapping_ = ::VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (mapping_ == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(mapping_);
}

PageMemory::~PageMemory() { ::VirtualFree(mapping_, 0, MEM_RELEASE); }
