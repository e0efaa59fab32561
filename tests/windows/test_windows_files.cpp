// The files of the program on Windows, on real files in a temporary directory:
// binary bytes, UTF-8 names, drive letters and "\", the GetLastError table, and the
// safe replace against what Windows users meet (a file held open by a CAD program
// or an antivirus, a read-only file, a process that ends in the middle).

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "files/file_errors.h"
#include "files/file_slot.h"
#include "files/replacing_file.h"
#include "files/system_file.h"
#include "platform/ending_signals.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
std::wstring wide(const std::string& utf8) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), n);
    out.pop_back();
    return out;
}

void writeThrough(ReplacingFile& file, const std::string& bytes) {
    file.slot().write(bytes);
    file.finish();
    file.replaceTarget();
}

// Holds a file open as another program would: CAD programs read a drawing without
// letting anyone delete or rename it.
class HeldOpen {
public:
    explicit HeldOpen(const std::string& path)
        : handle_(::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() { release(); }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

std::string allBytes() {
    std::string bytes = "0\r\nEOF\r\n\x1A after the end-of-file mark\n";
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}
}  // namespace

// No CR before LF, no stop at ^Z: the bytes on the disk are the bytes written.
TEST(WindowsFiles, FilesAreBinary) {
    TempDir dir;
    const std::string bytes = allBytes();
    FileSlot out;
    out.createForWriting(dir.file("B.DXF"));
    out.write(bytes);
    out.close();
    EXPECT_EQ(fs::file_size(dir.file("B.DXF")), bytes.size());
    FileSlot in;
    in.openForReading(dir.file("B.DXF"));
    std::string got;
    for (int b; (b = in.readByte()) >= 0;) got += static_cast<char>(b);
    in.close();
    EXPECT_EQ(got, bytes);
}

// A UTF-8 name reaches the disk as the same name in UTF-16, not as code page 1252.
TEST(WindowsFiles, Utf8NamesAreTheNamesOnTheDisk) {
    TempDir dir;
    const std::string name = dir.path().string() + "\\perch\u00e8.cad";
    FileSlot out;
    out.createForWriting(name);
    out.write("x");
    out.close();
    EXPECT_TRUE(fs::exists(dir.path() / fs::path(L"perch\u00e8.cad")));
    EXPECT_EQ(filesIn(dir.path()).size(), 1u);
}

// A typed name is taken as the user means it: "\" between directories, a drive in front.
TEST(WindowsFiles, TypedNamesKeepTheirDirectoriesAndDrive) {
    TempDir dir;
    fs::create_directory(dir.path() / "DATI");
    EXPECT_EQ(hostPathOf("DATI\\TRAVE.cad"), "DATI\\TRAVE.cad");
    EXPECT_EQ(hostPathOf("C:\\TRAVI\\TRAVE.cad"), "C:\\TRAVI\\TRAVE.cad");
    const std::string typed = dir.path().string() + "\\DATI\\TRAVE.cad";
    FileSlot out;
    out.createForWriting(typed);
    out.write("x");
    out.close();
    EXPECT_TRUE(fs::exists(dir.path() / "DATI" / "TRAVE.cad"));
}

TEST(WindowsFiles, MissingFileDirectoryAndDriveAreToldApart) {
    TempDir dir;
    const DWORD drives = ::GetLogicalDrives();
    char missingDrive = 0;
    for (char letter = 'B'; letter <= 'Y' && missingDrive == 0; ++letter)
        if ((drives & (1u << (letter - 'A'))) == 0) missingDrive = letter;
    ASSERT_NE(missingDrive, 0) << "every drive letter is taken";
    struct Case {
        const char* name;
        std::string typed;
        FileErrorKind kind;
    };
    const std::vector<Case> cases = {
        {"a missing file", dir.file("NONE.cad"), FileErrorKind::fileNotFound},
        {"a missing directory", dir.path().string() + "\\NODIR\\NONE.cad", FileErrorKind::pathNotFound},
        {"a drive this PC does not have", std::string(1, missingDrive) + ":\\TRAVE.cad", FileErrorKind::driveNotReady},
        {"a directory", dir.path().string(), FileErrorKind::pathFileAccessError},
    };
    for (const Case& c : cases) {
        try {
            probeFile(c.typed);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const FileError& error) {
            EXPECT_EQ(error.kind, c.kind) << c.name << ": " << error.what();
        }
    }
}

// Windows' errors get the kinds and the Italian words of the recovery.
TEST(WindowsFiles, SystemErrorsHaveTheirKindsAndWords) {
    struct Case {
        DWORD error;
        FileErrorKind kind;
        const char* words;
    };
    const std::vector<Case> cases = {
        {ERROR_FILE_NOT_FOUND, FileErrorKind::fileNotFound, "file o directory inesistente"},
        {ERROR_PATH_NOT_FOUND, FileErrorKind::pathNotFound, "file o directory inesistente"},
        {ERROR_ACCESS_DENIED, FileErrorKind::pathFileAccessError, "permesso negato"},
        {ERROR_SHARING_VIOLATION, FileErrorKind::pathFileAccessError, "il file \u00e8 aperto in un altro programma"},
        {ERROR_LOCK_VIOLATION, FileErrorKind::pathFileAccessError, "il file \u00e8 aperto in un altro programma"},
        {ERROR_WRITE_PROTECT, FileErrorKind::pathFileAccessError, "file system in sola lettura"},
        {ERROR_DISK_FULL, FileErrorKind::diskFull, "spazio esaurito sul dispositivo"},
        {ERROR_HANDLE_DISK_FULL, FileErrorKind::diskFull, "spazio esaurito sul dispositivo"},
        {ERROR_NOT_READY, FileErrorKind::driveNotReady, "nessun supporto nel dispositivo"},
        {ERROR_INVALID_NAME, FileErrorKind::invalidFileName, "sintassi del nome non corretta"},
        {ERROR_FILENAME_EXCED_RANGE, FileErrorKind::invalidFileName, "nome del file troppo lungo"},
        {ERROR_TOO_MANY_OPEN_FILES, FileErrorKind::other, "troppi file aperti"},
        {9999, FileErrorKind::other, "errore di sistema 9999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kindForSystemError(static_cast<int>(c.error), "TRAVE.cad"), c.kind) << c.error;
        EXPECT_EQ(systemErrorText(static_cast<int>(c.error)), c.words) << c.error;
    }
}

// The failures the user mends outside the program carry their words as the reason
// the tools print; the others leave it empty, and the tools say the kind's words.
TEST(WindowsFiles, HeldAndWriteProtectedFilesCarryTheirReason) {
    const std::string held = "il file \u00e8 aperto in un altro programma: chiuderlo e riprovare";
    struct Case {
        DWORD error;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {ERROR_SHARING_VIOLATION, held},
        {ERROR_LOCK_VIOLATION, held},
        {ERROR_UNABLE_TO_REMOVE_REPLACED, held},
        {ERROR_UNABLE_TO_MOVE_REPLACEMENT, held},
        {ERROR_WRITE_PROTECT, "file system in sola lettura"},
        {ERROR_ACCESS_DENIED, ""},
        {ERROR_DISK_FULL, ""},
    };
    for (const Case& c : cases) {
        try {
            systemFile::raise(static_cast<int>(c.error), "T.DXF", "T.DXF");
            ADD_FAILURE() << c.error << ": nothing raised";
        } catch (const FileError& error) {
            EXPECT_EQ(error.reason, c.reason) << c.error;
            EXPECT_EQ(error.kind, kindForSystemError(static_cast<int>(c.error), "T.DXF")) << c.error;
        }
    }
}

TEST(WindowsFiles, AReplaceLeavesTheNewBytesAndNothingElse) {
    TempDir dir;
    writeWholeFile(dir.file("T.cad"), "old");
    for (const std::string& target : {dir.file("T.cad"), dir.file("NEW.cad")}) {
        ReplacingFile file;
        file.open(target, "T.cad");
        EXPECT_FALSE(file.writesInPlace());
        writeThrough(file, allBytes());
        EXPECT_EQ(readWholeFile(target), allBytes()) << target;
    }
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"NEW.cad", "T.cad"}));
}

