#include "drawing/parallel_dxf.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "drawing/diagram.h"
#include "drawing/dxf_writer.h"
#include "platform/page_memory.h"

namespace {
// Raised inside a writer thread when the work was stopped while it waited for a chunk.
struct Stopped {};
// Raised inside a writer thread whose batch the calling thread has made itself.
struct Dropped {};
// Raised inside the calling thread when it loses the race for a batch (see below).
struct Overtaken {};

// The chunks the text waits in, from when a writer thread takes one until the
// calling thread has handed it to the sink. Batches are taken in order; the chunks
// of one batch are sealed in order, and the calling thread writes the batches in
// order, each chunk as soon as it is sealed.
//
// No deadlock, however few chunks: the last free chunk is kept for the batch being
// written (the head), whose chunks are the next to be freed. Every other batch
// waits for a second free chunk.
//
// A thread the system leaves waiting (a busy machine takes a processor from it for
// milliseconds) would hold up the whole file behind its batch. So when none of the
// head batch's text is ready, the calling thread does not wait: it makes the batch
// too, and whichever of the two is first keeps it. The thread's text wins once a
// chunk of it is sealed; the calling thread's wins when it is done first, or needs
// to hand a chunk of it to the sink first (takeOver), and what the thread makes of
// it is dropped.
class ChunkPool {
public:
    // One chunk more than the pool's is the calling thread's own (ownChunk).
    ChunkPool(std::size_t batches, const DxfInFlight& inFlight)
        : chunkBytes_(inFlight.chunkBytes),
          storage_(inFlight.chunkBytes * (inFlight.chunks + 1)),
          chunks_(inFlight.chunks),
          batchDone_(batches, false),
          batchSealed_(batches, 0),
          takenOver_(std::make_unique<std::atomic<bool>[]>(batches)),
          ready_(std::make_unique<std::atomic<bool>[]>(batches)),
          batches_(batches) {
        // Last in, first out: the chunk used last is taken next, so only as many
        // chunks are ever touched as are in use at once, and they stay in the cache.
        free_.reserve(inFlight.chunks);
        for (std::size_t i = inFlight.chunks; i-- > 0;) free_.push_back(i);
    }

    std::size_t chunkBytes() const { return chunkBytes_; }
    char* bytesOf(std::size_t chunk) { return storage_.data() + chunk * chunkBytes_; }
    char* ownChunk() { return bytesOf(chunks_.size()); }

    // A writer thread: the next batch to make, with a free chunk for its text, both
    // waited for; false when there is none or the work was stopped. A batch is taken
    // only with a chunk in hand: a batch that waits is left to the calling thread.
    bool takeBatch(std::size_t& batch, std::size_t& chunk, std::condition_variable& wake) {
        std::unique_lock lock(mutex_);
        const auto mayTake = [&] {
            return stopped_ || nextBatch_ >= batches_ || free_.size() > 1 || (!free_.empty() && nextBatch_ == head_);
        };
        if (!mayTake()) {
            waiting_.push_back({noBatch, &wake});
            wake.wait(lock, mayTake);
            std::erase_if(waiting_, [&](const Waiting& w) { return w.wake == &wake; });
        }
        if (stopped_ || nextBatch_ >= batches_) return false;
        batch = nextBatch_++;
        chunk = free_.back();
        free_.pop_back();
        if (nextBatch_ >= batches_) wakeEveryWaiting();
        wakeOneWaiting();
        return true;
    }

    // The calling thread: takes the head batch when no thread has taken it yet, to
    // make it and write it straight away itself; headMadeHere follows.
    bool takeHead() {
        std::lock_guard lock(mutex_);
        if (stopped_ || nextBatch_ != head_) return false;
        ++nextBatch_;
        if (nextBatch_ >= batches_) wakeEveryWaiting();
        return true;
    }
    // The head batch the calling thread took is written: the next one is the head.
    void headMadeHere() {
        std::lock_guard lock(mutex_);
        ++head_;
        written_ = 0;
        wakeOneWaiting();
    }

