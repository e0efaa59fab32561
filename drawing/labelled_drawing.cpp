#include "drawing/labelled_drawing.h"

#include <array>
#include <cmath>

#include "drawing/envelope.h"

namespace {
constexpr std::array<DrawingLayer, drawingLayerCount> layers = {{
    {"ASSI", 8, "#606060"},
    {"MOMENTO", 5, "#1f4fbf"},
    {"TAGLIO", 3, "#1f8f3f"},
    {"TRATTEGGIO", 9, "#a8a8a8"},
    {"INVILUPPO", 1, "#d02020"},
    {"TESTI", 7, "#000000"},
}};
}  // namespace

const DrawingLayer& drawingLayer(LayerName layer) { return layers[static_cast<std::size_t>(layer)]; }

LayerName layerOf(SegmentKind kind) {
    switch (kind) {
        case SegmentKind::axis: return LayerName::axes;
        case SegmentKind::momentCurve:
        case SegmentKind::momentClosing: return LayerName::moment;
        case SegmentKind::momentHatching:
        case SegmentKind::shearHatching: return LayerName::hatching;
        case SegmentKind::shearLine: return LayerName::shear;
        case SegmentKind::largestMoment:
        case SegmentKind::smallestMoment:
        case SegmentKind::largestShear:
        case SegmentKind::smallestShear: break;
    }
    return LayerName::envelope;
}

float labelHeight(const BeamData& beam) { return 0.25f * std::fabs(beam.options.lengthScale); }

void addCurvesOf(CurvesNearLabels& curves, const BeamData& beam) {
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return;
    auto offer = [&](SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        roundSegment(x1, y1, x2, y2);
        bool moment = false;
        switch (kind) {
            case SegmentKind::axis: moment = y1 == layout.momentAxisY; break;
            case SegmentKind::momentCurve:
            case SegmentKind::momentHatching:
            case SegmentKind::momentClosing:
            case SegmentKind::largestMoment:
            case SegmentKind::smallestMoment: moment = true; break;
            case SegmentKind::shearLine:
            case SegmentKind::shearHatching:
            case SegmentKind::largestShear:
            case SegmentKind::smallestShear: break;
        }
        curves.add(static_cast<int>(moment ? CurveSet::moment : CurveSet::shear), x1, y1, x2, y2);
    };
    evaluateDiagrams(beam, offer);
    evaluateEnvelope(beam, offer);
}