// Until it is complete the new file is marked for removal: abandoned, or never
// finished, it goes and the earlier file stays.
TEST(WindowsFiles, AnUnfinishedSaveLeavesTheEarlierFile) {
    TempDir dir;
    writeWholeFile(dir.file("T.cad"), "old");
    {
        ReplacingFile file;
        file.open(dir.file("T.cad"), "T.cad");
        file.slot().write(std::string(3 * FileSlot::bufferSize, 'n'));
    }
    EXPECT_EQ(readWholeFile(dir.file("T.cad")), "old");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"T.cad"}));
}

// The process ended in the middle of a save (the window closed, Task Manager): the
// system itself removes the new file.
TEST(WindowsFilesDeathTest, AProcessEndedInTheMiddleLeavesNoNewFile) {
    TempDir dir;
    writeWholeFile(dir.file("T.cad"), "old");
    EXPECT_EXIT(
        {
            ReplacingFile file;
            file.open(dir.file("T.cad"), "T.cad");
            file.slot().write(std::string(3 * FileSlot::bufferSize, 'n'));
            ::TerminateProcess(::GetCurrentProcess(), 7);
        },
        testing::ExitedWithCode(7), "");
    EXPECT_EQ(readWholeFile(dir.file("T.cad")), "old");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"T.cad"}));
}