    // A free chunk for the text of batch; raises Stopped once the work is stopped.
    // Each waiting thread waits on its own wake, so a freed chunk wakes the one
    // thread that may take it, not all of them.
    std::size_t chunkFor(std::size_t batch, std::condition_variable& wake) {
        std::unique_lock lock(mutex_);
        const auto mayTake = [&] {
            return stopped_ || isTakenOver(batch) || free_.size() > 1 || (!free_.empty() && batch == head_);
        };
        if (!mayTake()) {
            waiting_.push_back({batch, &wake});
            wake.wait(lock, mayTake);
            std::erase_if(waiting_, [&](const Waiting& w) { return w.wake == &wake; });
        }
        if (stopped_) throw Stopped{};
        if (isTakenOver(batch)) throw Dropped{};
        const std::size_t chunk = free_.back();
        free_.pop_back();
        wakeOneWaiting();
        return chunk;
    }

    // The chunk holds the next used bytes of batch's text; the chunk of a batch taken
    // over is free again at once.
    void seal(std::size_t batch, std::size_t chunk, std::size_t used) {
        std::lock_guard lock(mutex_);
        if (isTakenOver(batch)) {
            free_.push_back(chunk);
            wakeOneWaiting();
            return;
        }
        chunks_[chunk] = {batch, batchSealed_[batch]++, used, true};
        ready_[batch].store(true, std::memory_order_relaxed);
        if (batch == head_) pieceReady_.notify_one();
    }

    // Every chunk of the batch is sealed. False when the calling thread made the batch
    // itself: what this thread made of it does not count.
    bool finishBatch(std::size_t batch) {
        std::lock_guard lock(mutex_);
        if (isTakenOver(batch)) return false;
        batchDone_[batch] = true;
        ready_[batch].store(true, std::memory_order_relaxed);
        if (batch == head_) pieceReady_.notify_one();
        return true;
    }

    // Read by a writer thread between the parts of its batch, to give it up early.
    bool isTakenOver(std::size_t batch) const { return takenOver_[batch].load(std::memory_order_relaxed); }

    // Whether a thread's text of the batch is ready to be written (a chunk of it is
    // sealed, or all of it): read by the calling thread as it races for the batch.
    bool isReady(std::size_t batch) const { return ready_[batch].load(std::memory_order_relaxed); }

    // What the calling thread is to do next for the head batch.
    enum class Next {
        write,     // the next sealed chunk of the head batch, in chunk and bytes
        batchEnd,  // the head batch is done and written: the next one is the head
        race,      // none of the head batch's text is ready: the calling thread makes it too
    };
    // The next sealed chunk of the head batch, waited for once some of its text was
    // written or is ready.
    Next nextPiece(std::size_t& chunk, std::string_view& bytes) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stopped_) throw Stopped{};
            for (std::size_t c = 0; c < chunks_.size(); ++c) {
                const ChunkState& state = chunks_[c];
                if (state.sealed && state.batch == head_ && state.sequence == written_) {
                    chunk = c;
                    bytes = std::string_view(bytesOf(c), state.used);
                    return Next::write;
                }
            }
            if (batchDone_[head_] && batchSealed_[head_] == written_) {
                ++head_;
                written_ = 0;
                wakeOneWaiting();
                return Next::batchEnd;
            }
            if (batchSealed_[head_] == 0) return Next::race;
            pieceReady_.wait(lock);
        }
    }

    // The calling thread, racing for the head batch: it is the calling thread's when
    // none of the thread's text of it is ready yet. The thread then drops it; it may
    // be waiting for a chunk, and wakes.
    bool takeOver() {
        std::lock_guard lock(mutex_);
        if (batchSealed_[head_] > 0 || batchDone_[head_]) return false;
        takenOver_[head_].store(true, std::memory_order_relaxed);
        wakeEveryWaiting();
        return true;
    }

    void written(std::size_t chunk) {
        std::lock_guard lock(mutex_);
        chunks_[chunk].sealed = false;
        ++written_;
        free_.push_back(chunk);
        wakeOneWaiting();
    }

    // Ends the work: every waiting thread wakes and gives up; the first failure
    // given is the one raised at the end.
    void stop(std::exception_ptr failure = nullptr) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = failure;
        stopped_ = true;
        wakeEveryWaiting();
        pieceReady_.notify_all();
    }
    std::exception_ptr failure() {
        std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    struct Waiting {
        std::size_t batch;  // noBatch for a thread waiting to take a new one
        std::condition_variable* wake;
    };
    static constexpr std::size_t noBatch = static_cast<std::size_t>(-1);
    void wakeEveryWaiting() {
        for (const Waiting& w : waiting_) w.wake->notify_one();
    }
    // Wakes the thread of the head batch when it waits and a chunk is free, otherwise
    // the one of the earliest batch when a chunk is left over for it. Called with
    // the lock held.
    void wakeOneWaiting() {
        if (free_.empty() || waiting_.empty()) return;
        const auto first = std::min_element(waiting_.begin(), waiting_.end(),
                                            [](const Waiting& a, const Waiting& b) { return a.batch < b.batch; });
        if (first->batch == head_ || free_.size() > 1) first->wake->notify_one();
    }

    struct ChunkState {
        std::size_t batch = 0;
        std::size_t sequence = 0;  // its place among the chunks of its batch
        std::size_t used = 0;
        bool sealed = false;
    };
    const std::size_t chunkBytes_;
    PageMemory storage_;
    std::mutex mutex_;
    std::condition_variable pieceReady_;
    std::vector<ChunkState> chunks_;
    std::vector<std::size_t> free_;
    std::vector<bool> batchDone_;
    std::vector<std::size_t> batchSealed_;  // how many chunks of each batch are sealed
    std::unique_ptr<std::atomic<bool>[]> takenOver_;  // the batches the calling thread made instead
    std::unique_ptr<std::atomic<bool>[]> ready_;      // a thread's text of the batch is ready
    const std::size_t batches_;
    std::size_t nextBatch_ = 0;
    std::size_t head_ = 0;
    std::size_t written_ = 0;  // chunks of the head batch handed to the sink
    std::vector<Waiting> waiting_;  // the threads waiting for a chunk
    bool stopped_ = false;
    std::exception_ptr failure_;
};
}  // namespace

