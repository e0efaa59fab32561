#pragma once
// The bare drawing of writeDxf, the same bytes, made on several threads: the
// drawing's parts (diagramParts) are turned into text side by side, each by a
// writer of its own, and written out in order by the calling thread. Only a few
// parts wait at a time, so memory does not grow with the drawing.

#include "beam/beam_data.h"
#include "files/byte_sink.h"

// threads 0: as many as the machine has, up to 8. A failure of out (a full disk)
// stops the work and is raised here once every thread has ended. Returns how many
// segments were left out because a coordinate would not be finite.
std::size_t writeDxfInParallel(ByteSink& out, const BeamData& beam, unsigned threads = 0);
