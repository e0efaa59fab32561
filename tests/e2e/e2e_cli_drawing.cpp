// `veldra disegna` and `veldra tabella` run as processes on real data files in a
// temporary directory: the bare drawing against the one the interactive drawing
// stage writes, a drawing written whole or not at all, the refusals, and the
// labelled drawing, its SVG picture and the CSV table read back by programs
// outside this one (tests/reference/check_labelled_dxf.py with ezdxf, an XML
// parser, rsvg-convert, Python's csv) and checked against values computed there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "beam/data_file_format.h"
#include "control/file_stages.h"
#include "screens/flow_state.h"
#include "tests/support/beam_samples.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/outside_programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

const fs::path sourceDir = VELDRA_SOURCE_DIR;

ProcessResult veldra(const TempDir& dir, const std::vector<std::string>& arguments) {
    return runProgram(VELDRA_BINARY, arguments, dir.path().string());
}

std::string typed(float v) {
    const std::string text = formatSingle(v);
    return text[0] == ' ' ? text.substr(1) : text;
}

// The drawing the interactive drawing stage writes for the record as a file holds
// it, with the hatching asked for, read back from the file it wrote.
std::string interactiveDrawing(const std::string& dataBytes, const std::string& hatching) {
    BeamData beam;
    readDataBytes(dataBytes, "DATI.cad", beam);
    beam.options.hatched = hatching;
    TempDir dir;
    beam.options.dxfFileName = dir.file("INTERATTIVO");
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
    FlowState flow;
    writeDrawing(screen, beam, flow);
    EXPECT_EQ(terminal.toneCount(), 0u) << "the interactive stage reported a failure";
    return readWholeFile(dir.file("INTERATTIVO.DXF"));
}

// Whether the record of the bytes is one `veldra disegna` draws.
bool draws(const std::string& dataBytes) {
    BeamData beam;
    try {
        readDataBytes(dataBytes, "DATI.cad", beam);
    } catch (...) {
        return false;
    }
    const auto whole = [](float n, int most) { return n >= 1 && n <= static_cast<float>(most) && n == static_cast<float>(static_cast<int>(n)); };
    const DrawingOptions& o = beam.options;
    return whole(beam.spanCount, maxSpans) && whole(beam.conditionCount, maxConditions) && o.momentScale != 0 &&
           o.lengthScale != 0 && !(o.drawShear == "S" && o.shearScale == 0);
}

float twoPlaces(std::mt19937& random, int from, int to) {
    const int hundredths = from * 100 + static_cast<int>(random() % static_cast<unsigned>((to - from) * 100 + 1));
    return static_cast<float>(hundredths) / 100;
}

// Spans 1..19 of 0.5..10 m, a few conditions, loads of either sign, hogging end
// moments, one of a few scales each, the shear diagram or not.
BeamData randomBeam(std::mt19937& random, int mostConditions) {
    auto pick = [&](std::initializer_list<float> values) {
        return *(values.begin() + static_cast<std::ptrdiff_t>(random() % values.size()));
    };
    BeamData beam;
    const int spans = 1 + static_cast<int>(random() % maxSpans);
    const int conditions = 1 + static_cast<int>(random() % static_cast<unsigned>(mostConditions));
    beam.spanCount = static_cast<float>(spans);
    beam.spanCountText = std::to_string(spans);
    beam.conditionCount = static_cast<float>(conditions);
    beam.conditionCountText = std::to_string(conditions);
    for (int s = 1; s <= spans; ++s) {
        beam.spanLength[s] = std::max(0.5f, twoPlaces(random, 0, 10));
        beam.spanLengthText[s] = typed(beam.spanLength[s]);
        for (int c = 1; c <= conditions; ++c) {
            const float q = twoPlaces(random, -20, 40), ms = twoPlaces(random, -80, 0), md = twoPlaces(random, -80, 0);
            beam.loads(s, c) = {q, typed(q), ms, typed(ms), md, typed(md)};
        }
    }
    DrawingOptions& o = beam.options;
    o.momentScale = pick({10, 20, 50, 100, 7.5f});
    o.momentScaleText = typed(o.momentScale);
    o.lengthScale = pick({20, 50, 100});
    o.lengthScaleText = typed(o.lengthScale);
    o.axisDistance = pick({3, 100, 150});
    o.axisDistanceText = typed(o.axisDistance);
    o.shearScale = pick({10, 20, 50});
    o.shearScaleText = typed(o.shearScale);
    o.drawShear = random() % 2 ? "S" : "N";
    o.dxfFileName = "CASO";
    return beam;
}

