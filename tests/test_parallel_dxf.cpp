// The bare drawing made on several threads: the same bytes as on one thread for
// every record, whatever the number of threads, and a full disk reported once with
// every thread ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "drawing/diagram.h"
#include "drawing/dxf_writer.h"
#include "drawing/parallel_dxf.h"
#include "files/file_errors.h"
#include "tests/support/beam_samples.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {
// Counts from 0 to 19 spans and 0 to 6 conditions, lengths from 0 (no shear) to
// 12 m and some beyond 10^4 cm of drawing, every option either way.
BeamData randomBeam(std::mt19937& draw) {
    std::uniform_int_distribution<int> spans(0, maxSpans), conditions(0, 6), tenth(0, 9);
    std::uniform_real_distribution<float> length(0.3f, 12), load(-40, 40), scale(0.5f, 80);
    BeamData beam;
    beam.spanCount = static_cast<float>(spans(draw));
    beam.conditionCount = static_cast<float>(conditions(draw));
    for (int s = 1; s <= beam.spanCount; ++s) {
        const int kind = tenth(draw);
        beam.spanLength[s] = kind == 0 ? 0.0f : kind == 1 ? 120.7f : length(draw);
        for (int c = 1; c <= beam.conditionCount; ++c) beam.loads(s, c) = {load(draw), "", load(draw), "", load(draw), ""};
    }
    const bool shear = draw() % 2 == 0;
    beam.options = {shear ? "S" : "N", scale(draw), "", scale(draw), "", scale(draw), "", 300, "", draw() % 2 ? "S" : "N",
                    "R", 0};
    return beam;
}

std::string oneThread(const BeamData& beam) {
    StringSink out;
    writeDxf(out, beam);
    return out.text;
}

std::string inParallel(const BeamData& beam, unsigned threads, const DxfInFlight& inFlight = {}) {
    StringSink out;
    writeDxfInParallel(out, beam, threads, inFlight);
    return out.text;
}

// Keeps what it is given and the largest piece handed over at once.
class PieceSink final : public ByteSink {
public:
    void write(std::string_view bytes) override {
        text.append(bytes);
        largest = std::max(largest, bytes.size());
    }
    std::string text;
    std::size_t largest = 0;
};

TEST(ParallelDxf, WritesTheBytesOfTheDrawingOnOneThread) {
    for (float length : {10.0f, 0.5f}) {
        const BeamData beam = largestDrawingBeam(length, "BIG");
        const std::string expected = oneThread(beam);
        for (unsigned threads : {1u, 2u, 7u}) EXPECT_EQ(inParallel(beam, threads), expected) << length << " m, " << threads;
    }
    std::mt19937 draw(20261223);
    for (int i = 0; i < 300; ++i) {
        const BeamData beam = randomBeam(draw);
        ASSERT_EQ(inParallel(beam, 1 + i % 4), oneThread(beam)) << "random beam " << i;
        // Small pools, so parts, entities and numbers are cut anywhere.
        if (i % 5 != 0) continue;
        const DxfInFlight pool{std::size_t{4096} << (i % 3), 1 + static_cast<std::size_t>(i % 4)};
        ASSERT_EQ(inParallel(beam, 2 + i % 3, pool), oneThread(beam))
            << "random beam " << i << ", chunks of " << pool.chunkBytes << " bytes, " << pool.chunks << " of them";
    }
    BeamData small = largestDrawingBeam(1, "SMALL");
    small.spanCount = 3;
    small.conditionCount = 2;
    for (const DxfInFlight pool : {DxfInFlight{1, 1}, DxfInFlight{7, 2}, DxfInFlight{61, 1}})
        EXPECT_EQ(inParallel(small, 3, pool), oneThread(small)) << pool.chunks << " chunks of " << pool.chunkBytes;
}

// A drawing thousands of times larger than the bytes that may wait, on threads that
// outrun the writing: the same bytes, handed over in pieces no larger than a chunk.
TEST(ParallelDxf, HandsTheDrawingOverInPiecesNoLargerThanAChunkOfThePool) {
    const BeamData beam = largestDrawingBeam(10, "BIG");
    const std::string expected = oneThread(beam);
    struct Case {
        unsigned threads;
        DxfInFlight pool;
    };
    for (const Case c : {Case{2, {4096, 1}}, Case{3, {4096, 2}}, Case{8, {4096, 3}}, Case{5, {64 * 1024, 4}}}) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.pool.chunks) + " chunks of " +
                     std::to_string(c.pool.chunkBytes));
        ASSERT_GT(expected.size(), 50 * c.pool.chunks * c.pool.chunkBytes);
        PieceSink out;
        EXPECT_EQ(writeDxfInParallel(out, beam, c.threads, c.pool), 0u);
        EXPECT_TRUE(out.text == expected) << "sizes " << out.text.size() << " and " << expected.size();
        EXPECT_LE(out.largest, c.pool.chunkBytes);
    }
    // One span far longer than a chunk's worth of text: its part goes on from chunk
    // to chunk.
    BeamData longSpan = largestDrawingBeam(2000, "LONG");
    longSpan.spanCount = 1;
    longSpan.conditionCount = 2;
    PieceSink out;
    writeDxfInParallel(out, longSpan, 4, {8192, 2});
    EXPECT_TRUE(out.text == oneThread(longSpan));
    EXPECT_GT(out.text.size(), 100 * 8192u);
    EXPECT_LE(out.largest, 8192u);
}

