// The gate of a record: the counts and lengths the tools refuse, in their one
// wording; the option a drawing lacks, in the order of the options screen; the
// answers a fresh run starts from.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "beam/beam_gate.h"

namespace {
// Two spans of 4 m (and 4 m lengths in every slot beyond), one load condition,
// scales that draw: a record past every gate.
BeamData usableBeam() {
    BeamData beam;
    beam.spanCount = 2;
    beam.conditionCount = 1;
    for (int s = 1; s <= maxSpans; ++s) beam.spanLength[s] = 4;
    beam.options.drawShear = "S";
    beam.options.momentScale = 20;
    beam.options.shearScale = 20;
    beam.options.lengthScale = 50;
    beam.options.dxfFileName = "TRAVE";
    return beam;
}

TEST(RecordRefusal, CountsAndLengthsInOneWording) {
    const std::string spans = "il numero delle campate deve essere un intero da 1 a 19";
    const std::string conditions = "il numero delle condizioni di carico deve essere un intero da 1 a 57";
    struct Case {
        float spanCount;
        float conditionCount;
        float secondLength;
        std::string asTyped;   // the refusal with Lengths::asTyped
        std::string positive;  // with Lengths::positive
    };
    const Case cases[] = {
        {2, 1, 4, "", ""},
        {19, 57, 4, "", ""},
        {1, 1, 0, "", ""},  // span 2 is not a span of a one-span beam
        {0, 1, 4, spans, spans},
        {20, 1, 4, spans, spans},
        {2.5f, 1, 4, spans, spans},
        {-1, 1, 4, spans, spans},
        {NAN, 1, 4, spans, spans},
        {2, 0, 4, conditions, conditions},
        {2, 58, 4, conditions, conditions},
        {2, 1.5f, 4, conditions, conditions},
        {0, 0, 4, spans, spans},  // the span count is told first
        {2, 1, 0, "", "campata 2: la lunghezza deve essere positiva"},
        {2, 1, -4, "", "campata 2: la lunghezza deve essere positiva"},
        {2, 1, INFINITY, "", "campata 2: la lunghezza deve essere positiva"},
        {2, 1, NAN, "", "campata 2: la lunghezza deve essere positiva"},
    };
    for (const Case& c : cases) {
        BeamData beam = usableBeam();
        beam.spanCount = c.spanCount;
        beam.conditionCount = c.conditionCount;
        beam.spanLength[2] = c.secondLength;
        SCOPED_TRACE(std::to_string(c.spanCount) + " spans, " + std::to_string(c.conditionCount) + " conditions, " +
                     std::to_string(c.secondLength) + " m");
        EXPECT_EQ(recordRefusal(beam), c.asTyped);
        EXPECT_EQ(recordRefusal(beam, Lengths::asTyped), c.asTyped);
        EXPECT_EQ(recordRefusal(beam, Lengths::positive), c.positive);
        EXPECT_EQ(hasUsableCounts(beam), c.asTyped.empty());
    }
}

TEST(DrawingLack, TheFirstOptionMissingInTheOrderOfTheScreen) {
    using L = DrawingLack;
    struct Case {
        const char* name;
        void (*change)(DrawingOptions&);
        DrawingLack typed;  // the name held to what its field takes (the options screen)
        DrawingLack plain;  // held to a plain name in the working directory
        DrawingLack given;  // the drawing's file given apart
    };
    const Case cases[] = {
        {"nothing missing", [](DrawingOptions&) {}, L::none, L::none, L::none},
        {"moment scale", [](DrawingOptions& o) { o.momentScale = 0; }, L::momentScale, L::momentScale,
         L::momentScale},
        {"shear scale", [](DrawingOptions& o) { o.shearScale = 0; }, L::shearScale, L::shearScale, L::shearScale},
        {"shear scale without the shear diagram",
         [](DrawingOptions& o) {
             o.shearScale = 0;
             o.drawShear = "N";
         },
         L::none, L::none, L::none},
        {"length scale", [](DrawingOptions& o) { o.lengthScale = 0; }, L::lengthScale, L::lengthScale,
         L::lengthScale},
        // the shear scale's field comes before the length scale's
        {"length and shear scale",
         [](DrawingOptions& o) {
             o.lengthScale = 0;
             o.shearScale = 0;
         },
         L::shearScale, L::shearScale, L::shearScale},
        {"every scale",
         [](DrawingOptions& o) {
             o.lengthScale = 0;
             o.shearScale = 0;
             o.momentScale = 0;
         },
         L::momentScale, L::momentScale, L::momentScale},
        {"empty DXF name", [](DrawingOptions& o) { o.dxfFileName.clear(); }, L::dxfNameEmpty, L::dxfNameEmpty,
         L::none},
        {"DXF name up a directory", [](DrawingOptions& o) { o.dxfFileName = "../FUORI"; }, L::dxfNameUnusable,
         L::dxfNameUnusable, L::none},
        {"DXF name too long", [](DrawingOptions& o) { o.dxfFileName = std::string(37, 'A'); }, L::dxfNameUnusable,
         L::dxfNameUnusable, L::none},
        {"DXF name of 36 with a directory",
         [](DrawingOptions& o) { o.dxfFileName = "DISEGNI\\" + std::string(28, 'B'); }, L::none,
         L::dxfNameUnusable, L::none},
        {"DXF name on a drive", [](DrawingOptions& o) { o.dxfFileName = "A:TRAVE"; }, L::none, L::dxfNameUnusable,
         L::none},
        {"DXF name of 36 letters and digits", [](DrawingOptions& o) { o.dxfFileName = std::string(35, 'C') + "9"; },
         L::none, L::none, L::none},
        {"a scale before the name",
         [](DrawingOptions& o) {
             o.lengthScale = 0;
             o.dxfFileName.clear();
         },
         L::lengthScale, L::lengthScale, L::lengthScale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingOptions options = usableBeam().options;
        c.change(options);
        EXPECT_EQ(drawingLack(options), c.typed);
        EXPECT_EQ(drawingLack(options, DxfName::typed), c.typed);
        EXPECT_EQ(drawingLack(options, DxfName::plain), c.plain);
        EXPECT_EQ(drawingLack(options, DxfName::given), c.given);
    }
}

TEST(FreshDefaults, AnswerTheShearDiagramAndHatchingAndKeepTheRest) {
    BeamData beam;
    beam.useDataFile = "S";
    beam.options.dxfFileName = "TRAVE";
    setFreshDefaults(beam);
    EXPECT_EQ(beam.options.drawShear, "S");
    EXPECT_EQ(beam.options.hatched, "S");
    EXPECT_EQ(beam.useDataFile, "S");
    EXPECT_EQ(beam.options.dxfFileName, "TRAVE");
    EXPECT_EQ(beam.options.momentScale, 0);
}
}  // namespace