// ---- The bare drawing is the interactive one ---------------------------------

TEST(DrawTool, TheBareDrawingIsTheOneTheInteractiveStageWrites) {
    struct Record {
        std::string name;
        std::string bytes;
    };
    std::vector<Record> records;
    for (const char* sample : {"TRAVE.cad", "ESEMPIO.cad", "CARICHI.cad"})
        records.push_back({std::string("esempi/") + sample, readWholeFile((sourceDir / "esempi" / sample).string())});
    for (const auto& entry : fs::directory_iterator(sourceDir / "tests" / "fixtures"))
        if (entry.path().extension() == ".cad")
            records.push_back({"fixture " + entry.path().filename().string(), readWholeFile(entry.path().string())});
    std::mt19937 random(20260);
    for (int i = 0; i < 8; ++i) records.push_back({"random " + std::to_string(i), dataFileBytes(randomBeam(random, 4))});

    int drawn = 0;
    for (const Record& record : records) {
        const bool drawable = draws(record.bytes);
        drawn += drawable ? 1 : 0;
        for (const char* hatching : {"S", "N", "n"}) {
            SCOPED_TRACE(record.name + ", --tratteggio " + hatching);
            TempDir dir;
            writeWholeFile(dir.file("DATI.cad"), record.bytes);
            const ProcessResult run = veldra(dir, {"disegna", "DATI", "-o", "OUT.DXF", "--tratteggio", hatching});
            if (!drawable) {
                // Every refusal names the data file, a count beyond the tables too.
                EXPECT_EQ(run.status, 1) << run.err;
                EXPECT_EQ(run.err.rfind("veldra: DATI.cad: ", 0), 0u) << run.err;
                EXPECT_EQ(namesIn(dir), (std::set<std::string>{"DATI.cad"}));
                continue;
            }
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            const std::string tool = readWholeFile(dir.file("OUT.DXF"));
            const std::string stage = interactiveDrawing(record.bytes, hatching);
            ASSERT_FALSE(stage.empty());
            EXPECT_TRUE(tool == stage) << "sizes " << tool.size() << " and " << stage.size();
        }
    }
    EXPECT_GE(drawn, 3 + 2 + 8) << "the samples, hand_edited.cad, reserved.cad and the random records draw";
}

// Two spans of 100 km in a data file of 137 bytes make a drawing of 478 MB; the
// text waiting to be written stays a few megabytes whatever the size of the drawing.
TEST(DrawTool, AHugeDrawingIsWrittenInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime holds memory of its own, and their build draws 478 MB slowly";
#endif
    BeamData beam = exampleBeam();
    beam.spanLength[1] = beam.spanLength[2] = 1e5f;
    beam.spanLengthText[1] = beam.spanLengthText[2] = "100000";
    TempDir dir;
    writeWholeFile(dir.file("ENORME.cad"), dataFileBytes(beam));
    const ProcessResult run = veldra(dir, {"disegna", "ENORME", "-o", "/dev/null"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_LE(run.peakKilobytes, 64 * 1024);
}

TEST(DrawTool, WithoutOutputWritesTheDataFilesDrawingNameInTheWorkingDirectory) {
    struct Case {
        const char* sample;
        const char* drawing;
    };
    for (const Case& c : {Case{"ESEMPIO", "ESEMPIO.DXF"}, Case{"CARICHI", "COMBINATA.DXF"}}) {
        SCOPED_TRACE(c.sample);
        TempDir dir;
        const std::string bytes = readWholeFile((sourceDir / "esempi" / (std::string(c.sample) + ".cad")).string());
        writeWholeFile(dir.file(std::string(c.sample) + ".cad"), bytes);
        const ProcessResult run = veldra(dir, {"disegna", c.sample});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{std::string(c.sample) + ".cad", c.drawing}));
        EXPECT_TRUE(readWholeFile(dir.file(c.drawing)) == interactiveDrawing(bytes, "S"));
    }
}