namespace {
// A writer thread's sink: the text of its batch goes into chunks of the pool, one
// after another; a write larger than the room left goes on in the next chunk.
class ChunkSink final : public ByteSink {
public:
    explicit ChunkSink(ChunkPool& pool) : pool_(pool) {}
    // The next batch for this thread, with its first chunk; false when there is none.
    bool takeBatch(std::size_t& batch) {
        if (!pool_.takeBatch(batch_, chunk_, wake_)) return false;
        batch = batch_;
        bytes_ = pool_.bytesOf(chunk_);
        used_ = 0;
        return true;
    }
    // One LINE entity, formatted in place when the chunk has room for the longest.
    void writeLine(DxfWriter& writer, float& x1, float& y1, float& x2, float& y2) {
        if (bytes_ != nullptr && pool_.chunkBytes() - used_ >= DxfWriter::longestLine)
            used_ = static_cast<std::size_t>(writer.putLine(bytes_ + used_, x1, y1, x2, y2) - bytes_);
        else
            writer.writeLine(x1, y1, x2, y2);
    }
    void write(std::string_view text) override {
        while (!text.empty()) {
            if (bytes_ == nullptr || used_ == pool_.chunkBytes()) takeChunk();
            const std::size_t take = std::min(text.size(), pool_.chunkBytes() - used_);
            std::copy_n(text.data(), take, bytes_ + used_);
            used_ += take;
            text.remove_prefix(take);
        }
    }
    // False when the calling thread made the batch itself.
    bool finishBatch() {
        if (bytes_ != nullptr && used_ > 0) pool_.seal(batch_, chunk_, used_);
        bytes_ = nullptr;
        return pool_.finishBatch(batch_);
    }
    // The batch was given up (Dropped): its chunk in hand was sealed, and so freed.
    void dropBatch() { bytes_ = nullptr; }
    bool batchTakenOver() const { return pool_.isTakenOver(batch_); }

private:
    void takeChunk() {
        if (bytes_ != nullptr) pool_.seal(batch_, chunk_, used_);
        bytes_ = nullptr;
        chunk_ = pool_.chunkFor(batch_, wake_);
        bytes_ = pool_.bytesOf(chunk_);
        used_ = 0;
    }

