#include "drawing/parallel_dxf.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "drawing/diagram.h"
#include "drawing/dxf_writer.h"

namespace {
// The batches of parts being made: slot k % window holds batch k, from when a
// thread takes it until the calling thread has written it.
class PartWindow {
public:
    PartWindow(std::size_t parts, std::size_t window) : parts_(parts), window_(window), texts_(window), ready_(window) {}

    // The next part to make, or false when there is none (or the work was stopped).
    bool take(std::size_t& part) {
        std::unique_lock lock(mutex_);
        roomLeft_.wait(lock, [&] { return stopped_ || next_ >= parts_ || next_ < written_ + window_; });
        if (stopped_ || next_ >= parts_) return false;
        part = next_++;
        return true;
    }
    std::string& textOf(std::size_t part) { return texts_[part % window_]; }
    void made(std::size_t part) {
        std::lock_guard lock(mutex_);
        ready_[part % window_] = true;
        partReady_.notify_all();
    }
    // Waits for the part, the next one to write, and hands its text over.
    std::string& awaitNext() {
        std::unique_lock lock(mutex_);
        partReady_.wait(lock, [&] { return static_cast<bool>(ready_[written_ % window_]); });
        return texts_[written_ % window_];
    }
    void written() {
        std::lock_guard lock(mutex_);
        texts_[written_ % window_].clear();
        ready_[written_ % window_] = false;
        ++written_;
        roomLeft_.notify_all();
    }
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        roomLeft_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable roomLeft_;
    std::condition_variable partReady_;
    const std::size_t parts_;
    const std::size_t window_;
    std::vector<std::string> texts_;
    std::vector<char> ready_;
    std::size_t next_ = 0;
    std::size_t written_ = 0;
    bool stopped_ = false;
};
}  // namespace

std::size_t writeDxfInParallel(ByteSink& out, const BeamData& beam, unsigned threads) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    DxfWriter head(out);
    head.writeHeader();
    DiagramLayout layout;
    const std::vector<DiagramPart> parts = diagramLayout(beam, layout) ? diagramParts(beam, layout) : std::vector<DiagramPart>{};
    if (threads == 1) {
        auto sink = [&](SegmentKind, float& x1, float& y1, float& x2, float& y2) { head.writeLine(x1, y1, x2, y2); };
        std::size_t dropped = 0;
        for (const DiagramPart& part : parts) dropped += evaluateDiagramPart(beam, layout, part, sink);
        head.writeTrailer();
        return dropped;
    }

    // Parts go out in batches, so the threads meet a few hundred times per drawing,
    // not once for every span and condition.
    constexpr std::size_t partsPerBatch = 32;
    const std::size_t batches = (parts.size() + partsPerBatch - 1) / partsPerBatch;
    PartWindow window(batches, 2 * threads);
    std::atomic<std::size_t> dropped = 0;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    const auto work = [&] {
        StringSink text;
        DxfWriter writer(text);
        auto sink = [&](SegmentKind, float& x1, float& y1, float& x2, float& y2) { writer.writeLine(x1, y1, x2, y2); };
        for (std::size_t k; window.take(k);) {
            text.text.swap(window.textOf(k));
            std::size_t batchDropped = 0;
            for (std::size_t p = k * partsPerBatch; p < std::min(parts.size(), (k + 1) * partsPerBatch); ++p)
                batchDropped += evaluateDiagramPart(beam, layout, parts[p], sink);
            dropped += batchDropped;
            text.text.swap(window.textOf(k));
            window.made(k);
        }
    };
    // A thread the system cannot start (no memory left for its stack) leaves the
    // work to the threads that did start; with none, the failure goes up.
    for (unsigned t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            if (workers.empty()) throw;
            break;
        }
    }
    const auto joinAll = [&] {
        for (std::thread& worker : workers) worker.join();
    };
    try {
        for (std::size_t k = 0; k < batches; ++k) {
            out.write(window.awaitNext());
            window.written();
        }
    } catch (...) {
        window.stop();
        joinAll();
        throw;
    }
    joinAll();
    head.writeTrailer();
    return dropped;
}