// ---- Whole or not at all -----------------------------------------------------

TEST(DrawTool, AFailedWriteLeavesTheEarlierDrawingAsItWas) {
    std::mt19937 random(7);
    BeamData large = randomBeam(random, 3);
    large.spanCount = maxSpans;
    large.spanCountText = "19";
    for (int s = 1; s <= maxSpans; ++s) large.spanLength[s] = 8, large.spanLengthText[s] = "8";
    const std::string earlier = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"bare", {"disegna", "GRANDE", "-o", "OUT.DXF"}},
        {"labelled", {"disegna", "GRANDE", "-o", "OUT.DXF", "--etichette"}},
        {"picture", {"disegna", "GRANDE", "-o", "OUT.DXF", "--svg", "OUT.svg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeWholeFile(dir.file("GRANDE.cad"), dataFileBytes(large));
        writeWholeFile(dir.file("OUT.DXF"), earlier);
        writeWholeFile(dir.file("OUT.svg"), earlier);
        const std::set<std::string> before = namesIn(dir);
        ProcessResult run;
        {
            const FileSizeLimit limit(64 * 1024);
            run = veldra(dir, c.words);
        }
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string failed = c.words.size() > 5 && c.words[4] == "--svg" ? "OUT.svg" : "OUT.DXF";
        EXPECT_NE(run.err.find(failed), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("disco pieno"), std::string::npos) << run.err;
        EXPECT_EQ(readWholeFile(dir.file("OUT.DXF")), earlier);
        EXPECT_EQ(readWholeFile(dir.file("OUT.svg")), earlier);
        EXPECT_EQ(namesIn(dir), before) << "a temporary file was left behind";

        const ProcessResult unlimited = veldra(dir, c.words);
        ASSERT_EQ(unlimited.status, 0) << unlimited.err;
        EXPECT_GT(fs::file_size(dir.file(failed)), 64u * 1024) << "the drawing is larger than the limit";
    }
}

TEST(DrawTool, IntoADirectoryThatDoesNotExist) {
    TempDir dir;
    writeWholeFile(dir.file("TRAVE.cad"), readWholeFile((sourceDir / "esempi" / "TRAVE.cad").string()));
    for (const char* target : {"manca/OUT.DXF", "manca/sotto/OUT.DXF"}) {
        const ProcessResult run = veldra(dir, {"disegna", "TRAVE", "-o", target});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(target), std::string::npos) << run.err;
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"TRAVE.cad"}));
    }
}

// ---- Refusals ----------------------------------------------------------------