    ChunkPool& pool_;
    std::condition_variable wake_;
    std::size_t batch_ = 0;
    std::size_t chunk_ = 0;
    char* bytes_ = nullptr;
    std::size_t used_ = 0;
};

// The calling thread's sink for the batches it makes itself: their text goes into
// its own chunk and on to out a chunk at a time, as the threads' text does, not an
// entity at a time. While it races a thread for the head batch, the text waits: the
// race is lost (Overtaken) as soon as the thread's text is ready, and must be won
// before any of it goes to out.
class OwnChunkSink final : public ByteSink {
public:
    OwnChunkSink(ByteSink& out, ChunkPool& pool) : out_(out), pool_(pool), bytes_(pool.ownChunk()), size_(pool.chunkBytes()) {}
    void writeLine(DxfWriter& writer, float& x1, float& y1, float& x2, float& y2) {
        if (racing_ && pool_.isReady(race_)) throw Overtaken{};
        if (size_ - used_ < DxfWriter::longestLine && size_ >= DxfWriter::longestLine) flush();
        if (size_ - used_ >= DxfWriter::longestLine)
            used_ = static_cast<std::size_t>(writer.putLine(bytes_ + used_, x1, y1, x2, y2) - bytes_);
        else
            writer.writeLine(x1, y1, x2, y2);
    }
    void write(std::string_view text) override {
        while (!text.empty()) {
            if (used_ == size_) flush();
            const std::size_t take = std::min(text.size(), size_ - used_);
            std::copy_n(text.data(), take, bytes_ + used_);
            used_ += take;
            text.remove_prefix(take);
        }
    }
    // What waits goes to out: at the end of every batch, before the next one's text.
    // In a race, the batch is taken over first.
    void flush() {
        if (racing_) {
            if (!pool_.takeOver()) throw Overtaken{};
            racing_ = false;
        }
        const std::size_t waiting = used_;
        used_ = 0;
        if (waiting > 0) out_.write(std::string_view(bytes_, waiting));
    }
    void race(std::size_t batch) {
        racing_ = true;
        race_ = batch;
    }
    // The race is lost: the text made for it is thrown away.
    void dropRace() {
        racing_ = false;
        used_ = 0;
    }

private:
    ByteSink& out_;
    ChunkPool& pool_;
    char* bytes_;
    std::size_t size_;
    std::size_t used_ = 0;
    bool racing_ = false;
    std::size_t race_ = 0;
};

// What one writer thread works with, made by the thread itself, so the writers'
// tables are set up side by side.
struct PartWriter {
    explicit PartWriter(ChunkPool& pool) : sink(pool), writer(sink) {}
    ChunkSink sink;
    DxfWriter writer;
};

// The parts cut into batches of about the given number of entities, in order:
// small parts go together, so the threads meet a few times per chunk of text, not
// once for every span and condition. The first batches are smaller, so the writing
// starts soon. Returns where each batch starts in parts.
std::vector<std::size_t> batchStarts(const BeamData& beam, const DiagramLayout& layout,
                                     const std::vector<DiagramPart>& parts, double entitiesPerBatch) {
    const auto samples = [&](float length, float step) {
        return step > 0 ? std::clamp(static_cast<double>(length) / step, 0.0, 1e15) : 0.0;
    };
    std::vector<std::size_t> starts;
    double target = entitiesPerBatch / 16;
    double inBatch = target;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const DiagramPart& part = parts[p];
        const float length = part.span > 0 ? beam.spanLength[part.span] : 0;
        const double hatching = layout.hatched ? samples(length, layout.hatchSpacing) : 0;
        double entities = 1;
        if (part.kind == DiagramPart::Kind::momentSpan) entities = samples(length, layout.samplingStep) + hatching + 2;
        if (part.kind == DiagramPart::Kind::shearSpan) entities = hatching + 3;
        if (inBatch >= target) {
            if (!starts.empty()) target = std::min(2 * target, entitiesPerBatch);
            starts.push_back(p);
            inBatch = 0;
        }
        inBatch += entities;
    }
    return starts;
}
}  // namespace

