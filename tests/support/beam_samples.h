#pragma once
// Sample beams for the data file tests, and a field-by-field comparison of the
// parts of two records that a data file stores.

#include <string>
#include <vector>

#include "beam/beam_data.h"

// 2 spans of 5 m and 4.5 m, one load condition, TRAVE: the file it gives is
// exampleBytes.
inline BeamData exampleBeam() {
    BeamData beam;
    beam.spanCount = 2;
    beam.spanCountText = "2";
    beam.conditionCount = 1;
    beam.conditionCountText = "1";
    beam.spanLength[1] = 5;
    beam.spanLengthText[1] = "5";
    beam.spanLength[2] = 4.5f;
    beam.spanLengthText[2] = "4.5";
    beam.loads(1, 1) = {10, "10", 0, "0", -20, "-20"};
    beam.loads(2, 1) = {10, "10", -20, "-20", 0, "0"};
    DrawingOptions& o = beam.options;
    o.drawShear = "S";
    o.momentScale = 100;
    o.momentScaleText = "100";
    o.lengthScale = 50;
    o.lengthScaleText = "50";
    o.axisDistance = 3;
    o.axisDistanceText = "3";
    o.shearScale = 50;
    o.shearScaleText = "50";
    o.hatched = "S";
    o.dxfFileName = "TRAVE";
    return beam;
}

inline const std::string exampleBytes =
    " 2 ,2, 1 ,1, 5 ,5, 4.5 ,4.5, 10 ,10, 0 ,0,-20 ,-20, 10 ,10,-20 ,-20, 0 ,0, 100 ,100, 50 ,50, 0 ,TRAVE,S, 3 "
    ",3, 50 ,50,EOF";

// Every stored field different from its neighbours (span s in condition c has
// q = 100 s + c and so on), every value exact in 7 digits so it reads back the
// same, texts as a user would type them, some with blanks.
inline BeamData variedBeam(int spans, int conditions) {
    BeamData beam;
    beam.spanCount = static_cast<float>(spans);
    beam.spanCountText = std::to_string(spans);
    beam.conditionCount = static_cast<float>(conditions);
    beam.conditionCountText = std::to_string(conditions);
    for (int s = 1; s <= spans; ++s) {
        beam.spanLength[s] = 0.25f * static_cast<float>(s) + 1;
        beam.spanLengthText[s] = "len " + std::to_string(s);
        for (int c = 1; c <= conditions; ++c) {
            SpanLoad& load = beam.loads(s, c);
            const std::string tag = std::to_string(s) + "/" + std::to_string(c);
            load.q = static_cast<float>(s * 100 + c);
            load.qText = "q" + tag;
            load.ms = -static_cast<float>(s * 1000 + c) / 8;
            load.msText = "ms " + tag;
            load.md = 1.5e7f * static_cast<float>(c);  // scientific form, exact in 7 digits
            load.mdText = tag + " md";
        }
    }
    DrawingOptions& o = beam.options;
    o.drawShear = "N";
    o.momentScale = 0.5f;
    o.momentScaleText = ".5";
    o.lengthScale = 25;
    o.lengthScaleText = "25";
    o.reservedValue = -7.25f;
    o.dxfFileName = "C:\\DISEGNI\\TRAVE 2";
    o.axisDistance = 0.001f;
    o.axisDistanceText = ".001";
    o.shearScale = 1e-12f;
    o.shearScaleText = "1E-12";
    o.hatched = "N";
    return beam;
}

// The stored fields in which two records differ, by name; empty when they agree.
// Only the spans and conditions the counts of a reach are compared.
inline std::vector<std::string> storedDifferences(const BeamData& a, const BeamData& b) {
    std::vector<std::string> differences;
    const auto check = [&](bool same, const std::string& name) {
        if (!same) differences.push_back(name);
    };
    check(a.spanCount == b.spanCount, "spanCount");
    check(a.spanCountText == b.spanCountText, "spanCountText");
    check(a.conditionCount == b.conditionCount, "conditionCount");
    check(a.conditionCountText == b.conditionCountText, "conditionCountText");
    for (int s = 1; s <= a.spanCount && s <= maxSpans; ++s) {
        const std::string span = " of span " + std::to_string(s);
        check(a.spanLength[s] == b.spanLength[s], "spanLength" + span);
        check(a.spanLengthText[s] == b.spanLengthText[s], "spanLengthText" + span);
        for (int c = 1; c <= a.conditionCount && c <= maxConditions; ++c) {
            const SpanLoad& x = a.loads(s, c);
            const SpanLoad& y = b.loads(s, c);
            const std::string where = span + " in condition " + std::to_string(c);
            check(x.q == y.q, "q" + where);
            check(x.qText == y.qText, "qText" + where);
            check(x.ms == y.ms, "ms" + where);
            check(x.msText == y.msText, "msText" + where);
            check(x.md == y.md, "md" + where);
            check(x.mdText == y.mdText, "mdText" + where);
        }
    }
    const DrawingOptions& x = a.options;
    const DrawingOptions& y = b.options;
    check(x.drawShear == y.drawShear, "drawShear");
    check(x.momentScale == y.momentScale, "momentScale");
    check(x.momentScaleText == y.momentScaleText, "momentScaleText");
    check(x.shearScale == y.shearScale, "shearScale");
    check(x.shearScaleText == y.shearScaleText, "shearScaleText");
    check(x.lengthScale == y.lengthScale, "lengthScale");
    check(x.lengthScaleText == y.lengthScaleText, "lengthScaleText");
    check(x.axisDistance == y.axisDistance, "axisDistance");
    check(x.axisDistanceText == y.axisDistanceText, "axisDistanceText");
    check(x.dxfFileName == y.dxfFileName, "dxfFileName");
    check(x.reservedValue == y.reservedValue, "reservedValue");
    return differences;
}
