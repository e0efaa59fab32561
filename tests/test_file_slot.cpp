/*
 * Writes, reads and replaces real temporary files through FileSlot, looking at the size on disk
 * between calls to tell written bytes from waiting ones. Output collects until a block of 10240
 * bytes is full, and close writes the remainder, so contents are compared only after close. The
 * full-disk tests rely on that delay: a short write fails at close, a whole block fails in write
 * itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_errors.h"
#include "files/file_slot.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_dir.h"

// 10239 bytes stay in memory; two more make 10241, so one block goes out and the last byte waits
// for close. The size of 0 also shows that the file exists from its creation.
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

// A write larger than the room left goes out with the waiting bytes in whole
// blocks; only what does not fill a block waits, and the file holds every byte in
// order once closed.
TEST(FileSlot, ALargeWriteReachesTheDiskInWholeBlocksAndTheRestWaits) {
    struct Case {
        std::size_t waiting;
        std::size_t written;
        // The total rounded down to whole blocks: 100 + 30620 = 30720 is exactly three, while one
        // byte less leaves 20480 on disk and 10239 waiting.
        std::uintmax_t onDisk;
    };
    for (const Case c : {Case{0, 10240, 10240}, Case{0, 25000, 20480}, Case{100, 10140, 10240}, Case{100, 30620, 30720}, Case{100, 30619, 20480},
                         Case{10239, 1, 10240}, Case{10239, 20482, 30720}, Case{5000, 100000, 102400}}) {
        SCOPED_TRACE(std::to_string(c.waiting) + " waiting, " + std::to_string(c.written) + " written");
        TempDir dir;
        const std::string name = dir.file("OUT.DXF");
        std::string bytes;
        // The pattern repeats every 23 bytes, which does not divide 10240, so a lost, repeated or
        // swapped block changes the content.
        for (std::size_t i = 0; i < c.waiting + c.written; ++i) bytes += static_cast<char>('a' + i % 23);
        FileSlot slot;
        slot.createForWriting(name);
        slot.write(std::string_view(bytes).substr(0, c.waiting));
        EXPECT_EQ(std::filesystem::file_size(name), 0u);
        slot.write(std::string_view(bytes).substr(c.waiting));
        EXPECT_EQ(std::filesystem::file_size(name), c.onDisk);
        slot.close();
        EXPECT_TRUE(readWholeFile(name) == bytes);
    }
}

TEST(FileSlot, CreatingEmptiesAnExistingFile) {
    TempDir dir;
    const std::string name = dir.file("OLD.cad");
    writeWholeFile(name, "a much longer earlier content");
    FileSlot slot;
    slot.createForWriting(name);
    // Shorter than the old content on purpose: without truncation the file would read "newuch
    // longer earlier content".
    slot.write("new");
    slot.close();
    EXPECT_EQ(readWholeFile(name), "new");
}

TEST(FileSlot, ReadsEveryByteThenEndOfFile) {
    TempDir dir;
    std::string bytes;
    // Covers every byte value. 255 must come back as 255, distinct from the -1 that ends the loop,
    // and zero bytes must not stop it.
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
    if (!fullDisksHere) GTEST_SKIP() << noFullDiskHere;
    TempDir dir;
    const std::string name = fullDeviceLink(dir.path() / "F.DXF");
    FileSlot slot;
    slot.createForWriting(name);
    // Ten bytes fill no block, so this write succeeds and the full disk shows only at close.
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
    if (!fullDisksHere) GTEST_SKIP() << noFullDiskHere;
    TempDir dir;
    FileSlot slot;
    slot.createForWriting(fullDeviceLink(dir.path() / "F.DXF"));
    // Exactly one block, so it goes to the device at once.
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
    // Removing a file that is already gone must raise nothing.
    removeFileQuietly(dir.file("T.cad"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.cad")));
}
