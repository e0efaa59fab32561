// libFuzzer target: any bytes as a data file. Reading either fills the record or
// ends with a FatalError; a record that was read has counts the tables hold, the
// tools take it or refuse it in words (never past a table), and the file written
// from it reads back as the same record and is written again byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/program_end.h"
#include "beam/data_file_format.h"
#include "beam/screen_fields.h"
#include "tests/support/beam_samples.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const BeamData earlier = variedBeam(7, 3);
    BeamData beam = earlier;
    try {
        readDataBytes(std::string_view(reinterpret_cast<const char*>(data), size), "FUZZ.cad", beam);
    } catch (const FatalError&) {
        return 0;
    }
    if (beam.spanCount >= maxSpans + 1) __builtin_trap();
    if (beam.spanCount >= 1 && beam.conditionCount >= maxConditions + 1) __builtin_trap();
    BeamData taken = beam;
    try {
        (void)takeAsTheScreens(taken);
    } catch (const FatalError&) {
        __builtin_trap();  // a text reached past a table
    }
    const std::string written = dataFileBytes(beam);
    BeamData again = earlier;
    try {
        readDataBytes(written, "FUZZ.cad", again);
    } catch (const FatalError&) {
        __builtin_trap();  // what was written does not read back
    }
    if (dataFileBytes(again) != written) __builtin_trap();
    return 0;
}
