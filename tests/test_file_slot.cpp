#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_errors.h"
#include "files/file_slot.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_dir.h"

TEST(FileSlot, OutputReachesTheDiskInBlocksOf10240) {
    TempDir dir;
    const std::string name = dir.file("OUT.DXF");
    FileSlot slot;
    slot.createForWriting(name);
    slot.write(std::string(10239, 'a'));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
    slot.write("bc");
    EXPECT_EQ(std::filesystem::file_size(name), 10240u);
    slot.close();
    EXPECT_FALSE(slot.isOpen());
    EXPECT_EQ(readWholeFile(name), std::string(10239, 'a') + "bc");
}

TEST(FileSlot, CreatingEmptiesAnExistingFile) {
    TempDir dir;
    const std::string name = dir.file("OLD.cad");
    writeWholeFile(name, "a much longer earlier content");
    FileSlot slot;
    slot.createForWriting(name);
    slot.write("new");
    slot.close();
    EXPECT_EQ(readWholeFile(name), "new");
}

TEST(FileSlot, ReadsEveryByteThenEndOfFile) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 30000; ++i) bytes += static_cast<char>(i % 256);
    writeWholeFile(dir.file("IN.cad"), bytes);
    FileSlot slot;
    slot.openForReading(dir.file("IN.cad"));
    std::string got;
    for (int b; (b = slot.readByte()) >= 0;) got += static_cast<char>(b);
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(slot.readByte(), -1);
    slot.close();
    EXPECT_THROW(slot.readByte(), FileError);
}

// A full disk at the close: the standard report, after "veldra: ", and the file closed.
TEST(FileSlot, FailedFinalWriteStillClosesTheFile) {
    TempDir dir;
    const std::string name = fullDeviceLink(dir.path() / "F.DXF");
    FileSlot slot;
    slot.createForWriting(name);
    slot.write("0\nSECTION\n");
    try {
        slot.close();
        FAIL() << "the full disk went unnoticed";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind, FileErrorKind::diskFull);
        EXPECT_EQ(std::string(error.what()), name + ": spazio esaurito sul dispositivo (errore 61)");
    }
    EXPECT_FALSE(slot.isOpen());
}

TEST(FileSlot, FailedBlockWriteLosesTheWaitingBytes) {
    TempDir dir;
    FileSlot slot;
    slot.createForWriting(fullDeviceLink(dir.path() / "F.DXF"));
    EXPECT_THROW(slot.write(std::string(10240, 'x')), FileError);
    EXPECT_NO_THROW(slot.close());  // nothing left waiting
}

TEST(FileSlot, ReplaceFileMovesOverTheTarget) {
    TempDir dir;
    writeWholeFile(dir.file("T.tmp"), "new");
    writeWholeFile(dir.file("T.cad"), "old");
    replaceFile(dir.file("T.tmp"), dir.file("T.cad"), "T.cad");
    EXPECT_EQ(readWholeFile(dir.file("T.cad")), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.tmp")));
    removeFileQuietly(dir.file("T.cad"));
    removeFileQuietly(dir.file("T.cad"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.cad")));
}
