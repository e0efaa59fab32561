// Draws a data file without the screens, for the README's pictures: reads FILE.cad
// and writes its drawing, hatched as the program draws by default, to DRAWING.DXF,
// through the same reader and DXF writer as the program.
//
//     build/draw_sample esempi/ESEMPIO.cad ESEMPIO.DXF

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "base/report_words.h"
#include "beam/data_file_format.h"
#include "drawing/dxf_writer.h"
#include "files/file_slot.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("uso: draw_sample FILE.cad DISEGNO.DXF\n", stderr);
        return 2;
    }
    try {
        BeamData beam;
        FileSlot in;
        in.openForReading(argv[1]);
        readDataGroups([&in] { return in.readByte(); }, argv[1], beam,
                       [](const std::function<void()>& readGroup) { readGroup(); });
        in.close();
        // The data file does not hold the hatching; the program starts with it on.
        beam.options.hatched = "S";
        FileSlot out;
        out.createForWriting(argv[2]);
        writeDxf(out, beam);
        out.close();
    } catch (const std::exception& error) {
        std::fputs(report::line(error.what()).c_str(), stderr);
        return 1;
    }
    return 0;
}
