#pragma once
// The bare drawing of writeDxf, the same bytes, made on several threads: the
// drawing's parts (diagramParts) are turned into text side by side, each batch of
// parts by one writer, into chunks of a fixed pool, and the calling thread hands
// the chunks to the sink in order. A part larger than a chunk goes on in the next
// one, so the bytes waiting are bounded by the pool, whatever the drawing.

#include <cstddef>

#include "beam/beam_data.h"
#include "files/byte_sink.h"

// The pool the text waits in: chunks of chunkBytes each, at most chunks of them
// (0: four for every thread). Memory is taken only for chunks in use at once.
struct DxfInFlight {
    std::size_t chunkBytes = 256 * 1024;
    std::size_t chunks = 0;
};

// threads 0: as many as the machine has, up to 8. A failure of out (a full disk)
// stops the work and is raised here once every thread has ended. Returns how many
// segments were left out because a coordinate would not be finite.
std::size_t writeDxfInParallel(ByteSink& out, const BeamData& beam, unsigned threads = 0,
                               const DxfInFlight& inFlight = {});