TEST(DrawTool, RefusesAndWritesNothing) {
    BeamData good;
    readDataBytes(readWholeFile((sourceDir / "esempi" / "TRAVE.cad").string()), "TRAVE.cad", good);
    BeamData noMomentScale = good;
    noMomentScale.options.momentScale = 0;
    noMomentScale.options.momentScaleText = "0";
    BeamData noLengthScale = good;
    noLengthScale.options.lengthScale = 0;
    noLengthScale.options.lengthScaleText = "0";
    BeamData noShearScale = good;
    noShearScale.options.shearScale = 0;
    noShearScale.options.shearScaleText = "0";
    BeamData noShearScaleNoShear = noShearScale;
    noShearScaleNoShear.options.drawShear = "N";
    // Names no field of the program could have produced: without -o they would send
    // the drawing where the data file says.
    const auto namedDrawing = [&](const std::string& name) {
        BeamData b = good;
        b.options.dxfFileName = name;
        return b;
    };
    const char* const notAName = "non è un nome che il programma accetta";
    struct Case {
        const char* name;
        BeamData beam;
        std::vector<std::string> words;
        int status;
        const char* message;  // a part of stderr; "" when it draws
    };
    const std::vector<std::string> all = {"-o", "OUT.DXF", "--etichette", "--svg", "OUT.svg"};
    auto with = [&](std::vector<std::string> words) {
        words.insert(words.end(), all.begin(), all.end());
        return words;
    };
    const Case cases[] = {
        {"zero moment scale", noMomentScale, with({"disegna", "TRAVE"}), 1, "la scala dei momenti è zero"},
        {"zero length scale", noLengthScale, with({"disegna", "TRAVE"}), 1, "la scala delle lunghezze è zero"},
        {"zero shear scale", noShearScale, with({"disegna", "TRAVE"}), 1, "la scala dei tagli è zero"},
        {"zero shear scale, bare", noShearScale, {"disegna", "TRAVE", "-o", "OUT.DXF"}, 1,
         "la scala dei tagli è zero"},
        {"DXF name up a directory", namedDrawing("../FUORI"), {"disegna", "TRAVE"}, 1, notAName},
        {"DXF name from the root", namedDrawing("/tmp/FUORI"), {"disegna", "TRAVE"}, 1, notAName},
        {"DXF name with a control byte", namedDrawing("A\x1b[2J"), {"disegna", "TRAVE"}, 1, notAName},
        {"DXF name too long", namedDrawing(std::string(37, 'A')), {"disegna", "TRAVE"}, 1, notAName},
        {"unknown option", good, with({"disegna", "TRAVE", "--colori"}), 2, "--colori"},
        {"no NOME", good, {"disegna", "-o", "OUT.DXF"}, 2, "NOME"},
        {"two names", good, with({"disegna", "TRAVE", "ALTRO"}), 2, "uno solo"},
        {"hatching X", good, with({"disegna", "TRAVE", "--tratteggio", "X"}), 2, "--tratteggio"},
        {"hatching without a value", good, {"disegna", "TRAVE", "--tratteggio"}, 2, "--tratteggio"},
        // --help as the value of -o is a forgotten value, not a request for the help
        {"-o --help", good, {"disegna", "TRAVE", "-o", "--help"}, 2, "-o=--help"},
        {"--csv -h", good, {"tabella", "TRAVE", "--csv", "-h"}, 2, "--csv=-h"},
        {"table without NOME", good, {"tabella"}, 2, "NOME"},
        {"table unknown option", good, {"tabella", "TRAVE", "--csv", "OUT.csv", "--tsv"}, 2, "--tsv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeWholeFile(dir.file("TRAVE.cad"), dataFileBytes(c.beam));
        const ProcessResult run = veldra(dir, c.words);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.status == 1) {
            EXPECT_NE(run.err.find("TRAVE.cad"), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"TRAVE.cad"}));
    }
    // A name of 36 characters with a directory is one the field takes, but a data
    // file received from someone else does not choose the directory: only a plain
    // name draws without -o. And -o draws whatever the data file's name.
    {
        TempDir dir;
        fs::create_directories(dir.path() / "DISEGNI");
        writeWholeFile(dir.file("TRAVE.cad"), dataFileBytes(namedDrawing("DISEGNI\\" + std::string(28, 'B'))));
        const ProcessResult inADirectory = veldra(dir, {"disegna", "TRAVE"});
        EXPECT_EQ(inADirectory.status, 1);
        EXPECT_NE(inADirectory.err.find(notAName), std::string::npos) << inADirectory.err;
        EXPECT_TRUE(fs::is_empty(dir.path() / "DISEGNI"));
        writeWholeFile(dir.file("TRAVE.cad"), dataFileBytes(namedDrawing(std::string(36, 'B'))));
        EXPECT_EQ(veldra(dir, {"disegna", "TRAVE"}).status, 0);
        EXPECT_TRUE(fs::exists(dir.path() / (std::string(36, 'B') + ".DXF")));
        writeWholeFile(dir.file("TRAVE.cad"), dataFileBytes(namedDrawing("../FUORI")));
        EXPECT_EQ(veldra(dir, {"disegna", "TRAVE", "-o", "QUI.DXF"}).status, 0);
        EXPECT_TRUE(fs::exists(dir.path() / "QUI.DXF"));
        EXPECT_FALSE(fs::exists(dir.path().parent_path() / "FUORI.DXF"));
        // A value that starts with "-" is given with "=".
        EXPECT_EQ(veldra(dir, {"disegna", "TRAVE", "-o=--help"}).status, 0);
        EXPECT_TRUE(fs::exists(dir.path() / "--help"));
    }
    // Without the shear diagram a zero shear scale is never divided by.
    TempDir dir;
    writeWholeFile(dir.file("TRAVE.cad"), dataFileBytes(noShearScaleNoShear));
    const ProcessResult run = veldra(dir, with({"disegna", "TRAVE"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"TRAVE.cad", "OUT.DXF", "OUT.svg"}));
}