// The console's ending events remove the new file of the save under way, an
// Italian name too: the record is given the name in UTF-8 and keeps it in UTF-16.
TEST(WindowsFiles, ThePendingFileIsRemovedOnRequest) {
    for (const std::string name : {"T.cad", "perch\u00e8 gi\u00e0.cad"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string target = dir.path().string() + "\\" + name;
        FileSlot old;
        old.createForWriting(target);
        old.write("old");
        old.close();
        const auto entries = [&] {
            return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
        };
        ReplacingFile file;
        file.open(target, name);
        file.slot().write("new");
        file.finish();  // complete, no longer marked: only removePendingFile takes it away
        ASSERT_EQ(entries(), 2);
        removePendingFile();
        EXPECT_EQ(entries(), 1);
        EXPECT_TRUE(fs::exists(dir.path() / fs::path(wide(name))));
        EXPECT_THROW(file.replaceTarget(), FileError);
        FileSlot in;
        in.openForReading(target);
        std::string got;
        for (int b; (b = in.readByte()) >= 0;) got += static_cast<char>(b);
        in.close();
        EXPECT_EQ(got, "old");
    }
}

// A save of T.DXF finished and about to replace it, while another program holds
// the earlier T.DXF open.
class HeldTarget : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(holder.held());
        file.open(dir.file("T.DXF"), "T.DXF");
        file.slot().write("new");
        file.finish();
    }

    TempDir dir;
    // The earlier file is written before it is held: members start in this order.
    HeldOpen holder{(writeWholeFile(dir.file("T.DXF"), "old"), dir.file("T.DXF"))};
    ReplacingFile file;
};

TEST_F(HeldTarget, AFileHeldByAnotherProgramIsSaidSoAndKept) {
    const auto start = std::chrono::steady_clock::now();
    try {
        file.replaceTarget();
        FAIL() << "replaced a file held open";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind, FileErrorKind::pathFileAccessError);
        EXPECT_EQ(std::string(error.what()),
                  "T.DXF: il file \u00e8 aperto in un altro programma: chiuderlo e riprovare (errore 75)");
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::seconds(5)) << "the wait for the other program is bounded";
    file.abandon();
    holder.release();
    EXPECT_EQ(readWholeFile(dir.file("T.DXF")), "old");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"T.DXF"}));
}

// An antivirus lets go within moments: the save waits for it and goes through.
TEST_F(HeldTarget, AFileHeldForAMomentIsReplacedAllTheSame) {
    std::thread letGo([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.release();
    });
    EXPECT_NO_THROW(file.replaceTarget());
    letGo.join();
    EXPECT_EQ(readWholeFile(dir.file("T.DXF")), "new");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"T.DXF"}));
}

TEST(WindowsFiles, ReadOnlyFilesAndDirectoriesAreRefusedAndKept) {
    TempDir dir;
    writeWholeFile(dir.file("R.cad"), "old");
    ASSERT_TRUE(::SetFileAttributesW(wide(dir.file("R.cad")).c_str(), FILE_ATTRIBUTE_READONLY));
    fs::create_directory(dir.path() / "D.cad");
    struct Case {
        std::string target;
        std::string words;
    };
    for (const Case& c : {Case{dir.file("R.cad"), "permesso negato"}, Case{dir.file("D.cad"), "\u00e8 una directory"}}) {
        ReplacingFile file;
        try {
            file.open(c.target, "X.cad");
            FAIL() << c.target << " taken";
        } catch (const FileError& error) {
            EXPECT_EQ(error.kind, FileErrorKind::pathFileAccessError) << c.target;
            EXPECT_EQ(std::string(error.what()), "X.cad: " + c.words + " (errore 75)") << c.target;
        }
    }
    ::SetFileAttributesW(wide(dir.file("R.cad")).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readWholeFile(dir.file("R.cad")), "old");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"D.cad", "R.cad"}));
}

// Only the file written here replaces the target: another one put under its name
// meanwhile is refused.
TEST(WindowsFiles, AFilePutInPlaceOfTheNewOneIsRefused) {
    TempDir dir;
    writeWholeFile(dir.file("T.cad"), "old");
    setNameSuffixSource([] { return std::string("known"); });
    ReplacingFile file;
    file.open(dir.file("T.cad"), "T.cad");
    setNameSuffixSource({});
    file.slot().write("new");
    file.finish();
    // The written file moved aside (kept, so that its number on the disk is not
    // given to the planted one) and another put under its name.
    const std::string planted = dir.file("T.cad.tmp-known");
    fs::rename(planted, dir.file("aside"));
    writeWholeFile(planted, "planted");
    EXPECT_THROW(file.replaceTarget(), FileError);
    EXPECT_EQ(readWholeFile(dir.file("T.cad")), "old");
}

// A device is no file to replace: NUL takes the bytes as they come.
TEST(WindowsFiles, TheNullDeviceIsWrittenInPlace) {
    ReplacingFile file;
    file.open("NUL", "NUL");
    EXPECT_TRUE(file.writesInPlace());
    EXPECT_NO_THROW(writeThrough(file, "0\r\nEOF\r\n"));
}
