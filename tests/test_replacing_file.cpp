// The safe save on real files: what stands under the new file's names, a full
// disk, the earlier file's mode and owner, links to the target, and the removal of
// the new file when a signal ends the process.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "files/file_errors.h"
#include "files/replacing_file.h"
#include "platform/ending_signals.h"
#include "tests/support/full_disk.h"
#include "tests/support/kernel_link_rule.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
// The names in the directory that a save under way would use.
std::vector<fs::path> newFilesIn(const fs::path& directory) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(entry.path());
    return found;
}

struct stat statOf(const std::string& path) {
    struct stat info {};
    // lstat describes the entry itself and does not follow a link, so a target turned into a link
    // shows up as one. If the call fails, the failure is recorded and the zeroed struct is
    // returned.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The new files get the names "<target>.tmp-n0", "n1", ... while it lives.
class PredictableNames {
public:
    PredictableNames() {
        // The lambda holds this object's address, so the object must outlive every save that draws
        // a name. Each name asked for takes the next number, also when the one before was found
        // taken.
        setNameSuffixSource([this] { return "n" + std::to_string(next_++); });
    }
    // Takes the lambda away before next_ is gone; a later save would otherwise call into a dead
    // object.
    ~PredictableNames() { setNameSuffixSource({}); }
    // Must spell the name just as the save does, or the planted entries would stand beside the
    // names tried and prove nothing.
    static std::string name(const std::string& target, int n) { return target + ".tmp-n" + std::to_string(n); }

private:
    int next_ = 0;
};

// Runs the steps in the order a save needs: open, write through the slot, finish, replaceTarget. A
// FileError from any step passes to the caller, and the ReplacingFile is destroyed on the way, so
// the directory can be examined right after the catch.
void save(const std::string& target, const std::string& bytes) {
    ReplacingFile file;
    file.open(target, "TRAVE.cad");
    file.slot().write(bytes);
    file.finish();
    file.replaceTarget();
}

// A save that goes through is recorded as a failure and gives "other", a kind none of the callers
// expects. Exceptions that are not a FileError are let through and fail the test by themselves.
FileErrorKind kindOfFailedSave(const std::string& target, const std::string& bytes) {
    try {
        save(target, bytes);
    } catch (const FileError& error) {
        return error.kind;
    }
    ADD_FAILURE() << "the save succeeded";
    return FileErrorKind::other;
}

// The refusal of a save: its kind and the program's reason.
FileError refusalOf(const std::string& target) {
    try {
        save(target, "the new bytes");
    } catch (const FileError& error) {
        return error;
    }
    ADD_FAILURE() << "the save of " << target << " succeeded";
    return FileError(FileErrorKind::other, "", "");
}

// A file somewhere else that a planted name leads to, and what it held.
struct Victim {
    std::string path;
    std::string bytes = "the victim's own bytes";
    // What untouched() compares with. A test that changes the file's mode on purpose must change
    // this too, as the sticky directory test does.
    mode_t mode = 0600;
    explicit Victim(const TempDir& dir) : path(dir.file("elsewhere/victim")) {
        fs::create_directory(dir.path() / "elsewhere");
        writeWholeFile(path, bytes);
        ::chmod(path.c_str(), mode);
    }
    ::testing::AssertionResult untouched() const {
        if (readWholeFile(path) != bytes) return ::testing::AssertionFailure() << "the victim was written";
        // The mask 07777 drops the file type bits and keeps the permissions with setuid, setgid
        // and sticky.
        if ((statOf(path).st_mode & 07777) != mode)
            return ::testing::AssertionFailure() << "the victim's mode is " << std::oct << (statOf(path).st_mode & 07777);
        return ::testing::AssertionSuccess();
    }
};

// Names n0 to n39 are occupied, so the first free one is n40, the forty-first tried. A save that
// gave up within 40 tries would fail the test.
constexpr int plantedNames = 40;
}  // namespace

// ---------------------------------------------------------------------------
// Names taken in advance

