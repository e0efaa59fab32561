// The engine on its own: a beam record becomes a data file and a drawing on real
// files, and the data file becomes the record again, in a program that links no
// screen code at all (this test links the drawing layer and the layers below it).

#include <gtest/gtest.h>

#include <string>

#include "beam/data_file_format.h"
#include "drawing/dxf_writer.h"
#include "files/file_slot.h"
#include "files/replacing_file.h"
#include "tests/support/beam_samples.h"
#include "tests/support/temp_dir.h"

namespace {
TEST(EngineWithoutScreen, WritesTheDataFileAndTheDrawingOfARecordAndReadsTheFileBack) {
    TempDir dir;
    const BeamData beam = exampleBeam();

    {
        ReplacingFile data;
        data.open(dir.file("TRAVE.cad"), "TRAVE.cad");
        data.slot().write(dataFileBytes(beam));
        data.finish();
        data.replaceTarget();
    }
    EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), exampleBytes);

    {
        ReplacingFile drawing;
        drawing.open(dir.file("TRAVE.DXF"), "TRAVE.DXF");
        writeDxf(drawing.slot(), beam);
        drawing.finish();
        drawing.replaceTarget();
    }
    const std::string dxf = readWholeFile(dir.file("TRAVE.DXF"));
    StringSink inMemory;
    writeDxf(inMemory, beam);
    EXPECT_EQ(dxf, inMemory.text) << "the file holds what the writer wrote, whatever the sink";
    ASSERT_GT(dxf.size(), dxfHeader.size() + dxfTrailer.size());
    EXPECT_EQ(dxf.substr(0, dxfHeader.size()), dxfHeader);
    EXPECT_EQ(dxf.substr(dxf.size() - dxfTrailer.size()), dxfTrailer);

    BeamData readBack;
    readDataBytes(readWholeFile(dir.file("TRAVE.cad")), "TRAVE.cad", readBack);
    EXPECT_EQ(storedDifferences(beam, readBack), std::vector<std::string>{});
}
}  // namespace
