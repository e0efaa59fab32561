// libFuzzer target: any bytes as a beam file. The reader, toml++ inside it with its
// assertions kept, either refuses the text or gives a beam inside the file's bounds
// whose written text reads back as the same text. Undefined behaviour or a failed
// assertion inside the parser ends the run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "beam/beam_data.h"
#include "beam/beam_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Outcome<BeamFile> read = readBeamFile(std::string_view(reinterpret_cast<const char*>(data), size), "FUZZ.toml");
    if (!read) {
        if (read.refusal().rfind("FUZZ.toml", 0) != 0) __builtin_trap();  // a refusal names the file
        return 0;
    }
    const BeamFile& beam = *read;
    if (beam.length.empty() || beam.length.size() > static_cast<std::size_t>(maxSpans)) __builtin_trap();
    for (double l : beam.length)
        if (!(l > 0 && l <= longestSpan)) __builtin_trap();
    std::size_t loads = 0;
    for (const BeamFileAction& a : beam.actions) loads += a.points.size() + a.partials.size();
    if (loads > static_cast<std::size_t>(maxLoadsOnTheBeam)) __builtin_trap();
    const std::string written = beamFileText(beam, "");
    const Outcome<BeamFile> again = readBeamFile(written, "FUZZ.toml");
    if (!again) __builtin_trap();  // what was written does not read back
    if (beamFileText(*again, "") != written) __builtin_trap();
    return 0;
}