TEST(ReplacingFile, WhatStandsUnderTheNewFilesNamesIsPassedOverUntouched) {
    struct Case {
        const char* name;
        std::function<void(const std::string& at, const Victim& victim, int n)> plant;
    } cases[] = {
        {"a link to another file", [](const std::string& at, const Victim& v, int) { fs::create_symlink(v.path, at); }},
        {"a link to a file not there yet",
         [](const std::string& at, const Victim& v, int n) {
             // Each link leads to its own missing file, from "-new0" to "-new39". A save that
             // created its file through such a link would leave it beside the victim, where the
             // listing of "elsewhere" shows it.
             fs::create_symlink(v.path + "-new" + std::to_string(n), at);
         }},
        {"a second name of another file",
         [](const std::string& at, const Victim& v, int) { fs::create_hard_link(v.path, at); }},
        {"a directory", [](const std::string& at, const Victim&, int) { fs::create_directory(at); }},
        {"a named pipe", [](const std::string& at, const Victim&, int) { ::mkfifo(at.c_str(), 0666); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Victim victim(dir);
        const std::string target = dir.file("TRAVE.cad");
        writeWholeFile(target, "earlier");
        ::chmod(target.c_str(), 0640);
        const ino_t earlierInode = statOf(target).st_ino;
        // Made anew for each case, so the numbers start from n0 again and match the names planted
        // on the next line.
        PredictableNames names;
        for (int n = 0; n < plantedNames; ++n) c.plant(PredictableNames::name(target, n), victim, n);
        // Listed after the planting and before the save. The target exists already, so an equal
        // list afterwards means that every planted entry is still there and the save's own new
        // file is gone.
        const std::vector<std::string> before = filesIn(dir.path());

        save(target, "the new bytes");

        EXPECT_TRUE(victim.untouched());
        EXPECT_EQ(filesIn(dir.path() / "elsewhere"), std::vector<std::string>{"victim"});
        const struct stat after = statOf(target);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_NE(after.st_ino, earlierInode) << "the target was written in place";
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(readWholeFile(target), "the new bytes");
        EXPECT_EQ(filesIn(dir.path()), before);
    }
}

TEST(ReplacingFile, EveryNameTakenRefusesTheSaveAndWritesNothingInPlace) {
    TempDir dir;
    const Victim victim(dir);
    const std::string target = dir.file("TRAVE.cad");
    writeWholeFile(target, "earlier");
    const ino_t earlierInode = statOf(target).st_ino;
    // Every try gets the same suffix, so a single planted link blocks them all and the save can
    // never reach a free name.
    setNameSuffixSource([] { return std::string("taken"); });
    fs::create_symlink(victim.path, target + ".tmp-taken");

    EXPECT_EQ(kindOfFailedSave(target, "the new bytes"), FileErrorKind::pathFileAccessError);
    setNameSuffixSource({});

    EXPECT_TRUE(victim.untouched());
    EXPECT_EQ(readWholeFile(target), "earlier");
    EXPECT_EQ(statOf(target).st_ino, earlierInode);
    // The planted link must still be listed: a save that fails may remove only a file it created
    // itself.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"TRAVE.cad", "TRAVE.cad.tmp-taken", "elsewhere"}));
}

// Someone who may write in the directory puts something else under the new file's
// name while the save is under way: that never becomes the target.
TEST(ReplacingFile, ANewFileSwappedForAnotherNeverReplacesTheTarget) {
    struct Case {
        const char* name;
        std::function<void(const std::string& at, const Victim& victim)> swapIn;
    } cases[] = {
        {"a link to another file", [](const std::string& at, const Victim& v) { fs::create_symlink(v.path, at); }},
        {"a second name of another file", [](const std::string& at, const Victim& v) { fs::create_hard_link(v.path, at); }},
        {"a file of someone else's", [](const std::string& at, const Victim&) { writeWholeFile(at, "planted"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Victim victim(dir);
        const std::string target = dir.file("TRAVE.cad");
        writeWholeFile(target, "earlier");
        {
            ReplacingFile file;
            file.open(target, "TRAVE.cad");
            file.slot().write("the new bytes");
            const std::vector<fs::path> pending = newFilesIn(dir.path());
            ASSERT_EQ(pending.size(), 1u);
            fs::remove(pending.front());
            c.swapIn(pending.front().string(), victim);
            file.finish();
            try {
                file.replaceTarget();
                ADD_FAILURE() << "the swapped file replaced the target";
            } catch (const FileError& error) {
                EXPECT_EQ(error.kind, FileErrorKind::pathFileAccessError);
                // The tools say the reason: it names the new file, in Italian.
                EXPECT_NE(error.reason.find("sostituito da un altro"), std::string::npos) << error.reason;
                EXPECT_NE(error.reason.find(pending.front().filename().string()), std::string::npos) << error.reason;
            }
        }
        EXPECT_TRUE(victim.untouched());
        EXPECT_TRUE(S_ISREG(statOf(target).st_mode));
        EXPECT_EQ(readWholeFile(target), "earlier");
    }
}

// ---------------------------------------------------------------------------
// A full disk

namespace {
// Writes more than the disk takes: the failure is a full disk, the earlier file
// stays byte for byte with its mode and nothing else is left behind.
void expectFullDiskKeepsTheEarlierFile(const fs::path& directory, const std::function<void()>& fill) {
    const std::string target = (directory / "TRAVE.DXF").string();
    const std::string earlier(3000, 'e');
    writeWholeFile(target, earlier);
    ::chmod(target.c_str(), 0604);
    const ino_t earlierInode = statOf(target).st_ino;
    // Starts as a kind that is not the expected one, so the check below also fails if nothing is
    // thrown.
    FileErrorKind kind = FileErrorKind::other;
    {
        ReplacingFile file;
        try {
            file.open(target, "TRAVE.DXF");
            // Called once the new file is open, so a limit set here cannot hit the writing of the
            // earlier file or the creation of the new one.
            fill();
            // Twenty buffers are far more than either caller leaves room for. The error may appear
            // in a write or only in finish(), so both stand inside the try.
            for (int block = 0; block < 20; ++block) file.slot().write(std::string(FileSlot::bufferSize, 'n'));
            file.finish();
            file.replaceTarget();
            ADD_FAILURE() << "everything fitted";
        } catch (const FileError& error) {
            kind = error.kind;
        }
    }
    EXPECT_EQ(kind, FileErrorKind::diskFull);
    EXPECT_EQ(readWholeFile(target), earlier);
    EXPECT_EQ(statOf(target).st_ino, earlierInode);
    EXPECT_EQ(statOf(target).st_mode & 07777, 0604u);
    EXPECT_EQ(filesIn(directory), std::vector<std::string>{"TRAVE.DXF"});
}
}  // namespace

TEST(ReplacingFile, AFileSizeLimitKeepsTheEarlierFile) {
    TempDir dir;
    // Kept outside the lambda so that the limit outlives the call of fill() and is still in force
    // during the writes; a local in the lambda would end at once.
    std::unique_ptr<FileSizeLimit> limit;
    // Two whole buffers fit and the third is cut after 100 bytes, so the failure falls inside a
    // block and not neatly between two.
    expectFullDiskKeepsTheEarlierFile(dir.path(), [&] { limit = std::make_unique<FileSizeLimit>(2 * FileSlot::bufferSize + 100); });
}

TEST(ReplacingFile, AFullSmallFileSystemKeepsTheEarlierFile) {
    TempDir dir;
    // The 64 KiB must hold the earlier 3000 bytes and the start of the new file together, since
    // both exist until the replacement.
    SmallTmpfs disk(dir.path() / "disk", 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a tmpfs here";
    expectFullDiskKeepsTheEarlierFile(disk.path(), [] {});
}

TEST(ReplacingFile, WritesInBlocksOf10240) {
    TempDir dir;
    const std::string target = dir.file("TRAVE.DXF");
    ReplacingFile file;
    file.open(target, "TRAVE.DXF");
    const std::vector<fs::path> pending = newFilesIn(dir.path());
    ASSERT_EQ(pending.size(), 1u);
    // One byte short of a block: everything still waits in memory, so the file on disk is empty.
    file.slot().write(std::string(10239, 'a'));
    EXPECT_EQ(fs::file_size(pending.front()), 0u);
    // Brings the total to 10241 bytes. The "b" completes the block, which is written at once, and
    // the "c" waits for finish().
    file.slot().write("bc");
    EXPECT_EQ(fs::file_size(pending.front()), 10240u);
    file.finish();
    file.replaceTarget();
    EXPECT_EQ(readWholeFile(target), std::string(10239, 'a') + "bc");
}

namespace {
// The bytes the file system holds for a file, its own and any reserved past its end.
std::uintmax_t bytesHeld(const std::string& path) { return static_cast<std::uintmax_t>(statOf(path).st_blocks) * 512; }

// Whether the file system of the directory reserves room that a file does not yet
// use (tmpfs, ext4, xfs and btrfs do).
bool reservesRoom(const fs::path& directory) {
    const std::string probe = (directory / "probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const bool reserved = fd >= 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0 && bytesHeld(probe) >= (1 << 20);
    if (fd >= 0) ::close(fd);
    ::unlink(probe.c_str());
    return reserved;
}

std::string pattern(std::size_t size) {
    std::string bytes(size, 0);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
    return bytes;
}
}  // namespace

// A drawing of megabytes has its room reserved ahead of the writing, so the system
// only fills blocks; what is left over goes back when it is finished, and the file
// holds its bytes, no more. A small file reserves nothing.
TEST(ReplacingFile, ALargeFileHasItsRoomReservedAheadAndTheRestGivenBack) {
    TempDir dir;
    if (!reservesRoom(dir.path())) GTEST_SKIP() << "this file system reserves no room ahead";
    for (const std::size_t size : {std::size_t{200} * 1000, std::size_t{5} * 1000 * 1000}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        const std::string target = dir.file("TRAVE.DXF");
        const std::string bytes = pattern(size);
        ReplacingFile file(FileSlot::bufferSize, Durability::toSystem);
        file.open(target, "TRAVE.DXF");
        const fs::path pending = newFilesIn(dir.path()).at(0);
        std::uintmax_t mostAhead = 0;  // bytes held past those written
        for (std::size_t at = 0; at < size; at += 65536) {
            file.slot().write(std::string_view(bytes).substr(at, 65536));
            const std::uintmax_t held = bytesHeld(pending.string()), sent = fs::file_size(pending);
            mostAhead = std::max(mostAhead, held > sent ? held - sent : 0);
        }
        if (size > 1000000)
            EXPECT_GE(mostAhead, 1000000u) << "nothing reserved ahead";
        else
            EXPECT_LT(mostAhead, 65536u) << "a small file reserves";
        file.finish();
        file.replaceTarget();
        EXPECT_TRUE(readWholeFile(target) == bytes);
        EXPECT_GE(bytesHeld(target), size);
        EXPECT_LT(bytesHeld(target), size + 65536) << "the room left over is kept";
    }
}

// The room is given back by cutting the file at its own end: a file the slot did not
// create (a standard output sent to a file that already holds text) is never
// reserved for, nor cut.
TEST(ReplacingFile, AFileTakenOverAsItIsIsNeitherReservedForNorCut) {
    TempDir dir;
    const std::string path = dir.file("USCITA.DXF");
    writeWholeFile(path, "earlier text\n");
    const std::string bytes = pattern(3 * 1000 * 1000);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    {
        FileSlot slot(1 << 17);
        slot.adoptForWriting(fd, path, "USCITA.DXF");
        for (std::size_t at = 0; at < bytes.size(); at += 300000) slot.write(std::string_view(bytes).substr(at, 300000));
        EXPECT_LT(bytesHeld(path), fs::file_size(path) + 65536);
        slot.close();
    }
    EXPECT_TRUE(readWholeFile(path) == "earlier text\n" + bytes);
}

// ---------------------------------------------------------------------------
// Mode, owner, links

TEST(ReplacingFile, TheEarlierFilesModeIsKept) {
    // 02750 carries the setgid bit, which copying only the nine permission bits would lose. 0400
    // is a file that even its owner may not write.
    for (const mode_t mode : {0600u, 0640u, 0604u, 0755u, 02750u, 0400u}) {
        SCOPED_TRACE(mode);
        if (mode == 0400u && geteuid() != 0) continue;  // refused, as writing it would be
        TempDir dir;
        const std::string target = dir.file("TRAVE.cad");
        writeWholeFile(target, "earlier");
        // chmod is not narrowed by the umask, so the file has exactly this mode. Were it not
        // applied, the comparison below would mean nothing, hence the ASSERT.
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        save(target, "new");
        EXPECT_EQ(statOf(target).st_mode & 07777, mode);
        EXPECT_EQ(readWholeFile(target), "new");
    }
}

TEST(ReplacingFile, ANewTargetHasTheModeOfAnyNewFile) {
    TempDir dir;
    // A new file asks for 0666, and 027 takes away group write and everything for others: 0640.
    // The umask belongs to the whole process, so the former one is put back after the save.
    const mode_t previous = ::umask(027);
    save(dir.file("TRAVE.cad"), "new");
    ::umask(previous);
    EXPECT_EQ(statOf(dir.file("TRAVE.cad")).st_mode & 07777, 0640u);
}

TEST(ReplacingFile, TheEarlierFilesOwnerIsKept) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file away";
    TempDir dir;
    const std::string target = dir.file("TRAVE.cad");
    writeWholeFile(target, "earlier");
    // The two ids differ, so a swap of owner and group would show. The owner is set before the
    // mode because chown may clear the setgid bit that 02640 needs.
    ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(target.c_str(), 02640), 0);
    save(target, "new");
    EXPECT_EQ(statOf(target).st_uid, 4321u);
    EXPECT_EQ(statOf(target).st_gid, 4322u);
    EXPECT_EQ(statOf(target).st_mode & 07777, 02640u);
}

TEST(ReplacingFile, LinksKeepLeadingToTheUpdatedFile) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, where it leads
    } cases[] = {
        {"a relative link", {{"TRAVE.cad", "store/REAL.cad"}}},
        {"an absolute link", {{"TRAVE.cad", "@/store/REAL.cad"}}},
        {"a link to a link", {{"TRAVE.cad", "MIDDLE.cad"}, {"MIDDLE.cad", "store/REAL.cad"}}},
        {"a link in another directory", {{"TRAVE.cad", "other/HOP.cad"}, {"other/HOP.cad", "../store/REAL.cad"}}},
    };
    // In the last case HOP.cad says "../store/REAL.cad", which counts from "other", where that
    // link lies. Counted from the directory of TRAVE.cad it would lead out of the temporary
    // directory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir.path() / "store");
        fs::create_directory(dir.path() / "other");
        writeWholeFile(dir.file("store/REAL.cad"), "earlier");
        for (auto [link, to] : c.links) {
            // A leading "@" stands for the temporary directory, whose path is known only at run
            // time. The change is made to a copy, so the table keeps the "@" and the loop after
            // the save has to repeat it.
            if (to.front() == '@') to = dir.path().string() + to.substr(1);
            fs::create_symlink(to, dir.path() / link);
        }
        save(dir.file("TRAVE.cad"), "new");
        for (auto [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir.path() / link)) << link;
            if (to.front() == '@') to = dir.path().string() + to.substr(1);
            EXPECT_EQ(fs::read_symlink(dir.path() / link).string(), to) << link;
        }
        EXPECT_EQ(readWholeFile(dir.file("store/REAL.cad")), "new");
        EXPECT_EQ(filesIn(dir.path() / "store"), std::vector<std::string>{"REAL.cad"});
        EXPECT_TRUE(newFilesIn(dir.path()).empty());
        EXPECT_TRUE(newFilesIn(dir.path() / "other").empty());
    }
}

// A directory that takes no new file: writing the earlier file in place is what
// a kill, a second writer or a full disk would cut, so the save is refused and
// the earlier file stays byte for byte. The directory is named as the user knows
// it, whichever way the target was named from where.
TEST(ReplacingFile, ADirectoryThatTakesNoNewFileRefusesTheSaveAndKeepsItsFile) {
    TempDir dir;
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    const std::string target = (locked / "TRAVE.cad").string();
    writeWholeFile(target, "earlier");
    ::chmod(target.c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    struct Case {
        const char* name;
        fs::path workingDirectory;
        std::string target;
    } cases[] = {
        {"its whole path", dir.path(), target},
        {"a bare name in the working directory", locked, "TRAVE.cad"},
        {"a name after ./", locked, "./TRAVE.cad"},
        {"a name after ../", locked, "../locked/TRAVE.cad"},
        {"a path through . and ..", dir.path(), "./locked/../locked/./TRAVE.cad"},
    };
    const fs::path earlierWorkingDirectory = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asOrdinaryUser([&] {
            fs::current_path(c.workingDirectory);
            const FileError error = refusalOf(c.target);
            // As root the body is a child of uid 65534, which need not be able to
            // enter the build's directory (a checkout under a private one): the
            // child ends anyway, so a refused way back is no fault of the test.
            std::error_code ignored;
            fs::current_path(earlierWorkingDirectory, ignored);
            EXPECT_EQ(error.kind, FileErrorKind::pathFileAccessError);
            EXPECT_EQ(error.reason,
                      "la directory " + locked.string() + " non accetta file nuovi: il file resta com'era");
        });
    }
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(readWholeFile(target), "earlier");
    EXPECT_EQ(filesIn(locked), std::vector<std::string>{"TRAVE.cad"});
}

// A directory on the way that the user may not search stops the save before
// anything is written, and is the one named.
TEST(ReplacingFile, ADirectoryOnTheWayThatCannotBeSearchedIsNamed) {
    TempDir dir;
    const fs::path closed = dir.path() / "closed";
    fs::create_directories(closed / "inner");
    ::chmod((closed / "inner").c_str(), 0777);
    ::chmod(closed.c_str(), 0666);
    asOrdinaryUser([&] {
        const FileError error = refusalOf((closed / "inner" / "TRAVE.cad").string());
        EXPECT_EQ(error.kind, FileErrorKind::pathFileAccessError);
        EXPECT_EQ(error.reason, "permesso negato nella directory " + closed.string());
    });
    ::chmod(closed.c_str(), 0755);
    EXPECT_TRUE(fs::is_empty(closed / "inner"));
}

// Links are followed as the kernel follows them with protected symlinks on: in a
// sticky directory anyone may write, only a link of the user's own or of the
// directory's owner.
TEST(ReplacingFile, ALinkPlantedInASharedStickyDirectoryIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    struct Case {
        const char* name;
        uid_t directoryOwner;
        uid_t linkOwner;
        // 01777 is sticky and writable by all, where another user's link is refused. 01755 is
        // sticky but closed to others and 0777 is open but not sticky, so in both the link is
        // followed.
        mode_t directoryMode;
        bool followed;
    } cases[] = {
        {"another user's link in a shared sticky directory", 0, 4321, 01777, false},
        {"another user's link to a file not there yet", 0, 4321, 01777, false},
        {"the user's own link there", 4321, otherUid, 01777, true},
        {"the directory owner's link there", 4321, 4321, 01777, true},
        {"another user's link in a sticky directory only its owner writes", 0, 4321, 01755, true},
        {"another user's link in a shared directory that is not sticky", 0, 4321, 0777, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Victim victim(dir);
        ::chmod((dir.path() / "elsewhere").c_str(), 0777);
        // With the file and its directory open to everyone, permissions alone would not stop a
        // save through the link. If the victim stays as it was, the check of the link's owner did
        // it.
        victim.mode = 0666;
        ::chmod(victim.path.c_str(), victim.mode);
        // The case is told by the words in its name, so a new wording there must keep them. Its
        // destination does not exist, and a save that followed the link would create it.
        const bool notThereYet = std::string(c.name).find("not there yet") != std::string::npos;
        const std::string destination = notThereYet ? victim.path + "-new" : victim.path;
        const fs::path shared = dir.path() / "shared";
        fs::create_directory(shared);
        ::chown(shared.c_str(), c.directoryOwner, 0);
        ::chmod(shared.c_str(), c.directoryMode);
        const std::string link = (shared / "TRAVE.DXF").string();
        fs::create_symlink(destination, link);
        ::lchown(link.c_str(), c.linkOwner, 0);
        asOrdinaryUser([&] {
            if (c.followed) {
                // The destination is replaced and the link stays, as the checks after this block
                // confirm for every case. The new file needs a directory the user may write in,
                // hence the 0777 on "elsewhere".
                save(link, "the new bytes");
                EXPECT_EQ(readWholeFile(destination), "the new bytes");
            } else {
                const FileError error = refusalOf(link);
                EXPECT_EQ(error.kind, FileErrorKind::pathFileAccessError);
                EXPECT_NE(error.reason.find("collegamento simbolico di un altro utente"), std::string::npos)
                    << error.reason;
            }
        });
        if (!c.followed) {
            EXPECT_TRUE(victim.untouched());
            EXPECT_FALSE(fs::exists(victim.path + "-new"));
        }
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(filesIn(shared), std::vector<std::string>{"TRAVE.DXF"});
    }
}

// A link to a directory is held to the same rule wherever it is in the path:
// another user's link in a shared sticky directory is refused, reached directly,
// through a link of the user's own or by a relative link, and nothing is written
// where it leads; the user's own link there, the directory owner's and a link in
// a directory that is not both shared and sticky are followed as before. The
// kernel's own rule is off, as on a system without it.
TEST(ReplacingFile, ADirectoryLinkPlantedInASharedStickyDirectoryIsNotFollowed) {
    if (::geteuid() != 0) {
        if (std::getenv("CI") != nullptr) FAIL() << "giving a link to another user needs root";
        GTEST_SKIP() << "giving a link to another user needs root";
    }
    const KernelLinkRuleOff kernelRule;
    constexpr uid_t planter = 4321;
    struct Case {
        const char* name;
        uid_t directoryOwner;
        uid_t linkOwner;
        mode_t directoryMode;
        const char* linkText;  // @ is the test's directory
        const char* target;    // under the test's directory
        bool followed;
    } cases[] = {
        {"another user's link as the last directory", 0, planter, 01777, "@/victim", "shared/mydir/OUT.DXF", false},
        {"another user's link before a directory of the victim's", 0, planter, 01777, "@/victim",
         "shared/mydir/sub/OUT.DXF", false},
        {"another user's relative link", 0, planter, 01777, "../victim", "shared/mydir/OUT.DXF", false},
        {"another user's link reached through the user's own", 0, planter, 01777, "@/victim", "mine/mydir/OUT.DXF",
         false},
        {"another user's link to the victim's file's directory, with the file there", 0, planter, 01777, "@/victim",
         "shared/mydir/keep", false},
        {"the user's own link there", 0, otherUid, 01777, "@/victim", "shared/mydir/OUT.DXF", true},
        {"the directory owner's link there", planter, planter, 01777, "@/victim", "shared/mydir/OUT.DXF", true},
        {"another user's link in a sticky directory only its owner writes", 0, planter, 01755, "@/victim",
         "shared/mydir/OUT.DXF", true},
        {"another user's link in a shared directory that is not sticky", 0, planter, 0777, "../victim",
         "shared/mydir/sub/OUT.DXF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path victim = dir.path() / "victim";
        fs::create_directories(victim / "sub");
        writeWholeFile((victim / "keep").string(), "the victim's own bytes");
        ::chmod((victim / "keep").c_str(), 0666);
        for (const fs::path& writable : {victim, victim / "sub"}) {
            ::chown(writable.c_str(), planter, planter);
            ::chmod(writable.c_str(), 0777);
        }
        const fs::path shared = dir.path() / "shared";
        fs::create_directory(shared);
        ::chown(shared.c_str(), c.directoryOwner, 0);
        ::chmod(shared.c_str(), c.directoryMode);
        std::string to = c.linkText;
        if (to.front() == '@') to = dir.path().string() + to.substr(1);
        fs::create_symlink(to, shared / "mydir");
        ASSERT_EQ(::lchown((shared / "mydir").c_str(), c.linkOwner, 0), 0);
        fs::create_symlink(shared, dir.path() / "mine");
        ::lchown((dir.path() / "mine").c_str(), otherUid, otherGid);
        const std::string target = (dir.path() / c.target).string();
        asOrdinaryUser([&] {
            if (c.followed) {
                save(target, "the new bytes");
                EXPECT_EQ(readWholeFile(target), "the new bytes");
            } else {
                const FileError error = refusalOf(target);
                EXPECT_EQ(error.kind, FileErrorKind::pathFileAccessError);
                EXPECT_EQ(error.reason, shared.string() +
                                            "/mydir \u00e8 un collegamento simbolico di un altro utente in una "
                                            "directory condivisa: non si segue");
            }
        });
        if (!c.followed) {
            EXPECT_EQ(filesIn(victim), (std::vector<std::string>{"keep", "sub"}));
            EXPECT_TRUE(fs::is_empty(victim / "sub"));
            EXPECT_EQ(readWholeFile((victim / "keep").string()), "the victim's own bytes");
        }
        EXPECT_TRUE(newFilesIn(victim).empty());
        EXPECT_TRUE(newFilesIn(victim / "sub").empty());
        EXPECT_EQ(filesIn(shared), std::vector<std::string>{"mydir"});
    }
}

// A pipe, a socket or a device is refused at once: nothing waits for a reader.
TEST(ReplacingFile, PipesSocketsAndDevicesAreRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        std::function<void(const std::string& at)> make;
    } cases[] = {
        {"a named pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }},
        {"a link to a named pipe",
         [](const std::string& at) {
             // The pipe lies beside the link, so this case leaves two entries in the directory;
             // the comparison is therefore with a listing and not with a single name.
             ASSERT_EQ(::mkfifo((at + ".fifo").c_str(), 0666), 0);
             fs::create_symlink(at + ".fifo", at);
         }},
        {"a socket",
         [](const std::string& at) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path is a short fixed array, so a long temporary path would run over it. A size
             // strictly below its length also leaves the closing zero from the zeroed struct.
             ASSERT_LT(at.size(), sizeof address.sun_path);
             std::copy(at.begin(), at.end(), address.sun_path);
             // bind creates the entry in the directory. Closing the descriptor afterwards does not
             // remove it, so the save meets a socket nobody listens on.
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(s);
         }},
        {"a link to a terminal", [](const std::string& at) { fs::create_symlink("/dev/tty", at); }},
        {"a link to an endless device", [](const std::string& at) { fs::create_symlink("/dev/zero", at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.file("T.DXF");
        c.make(target);
        const std::vector<std::string> before = filesIn(dir.path());
        ::alarm(10);  // a blocking open ends the test instead of hanging it
        const FileError error = refusalOf(target);
        ::alarm(0);
        EXPECT_EQ(error.kind, FileErrorKind::pathFileAccessError);
        EXPECT_NE(error.reason.find("non \u00e8 un file regolare"), std::string::npos) << error.reason;
        EXPECT_EQ(filesIn(dir.path()), before);
    }
}

// The new file's name stays within the file system's limit whatever the length of
// the target's own, so a file of any valid name can be replaced.
TEST(ReplacingFile, ATargetOfTheLongestNameIsReplaced) {
    for (const std::size_t length : {200u, 241u, 255u}) {
        SCOPED_TRACE(length);
        TempDir dir;
        // The four characters of ".cad" are part of the count, so the name has exactly "length"
        // bytes; 255 is the usual limit on Linux.
        const std::string target = dir.file(std::string(length - 4, 'L') + ".cad");
        writeWholeFile(target, "earlier");
        std::size_t longestNewName = 0;
        setNameSuffixSource([&] { return std::string("0123456789"); });
        {
            ReplacingFile file;
            file.open(target, "L.cad");
            // Looked up while the save is under way, since the new name is gone once it has
            // replaced the target.
            for (const fs::path& pending : newFilesIn(dir.path()))
                longestNewName = std::max(longestNewName, pending.filename().string().size());
            file.slot().write("new");
            file.finish();
            file.replaceTarget();
        }
        setNameSuffixSource({});
        EXPECT_GT(longestNewName, 0u);
        // ".tmp-" and the ten characters of the suffix make 15. A target of 200 gives 215, while
        // 241 would give 256, one over the limit of 255, so longer targets must have their part of
        // the name shortened.
        EXPECT_LE(longestNewName, 215u);
        EXPECT_EQ(readWholeFile(target), "new");
        EXPECT_EQ(filesIn(dir.path()).size(), 1u);
    }
}

// The ending signals are held back while the new file is created and recorded
// for removal: a signal in between would leave a file nobody removes.
TEST(ReplacingFile, EndingSignalsWaitWhileTheNewFileIsCreated) {
    TempDir dir;
    const std::vector<int> endingSignals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGXCPU,  SIGALRM,
                                            SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX};
    std::vector<int> heldWhileNaming;
    setNameSuffixSource([&] {
        sigset_t now;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &now);
        for (int s : endingSignals)
            if (sigismember(&now, s) == 1) heldWhileNaming.push_back(s);
        return std::string("held");
    });
    sigset_t before;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &before);
    {
        ReplacingFile file;
        file.open(dir.file("TRAVE.cad"), "TRAVE.cad");
        sigset_t after;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &after);
        for (int s : endingSignals) EXPECT_EQ(sigismember(&after, s), sigismember(&before, s)) << s;
    }
    setNameSuffixSource({});
    EXPECT_EQ(heldWhileNaming, endingSignals);
}

// The devices a user names on purpose take the bytes as they are.
TEST(ReplacingFile, NamedDevicesAreWrittenInPlace) {
    for (const char* device : {"/dev/null", "/dev/stderr"}) {
        SCOPED_TRACE(device);
        ReplacingFile file;
        file.open(device, device);
        EXPECT_TRUE(file.writesInPlace());
        // An empty write sends nothing to the test's own error output. finish() and
        // replaceTarget() must still go through, though there is no new file to move.
        file.slot().write("");
        file.finish();
        file.replaceTarget();
    }
}

TEST(ReplacingFile, WhatIsNoRegularFileIsWrittenInPlace) {
    TempDir dir;
    fs::create_symlink("/dev/null", dir.path() / "NULL.DXF");
    // The two links lead to each other and never reach a file, so the save has to give up with an
    // error and not follow them forever.
    fs::create_symlink("LOOP2.DXF", dir.path() / "LOOP1.DXF");
    fs::create_symlink("LOOP1.DXF", dir.path() / "LOOP2.DXF");
    {
        ReplacingFile file;
        file.open(dir.file("NULL.DXF"), "NULL.DXF");
        EXPECT_TRUE(file.writesInPlace());
        file.slot().write("gone");
        file.finish();
        file.replaceTarget();
    }
    // The bytes went to the device; a rename over the name would have put a regular file in the
    // link's place.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "NULL.DXF"));
    EXPECT_EQ(kindOfFailedSave(dir.file("LOOP1.DXF"), "x"), FileErrorKind::pathFileAccessError);
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"LOOP1.DXF", "LOOP2.DXF", "NULL.DXF"}));
}