// ---- Read back by programs outside this one ----------------------------------

// Runs the checking script; its report when it finds something wrong.
void expectChecked(const TempDir& dir, const std::vector<std::string>& arguments) {
    std::string command = std::string(python) + " " + (sourceDir / "tests" / "reference" / "check_labelled_dxf.py").string();
    for (const std::string& a : arguments) command += " '" + a + "'";
    const std::string report = dir.file("report.txt");
    const int status = std::system((command + " > '" + report + "' 2>&1").c_str());
    EXPECT_EQ(status, 0) << readWholeFile(report);
    EXPECT_EQ(readWholeFile(report), "ok\n");
}

struct Sample {
    std::string name;
    std::string bytes;
};

std::vector<Sample> readBackSamples() {
    std::vector<Sample> samples;
    for (const char* sample : {"TRAVE.cad", "ESEMPIO.cad", "CARICHI.cad"})
        samples.push_back({std::string("esempi/") + sample, readWholeFile((sourceDir / "esempi" / sample).string())});
    std::mt19937 random(4242);
    for (int i = 0; i < 6; ++i) samples.push_back({"random " + std::to_string(i), dataFileBytes(randomBeam(random, 5))});
    return samples;
}

TEST(DrawTool, TheLabelledDrawingReadsBackWithTheComputedValues) {
    if (!pythonHas("ezdxf, numpy")) GTEST_SKIP() << "python3 with ezdxf and numpy is not installed";
    for (const Sample& sample : readBackSamples()) {
        for (const char* hatching : {"S", "N"}) {
            SCOPED_TRACE(sample.name + ", --tratteggio " + hatching);
            TempDir dir;
            writeWholeFile(dir.file("DATI.cad"), sample.bytes);
            const ProcessResult bare = veldra(dir, {"disegna", "DATI", "-o", "BARE.DXF", "--tratteggio", hatching});
            ASSERT_EQ(bare.status, 0) << bare.err;
            const ProcessResult labelled = veldra(dir, {"disegna", "DATI", "-o", "LAB.DXF", "--tratteggio", hatching,
                                                        "--etichette", "--estremi", "appoggio,appoggio"});
            ASSERT_EQ(labelled.status, 0) << labelled.err;
            expectChecked(dir, {"dxf", dir.file("DATI.cad"), dir.file("BARE.DXF"), dir.file("LAB.DXF"),
                                "appoggio,appoggio", "0", "DATI.cad"});
        }
    }
}

