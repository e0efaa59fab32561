#pragma once
// Sample beams for the data file tests, and a field-by-field comparison of the
// parts of two records that a data file stores.

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/number_text.h"
#include "beam/beam_data.h"
#include "beam/data_file_fields.h"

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

// A number as a user would type it: formatSingle without the blank of a positive value.
inline std::string typed(float v) {
    const std::string text = formatSingle(v);
    return text[0] == ' ' ? text.substr(1) : text;
}

// The largest drawing: 19 spans of the given length, 57 load conditions with
// non-zero loads and end moments, hatching and the shear diagram on. The
// benchmarks draw it too.
inline BeamData largestDrawingBeam(float spanLength, const std::string& dxfFileName) {
    BeamData beam;
    beam.spanCount = maxSpans;
    beam.spanCountText = typed(beam.spanCount);
    beam.conditionCount = maxConditions;
    beam.conditionCountText = typed(beam.conditionCount);
    for (int s = 1; s <= maxSpans; ++s) {
        beam.spanLength[s] = spanLength;
        beam.spanLengthText[s] = typed(spanLength);
        for (int c = 1; c <= maxConditions; ++c) {
            const float q = 5.25f + static_cast<float>(c % 9) * 1.5f;
            const float ms = -static_cast<float>((s + c) % 7) * 12.5f - 3.75f;
            const float md = -static_cast<float>((2 * s + c) % 5) * 17.25f - 1.5f;
            beam.loads(s, c) = {q, typed(q), ms, typed(ms), md, typed(md)};
        }
    }
    DrawingOptions& o = beam.options;
    o.drawShear = "S";
    o.hatched = "S";
    o.momentScale = 10;
    o.momentScaleText = "10";
    o.lengthScale = 50;
    o.lengthScaleText = "50";
    o.shearScale = 20;
    o.shearScaleText = "20";
    o.axisDistance = 400;
    o.axisDistanceText = "400";
    o.dxfFileName = dxfFileName;
    return beam;
}

// Spans of the given lengths, q[c][s] in condition c + 1 on span s + 1; every MS and
// MD holds 999, a text its field holds, so a moment that is not rewritten shows.
inline BeamData beamOf(const std::vector<float>& lengths, const std::vector<std::vector<float>>& q) {
    BeamData beam;
    beam.spanCount = static_cast<float>(lengths.size());
    beam.spanCountText = std::to_string(lengths.size());
    beam.conditionCount = static_cast<float>(q.size());
    beam.conditionCountText = std::to_string(q.size());
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const int span = static_cast<int>(s) + 1;
        beam.spanLength[span] = lengths[s];
        beam.spanLengthText[span] = typed(lengths[s]);
        for (std::size_t c = 0; c < q.size(); ++c)
            beam.loads(span, static_cast<int>(c) + 1) = {q[c][s], typed(q[c][s]), 999, "999", 999, "999"};
    }
    // The options of the example file, without the shear diagram and with a value in
    // the reserved field, which the tools must keep.
    beam.options = exampleBeam().options;
    beam.options.drawShear = "N";
    beam.options.reservedValue = 4.5f;
    return beam;
}

// The stored fields of a record in file order, by the data file's own field table:
// each field's name (with its span and condition) and its value as exact text.
inline std::vector<std::pair<std::string, std::string>> storedFields(const BeamData& beam) {
    std::vector<std::pair<std::string, std::string>> fields;
    forEachGroup(beam, [&](auto&& visitGroup) {
        visitGroup([&](const FieldName& place, const auto& value) {
            std::string name = place.name;
            if (place.span > 0) name += " of span " + std::to_string(place.span);
            if (place.condition > 0) name += " in condition " + std::to_string(place.condition);
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, float>) {
                char exact[32];
                std::snprintf(exact, sizeof exact, "%a", static_cast<double>(value));
                fields.emplace_back(name, exact);
            } else {
                fields.emplace_back(name, value);
            }
        });
    });
    return fields;
}

// The stored fields in which two records differ, by name; empty when they agree.
// Only the spans and conditions the counts of a reach are compared.
inline std::vector<std::string> storedDifferences(const BeamData& a, const BeamData& b) {
    std::vector<std::string> differences;
    if (a.spanCount != b.spanCount) differences.push_back("spanCount");
    if (a.conditionCount != b.conditionCount) differences.push_back("conditionCount");
    if (!isWholeCount(a.spanCount, 0, maxSpans) || !isWholeCount(a.conditionCount, 0, maxConditions))
        return differences;
    BeamData sameCounts = b;
    sameCounts.spanCount = a.spanCount;
    sameCounts.conditionCount = a.conditionCount;
    const auto mine = storedFields(a);
    const auto theirs = storedFields(sameCounts);
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (mine[i].second != theirs[i].second) differences.push_back(mine[i].first);
    return differences;
}

// Every MS and MD within the counts set to moment: variedBeam's need more than the
// six cells of their fields, which the tools refuse; risolvi writes over them.
inline BeamData withEndMoments(BeamData beam, float moment) {
    for (int s = 1; s <= static_cast<int>(beam.spanCount); ++s)
        for (int c = 1; c <= static_cast<int>(beam.conditionCount); ++c) {
            beam.loads(s, c).ms = moment;
            beam.loads(s, c).md = moment;
        }
    return beam;
}

// The record with every twin text the typed form of its number ("4.5", "-20", "0"),
// as a user would have typed it: numbers and texts agree, so the screens and the
// tools take the same beam from its file.
inline BeamData withAgreeingTexts(BeamData beam) {
    const auto typed = [](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
        return std::string(text);
    };
    const auto agree = [&](float v, std::string& text) { text = typed(v); };
    agree(beam.spanCount, beam.spanCountText);
    agree(beam.conditionCount, beam.conditionCountText);
    for (int s = 1; s <= maxSpans; ++s) {
        agree(beam.spanLength[s], beam.spanLengthText[s]);
        for (int c = 1; c <= maxConditions; ++c) {
            SpanLoad& load = beam.loads(s, c);
            agree(load.q, load.qText);
            agree(load.ms, load.msText);
            agree(load.md, load.mdText);
        }
    }
    DrawingOptions& o = beam.options;
    agree(o.momentScale, o.momentScaleText);
    agree(o.lengthScale, o.lengthScaleText);
    agree(o.shearScale, o.shearScaleText);
    agree(o.axisDistance, o.axisDistanceText);
    return beam;
}