// Moments so large against the moment scale that their ordinates overflow: the
// curves' segments are left out, and every way of writing counts the same ones.
TEST(ParallelDxf, CountsTheSegmentsLeftOutForCoordinatesThatAreNotFinite) {
    BeamData beam = largestDrawingBeam(2, "BIG");
    beam.options.momentScale = 1e-36f;
    struct Counter {
        std::size_t n = 0;
        void operator()(SegmentKind, float&, float&, float&, float&) { ++n; }
    } counter;
    const std::size_t leftOut = evaluateDiagrams(beam, counter);
    ASSERT_GT(leftOut, 0u);
    ASSERT_GT(counter.n, 0u) << "the axes and the shear diagram are still drawn";
    for (unsigned threads : {1u, 3u}) {
        StringSink out;
        EXPECT_EQ(writeDxfInParallel(out, beam, threads), leftOut) << threads << " threads";
        EXPECT_EQ(out.text, oneThread(beam));
    }
    EXPECT_EQ(writeDxfInParallel(*std::make_unique<StringSink>(), largestDrawingBeam(2, "BIG"), 2), 0u);
}

#if defined(__linux__)
// Holds the calling thread, and the threads it starts, to the first n of the
// processors it may use, while it lives.
class FewProcessors {
public:
    explicit FewProcessors(int n) {
        CPU_ZERO(&before_);
        ::sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int c = 0, kept = 0; c < CPU_SETSIZE && kept < n; ++c)
            if (CPU_ISSET(c, &before_)) {
                CPU_SET(c, &few);
                ++kept;
            }
        held_ = ::sched_setaffinity(0, sizeof few, &few) == 0;
    }
    ~FewProcessors() { ::sched_setaffinity(0, sizeof before_, &before_); }
    bool held() const { return held_; }

private:
    cpu_set_t before_;
    bool held_ = false;
};
#endif

// Eight threads on one or two processors cannot keep up: the calling thread finds
// batches none of whose text is ready, makes them too, and keeps its own text or the
// thread's, whichever is first, in whole chunks or cut (small pools). The same bytes,
// and the same segments left out, whoever wins each time.
TEST(ParallelDxf, ThreadsWithoutAProcessorOfTheirOwnChangeNoByte) {
#if !defined(__linux__)
    GTEST_SKIP() << "the threads are held to a few processors only on Linux";
#else
    const BeamData beam = largestDrawingBeam(10, "BIG");
    const std::string expected = oneThread(beam);
    BeamData overflowing = largestDrawingBeam(2, "BIG");
    overflowing.options.momentScale = 1e-36f;
    const std::string expectedOverflowing = oneThread(overflowing);
    struct Counter {
        std::size_t n = 0;
        void operator()(SegmentKind, float&, float&, float&, float&) { ++n; }
    } counter;
    const std::size_t leftOut = evaluateDiagrams(overflowing, counter);
    ASSERT_GT(leftOut, 0u);
    for (int processors : {1, 2}) {
        FewProcessors few(processors);
        ASSERT_TRUE(few.held());
        for (const DxfInFlight pool : {DxfInFlight{}, DxfInFlight{4096, 3}, DxfInFlight{20000, 9}})
            for (int run = 0; run < 3; ++run) {
                SCOPED_TRACE(std::to_string(processors) + " processors, chunks of " + std::to_string(pool.chunkBytes) +
                             ", run " + std::to_string(run));
                StringSink out;
                EXPECT_EQ(writeDxfInParallel(out, beam, 8, pool), 0u);
                EXPECT_TRUE(out.text == expected) << "sizes " << out.text.size() << " and " << expected.size();
                StringSink outOverflowing;
                EXPECT_EQ(writeDxfInParallel(outOverflowing, overflowing, 8, pool), leftOut);
                EXPECT_TRUE(outOverflowing.text == expectedOverflowing);
            }
    }
#endif
}

// Takes a number of bytes, then fails as a full disk does.
class FillingSink final : public ByteSink {
public:
    explicit FillingSink(std::size_t room) : room_(room) {}
    void write(std::string_view bytes) override {
        if (bytes.size() > room_) throw FileError(FileErrorKind::diskFull, "PIENO.DXF", "disco pieno");
        room_ -= bytes.size();
        written += bytes.size();
    }
    std::size_t written = 0;

private:
    std::size_t room_;
};

TEST(ParallelDxf, AFullDiskIsRaisedOnceEveryThreadHasEnded) {
    const BeamData beam = largestDrawingBeam(10, "BIG");
    // With the default pool, and with one so small that every thread waits for a
    // chunk when the disk fills.
    for (const DxfInFlight pool : {DxfInFlight{}, DxfInFlight{4096, 1}, DxfInFlight{4096, 3}})
        for (std::size_t room : {0u, 1000u, 3000000u}) {
            SCOPED_TRACE(std::to_string(pool.chunks) + " chunks, room for " + std::to_string(room));
            FillingSink out(room);
            try {
                writeDxfInParallel(out, beam, 4, pool);
                ADD_FAILURE() << "no failure";
            } catch (const FileError& error) {
                EXPECT_EQ(error.kind, FileErrorKind::diskFull);
            }
            EXPECT_LE(out.written, room);
        }
}
}  // namespace
