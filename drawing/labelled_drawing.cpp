/*
 * Turns a beam's diagrams into the layered curves of the labelled sheet, and gives label placement
 * and sheet sizing the same geometry. Placement gets it as segments sorted into a moment and a
 * shear set; drawing and measuring share one routine that streams to a sink, so the measured box
 * follows what is drawn. The shifted envelope joins in only for a shift above 0.
 */
#include "drawing/labelled_drawing.h"

#include <cmath>

#include "drawing/envelope.h"
#include "drawing/sheet_curves.h"
#include "drawing/shifted_envelope.h"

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
    // The four envelope kinds break out of the switch to reach this return.
    return LayerName::envelope;
}

// The scale's sign is dropped, so -2 gives a height of 0.5 just as 2 does.
float labelHeight(const BeamData& beam) { return 0.25f * std::fabs(beam.options.lengthScale); }

void addCurvesOf(CurvesNearLabels& curves, const BeamData& beam, double shift) {
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return;
    auto offer = [&](SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        // Rounds the evaluator's own values through the references, before the axis test below
        // reads y1.
        roundSegment(x1, y1, x2, y2);
        bool moment = false;
        switch (kind) {
            // An axis segment carries no diagram of its own in its kind, so its ordinate decides:
            // an exact match with the moment axis, otherwise shear.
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
    if (shift > 0) {
        struct Shifted : SegmentSinkOfCurves {
            CurvesNearLabels& curves;
            explicit Shifted(CurvesNearLabels& c) : curves(c) {}
            void segment(LayerName, SheetPoint from, SheetPoint to) override {
                curves.add(static_cast<int>(CurveSet::moment), from.x, from.y, to.x, to.y);
            }
        } shifted(curves);
        drawShiftedEnvelope(beam, shift, shifted);
    }
}

std::size_t drawSheetCurves(const BeamData& beam, const LabelledSheet& sheet, CurveSink& sink) {
    // A supplied curves function replaces all three steps below, the shifted envelope included,
    // and its count is returned as is.
    if (sheet.curves) return sheet.curves(sink);
    const std::size_t dropped = drawDiagramCurves(beam, sink);
    drawEnvelopeCurves(beam, sink);
    if (sheet.shift > 0) drawShiftedEnvelope(beam, sheet.shift, sink);
    return dropped;
}

SheetBox drawingBounds(const BeamData& beam, const LabelledSheet& sheet) {
    struct Measure : CurveSink {
        SheetBox box;
        void line(LayerName, SheetPoint from, SheetPoint to) override {
            box.add(from);
            box.add(to);
        }
        void begin(LayerName) override {}
        void vertex(SheetPoint p) override { box.add(p); }
        void end() override {}
    } measure;
    // Runs the full drawing pass just to grow the box, ignoring the dropped count.
    drawSheetCurves(beam, sheet, measure);
    for (const DrawingLabel& label : sheet.labels) measure.box.include(textBox(textOf(label, sheet.textHeight)));
    measure.box.include(sheet.extras.bounds());
    return measure.box;
}