// Beams solved by combina with every way of holding the ends, drawn without
// --estremi: the supports read from the moments, and the envelope shifted by a1
// against a search over the file's conditions.
TEST(DrawTool, TheSheetShowsHowTheEndsAreHeldAndTheShiftedEnvelope) {
    if (!pythonHas("ezdxf, numpy")) GTEST_SKIP() << "python3 with ezdxf and numpy is not installed";
    const std::string loads =
        " 3 ,3, 2 ,2, 4.5 ,4.5, 6 ,6, 2.5 ,2.5, 20 ,20, 0 ,0, 0 ,0, 20 ,20, 0 ,0, 0 ,0, 20 ,20, 0 ,0, 0 ,0,"
        " 10 ,10, 0 ,0, 0 ,0, 10 ,10, 0 ,0, 0 ,0, 10 ,10, 0 ,0, 0 ,0, 20 ,20, 50 ,50, 0 ,TRAVE,S, 400 ,400, 20 ,20,EOF";
    const struct {
        const char* ends;
        const char* shift;  // as typed
        const char* metres;
    } cases[] = {
        {"appoggio,appoggio", "0,45", "0.45"}, {"incastro,appoggio", "0.3", "0.3"},
        {"appoggio,sbalzo", "0,6", "0.6"},     {"sbalzo,incastro", "1", "1"},
        {"incastro,incastro", "0,45", "0.45"}, {"sbalzo,sbalzo", "0,25", "0.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ends) + ", a1 " + c.shift);
        TempDir dir;
        writeWholeFile(dir.file("CARICHI.cad"), loads);
        const ProcessResult combined = veldra(dir, {"combina", "CARICHI", "-o", "TRAVE", "--estremi", c.ends});
        ASSERT_EQ(combined.status, 0) << combined.err;
        ASSERT_EQ(veldra(dir, {"disegna", "TRAVE", "-o", "BARE.DXF"}).status, 0);
        const ProcessResult labelled =
            veldra(dir, {"disegna", "TRAVE", "-o", "LAB.DXF", "--etichette", "--traslazione", c.shift});
        ASSERT_EQ(labelled.status, 0) << labelled.err;
        expectChecked(dir, {"dxf", dir.file("TRAVE.cad"), dir.file("BARE.DXF"), dir.file("LAB.DXF"), c.ends,
                            c.metres, "TRAVE.cad"});
    }
}

// LibreCAD reads the sheet and prints it on an A4 page: the whole beam, nothing cut.
TEST(DrawTool, LibreCadPrintsTheWholeSheet) {
    if (!hasProgram("librecad") || !hasProgram("pdftoppm")) GTEST_SKIP() << "librecad or pdftoppm is missing";
    TempDir dir;
    writeWholeFile(dir.file("DATI.cad"), readWholeFile((sourceDir / "esempi" / "ESEMPIO.cad").string()));
    const ProcessResult run = veldra(dir, {"disegna", "DATI", "-o", "LAB.DXF", "--etichette", "--traslazione", "0,5"});
    ASSERT_EQ(run.status, 0) << run.err;
    expectChecked(dir, {"pdf", dir.file("LAB.DXF"), dir.path().string()});
}

// The legend's lines under the drawing, as written, read back by ezdxf from the
// file's code page and escapes; the same texts in the picture; the title block
// names the file, the scales and what the envelope is of.
TEST(DrawTool, TheLegendGoesUnderTheDrawingAsWritten) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    TempDir dir;
    writeWholeFile(dir.file("DATI.cad"), readWholeFile((sourceDir / "esempi" / "CARICHI.cad").string()));
    const std::vector<std::string> legend = {"Condizione 1: tutte le campate, 1,3 G + 1,5 Q", "",
                                             "Condizione 2: campata 1 caricata \xce\xb3Q = 1,5 \xe2\x80\x93 perch\xc3\xa9"};
    writeWholeFile(dir.file("legenda.txt"), legend[0] + "\r\n" + legend[1] + "\r\n" + legend[2] + "\r\n\r\n");
    const ProcessResult run =
        veldra(dir, {"disegna", "DATI", "-o", "LAB.DXF", "--etichette", "--legenda", "legenda.txt", "--svg", "LAB.svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string script =
        // ezdxf hands the \\U+XXXX escape of a character outside the code page through as
        // written; CAD programs show the character: decoded here as they do.
        "import ezdxf,re,sys\n"
        "d=ezdxf.readfile(sys.argv[1])\n"
        "u=lambda s: re.sub(r'\\\\U\\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), s)\n"
        "m=d.modelspace().query('TEXT')\n"
        // The legend: the texts on TESTI under the support numbers, from the top down.
        "low=min(e.dxf.align_point.y for e in m if e.dxf.layer=='QUOTE')\n"
        "t=[e for e in m if e.dxf.layer=='TESTI' and e.dxf.halign==0 and e.dxf.insert.y<low]\n"
        "t=[u(e.dxf.text) for e in sorted(t, key=lambda e: -e.dxf.insert.y)]\n"
        "b=[u(e.dxf.text) for e in m if e.dxf.layer=='CARTIGLIO']\n"
        "sys.stdout.buffer.write(('\\n'.join(t)+'\\n--\\n'+'\\n'.join(b)).encode('utf-8'))\n";
    writeWholeFile(dir.file("read.py"), script);
    const std::string out = dir.file("out.txt");
    ASSERT_EQ(std::system((std::string(python) + " " + dir.file("read.py") + " " + dir.file("LAB.DXF") + " > " + out).c_str()), 0);
    const std::string read = readWholeFile(out);
    const std::size_t split = read.find("\n--\n");
    ASSERT_NE(split, std::string::npos) << read;
    EXPECT_EQ(read.substr(0, split), legend[0] + "\n" + legend[2]);
    const std::string block = read.substr(split + 4);
    // What the envelope is: the file's conditions, not the combinations'.
    for (const std::string& text : {std::string("DATI.cad"), std::string("Inviluppo delle condizioni di carico del file"),
                                    std::string("Scala delle lunghezze 1:50   Momenti: 1 cm = 20 kNm   Tagli: 1 cm = 20 kN")})
        EXPECT_NE(block.find("\n" + text + "\n"), std::string::npos) << text << " in\n" << block;
    EXPECT_NE(readWholeFile(dir.file("LAB.svg")).find(">" + legend[2] + "<"), std::string::npos);
    // Without the file: nothing written, the file named.
    const ProcessResult missing = veldra(dir, {"disegna", "DATI", "-o", "ALTRO.DXF", "--etichette", "--legenda", "NO.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("NO.txt"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(dir.path() / "ALTRO.DXF"));
}

// The options of the sheet are refused without the sheet, and a1 must be a length.
TEST(DrawTool, RefusesTheSheetsOptionsWithoutTheSheetAndAShiftThatIsNoLength) {
    TempDir dir;
    writeWholeFile(dir.file("DATI.cad"), readWholeFile((sourceDir / "esempi" / "TRAVE.cad").string()));
    const std::vector<std::vector<std::string>> refused = {
        {"disegna", "DATI", "-o", "X.DXF", "--traslazione", "0,5"},
        {"disegna", "DATI", "-o", "X.DXF", "--legenda", "L.txt"},
        {"disegna", "DATI", "-o", "X.DXF", "--estremi", "incastro,appoggio"},
        {"disegna", "DATI", "-o", "X.DXF", "--etichette", "--traslazione", "0"},
        {"disegna", "DATI", "-o", "X.DXF", "--etichette", "--traslazione", "-1"},
        {"disegna", "DATI", "-o", "X.DXF", "--etichette", "--traslazione", "mezzo"},
        {"disegna", "DATI", "-o", "X.DXF", "--etichette", "--estremi", "incastro"},
    };
    for (const auto& words : refused) {
        const ProcessResult run = veldra(dir, words);
        EXPECT_EQ(run.status, 2) << words.back() << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir.path() / "X.DXF")) << words.back();
    }
}

// The picture, drawn at its resolution, renders as one drawn with every LINE of the
// labelled DXF (the reference script draws that one).
TEST(DrawTool, ThePictureHoldsTheDrawingsTextsAndRenders) {
    if (!pythonHas("ezdxf") || !hasProgram("rsvg-convert")) GTEST_SKIP() << "ezdxf or rsvg-convert is missing";
    for (const Sample& sample : readBackSamples()) {
        SCOPED_TRACE(sample.name);
        TempDir dir;
        writeWholeFile(dir.file("DATI.cad"), sample.bytes);
        const ProcessResult run = veldra(dir, {"disegna", "DATI", "-o", "LAB.DXF", "--etichette", "--svg", "PIC.svg"});
        ASSERT_EQ(run.status, 0) << run.err;
        expectChecked(dir, {"svg", dir.file("LAB.DXF"), dir.file("PIC.svg"), dir.file("PIC.png")});
    }
}

TEST(TableTool, TheCsvAndTheTableHoldTheComputedValues) {
    if (!pythonHas("csv")) GTEST_SKIP() << "python3 is not installed";
    for (const Sample& sample : readBackSamples()) {
        SCOPED_TRACE(sample.name);
        TempDir dir;
        writeWholeFile(dir.file("DATI.cad"), sample.bytes);
        const ProcessResult run = veldra(dir, {"tabella", "DATI", "--csv", "TAB.csv"});
        ASSERT_EQ(run.status, 0) << run.err;
        writeWholeFile(dir.file("stdout.txt"), run.out);
        expectChecked(dir, {"csv", dir.file("DATI.cad"), dir.file("TAB.csv"), dir.file("stdout.txt")});
    }
}

}  // namespace