// ---------------------------------------------------------------------------
// A signal that ends the process in the middle of a save

namespace {
enum class SignalAt { whileWriting, afterFinishing, afterReplacing };

// Runs a save in a child process that SIGTERM ends at the given point; the
// status it ended with.
int saveEndedBySignal(const std::string& target, SignalAt at) {
    // The signal has to end a whole process, so the save runs in a child, and the parent judges it
    // by its status and by the files left.
    const pid_t child = ::fork();
    if (child == 0) {
        // Installed after the fork, so the test process keeps its own signal handling.
        answerEndingSignals();  // the program's own handlers
        ReplacingFile file;
        file.open(target, "TRAVE.cad");
        // Three full buffers, so bytes have already reached the new file when the first signal
        // comes.
        file.slot().write(std::string(3 * FileSlot::bufferSize, 'n'));
        // raise delivers the signal to this thread before it returns, so the save stops exactly
        // here and not some steps later.
        if (at == SignalAt::whileWriting) ::raise(SIGTERM);
        file.finish();
        if (at == SignalAt::afterFinishing) ::raise(SIGTERM);
        file.replaceTarget();
        // If a signal failed to end the child, it would reach _exit(0), which skips the exit
        // handlers copied from the test process, and the caller's WIFSIGNALED check would fail.
        if (at == SignalAt::afterReplacing) ::raise(SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}
}  // namespace

TEST(ReplacingFile, ASignalThatEndsTheProcessLeavesNoNewFile) {
    struct Case {
        const char* name;
        SignalAt at;
        std::string expected;
    } cases[] = {
        {"while writing", SignalAt::whileWriting, "earlier"},
        {"once written, before the move", SignalAt::afterFinishing, "earlier"},
        {"once moved", SignalAt::afterReplacing, std::string(3 * FileSlot::bufferSize, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.file("TRAVE.cad");
        writeWholeFile(target, "earlier");
        const int status = saveEndedBySignal(target, c.at);
        // The process must end by the signal itself, so that whoever started it sees SIGTERM; a
        // handler that merely called exit would fail here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(readWholeFile(target), c.expected);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"TRAVE.cad"});
    }
}