std::size_t writeDxfInParallel(ByteSink& out, const BeamData& beam, unsigned threads, const DxfInFlight& inFlight) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    out.write(dxfHeader);
    DiagramLayout layout;
    const std::vector<DiagramPart> parts = diagramLayout(beam, layout) ? diagramParts(beam, layout) : std::vector<DiagramPart>{};
    // A LINE entity is some 50 bytes: a batch is cut to fill nine tenths of a chunk,
    // so its text rarely needs a second one.
    constexpr double bytesPerEntity = 56;
    const std::vector<std::size_t> starts =
        batchStarts(beam, layout, parts, std::max(1.0, static_cast<double>(inFlight.chunkBytes) / bytesPerEntity));
    const auto batchEnd = [&](std::size_t batch) { return batch + 1 < starts.size() ? starts[batch + 1] : parts.size(); };
    // No more threads than batches the calling thread leaves them: a small drawing
    // is made by the calling thread alone, without starting any.
    if (threads == 1 || starts.size() <= 1) {
        DxfWriter writer(out);
        auto sink = [&](SegmentKind, float& x1, float& y1, float& x2, float& y2) { writer.writeLine(x1, y1, x2, y2); };
        std::size_t dropped = 0;
        for (const DiagramPart& part : parts) dropped += evaluateDiagramPart(beam, layout, part, sink);
        writer.writeTrailer();
        return dropped;
    }
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, starts.size() - 1));

    DxfInFlight pool = inFlight;
    pool.chunkBytes = std::max<std::size_t>(pool.chunkBytes, 1);
    if (pool.chunks == 0) pool.chunks = 4 * static_cast<std::size_t>(threads);
    ChunkPool chunks(starts.size(), pool);

    std::atomic<std::size_t> dropped = 0;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    const auto work = [&] {
        try {
            PartWriter w(chunks);
            auto sink = [&w](SegmentKind, float& x1, float& y1, float& x2, float& y2) {
                w.sink.writeLine(w.writer, x1, y1, x2, y2);
            };
            for (std::size_t k; w.sink.takeBatch(k);) {
                std::size_t batchDropped = 0;
                try {
                    for (std::size_t p = starts[k]; p < batchEnd(k) && !w.sink.batchTakenOver(); ++p)
                        batchDropped += evaluateDiagramPart(beam, layout, parts[p], sink);
                } catch (const Dropped&) {
                    w.sink.dropBatch();
                }
                if (w.sink.finishBatch()) dropped += batchDropped;
            }
        } catch (const Stopped&) {
        } catch (...) {
            // Memory running out in a thread: raised by the calling thread.
            chunks.stop(std::current_exception());
        }
    };
    const auto joinAll = [&] {
        for (std::thread& worker : workers) worker.join();
    };
    try {
        // The calling thread starts every thread before it works. A thread started by
        // one that is already working waits for a processor until that one's turn
        // ends, on a busy machine milliseconds, and so does every thread it would
        // start. A thread the system cannot start (no memory left for its stack)
        // leaves the work to those that did; without the first, the failure goes up.
        for (unsigned t = 0; t < threads; ++t) {
            try {
                workers.emplace_back(work);
            } catch (...) {
                if (t == 0) throw;
                break;
            }
        }
        // The calling thread makes a batch itself, straight into out, when it comes
        // to one no thread has taken, or one taken over: while the threads start, or
        // when the machine is so busy that they lag behind, the writing does not wait
        // for them.
        OwnChunkSink own(out, chunks);
        DxfWriter writer(own);
        auto sink = [&](SegmentKind, float& x1, float& y1, float& x2, float& y2) {
            own.writeLine(writer, x1, y1, x2, y2);
        };
        const auto makeHere = [&](std::size_t k) {
            std::size_t batchDropped = 0;
            for (std::size_t p = starts[k]; p < batchEnd(k); ++p)
                batchDropped += evaluateDiagramPart(beam, layout, parts[p], sink);
            own.flush();
            dropped += batchDropped;
            chunks.headMadeHere();
        };
        for (std::size_t k = 0; k < starts.size(); ++k) {
            if (chunks.takeHead()) {
                makeHere(k);
                continue;
            }
            std::size_t chunk = 0;
            std::string_view bytes;
            for (ChunkPool::Next next; (next = chunks.nextPiece(chunk, bytes)) != ChunkPool::Next::batchEnd;) {
                if (next == ChunkPool::Next::write) {
                    out.write(bytes);
                    chunks.written(chunk);
                    continue;
                }
                try {
                    own.race(k);
                    makeHere(k);
                    break;
                } catch (const Overtaken&) {
                    own.dropRace();
                }
            }
        }
    } catch (const Stopped&) {
        // A writer thread failed: its failure is raised below.
    } catch (...) {
        chunks.stop();
        joinAll();
        throw;
    }
    joinAll();
    if (const std::exception_ptr failure = chunks.failure()) std::rethrow_exception(failure);
    out.write(dxfTrailer);
    return dropped;
}
