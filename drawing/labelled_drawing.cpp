/*
 * Curves reach every user here through one path: drawSheetCurves pushes them into a CurveSink,
 * which may measure them or sort them by diagram for the label placer. recordCurves fills a
 * CurveRecording beforehand so that later passes replay stored points instead of computing them
 * again. The recording belongs to the layout it was drawn with, so it has to be made anew after
 * the axis distance or the curves change.
 */
#include "drawing/labelled_drawing.h"

#include <cmath>

#include "drawing/loaded_curves.h"
#include "drawing/sheet_curves.h"

LayerName layerOf(SegmentKind kind) {
    switch (kind) {
        case SegmentKind::axis: return LayerName::axes;
        case SegmentKind::momentCurve:
        case SegmentKind::momentClosing: return LayerName::moment;
        case SegmentKind::momentHatching:
        case SegmentKind::shearHatching: return LayerName::hatching;
        case SegmentKind::shearLine: return LayerName::shear;
    }
    return LayerName::axes;
}

// The absolute value keeps the height positive for a negative scale: 100 and -100 both give 25
// units.
float labelHeight(const BeamData& beam) { return 0.25f * std::fabs(beam.options.lengthScale); }

void offerCurves(CurvesNearLabels& near, const BeamData& layoutRecord, const LabelledSheet& sheet) {
    DiagramLayout layout;
    if (!diagramLayout(layoutRecord, layout)) return;
    struct Offer : SegmentSinkOfCurves {
        CurvesNearLabels& near;
        const DiagramLayout& layout;
        Offer(CurvesNearLabels& n, const DiagramLayout& l) : near(n), layout(l) {}
        void segment(LayerName l, SheetPoint from, SheetPoint to) override {
            bool moment = l == LayerName::moment || l == LayerName::shifted;
            if (l != LayerName::moment && l != LayerName::shifted && l != LayerName::shear) {
                const float y = (from.y + to.y) / 2;
                // Judged by the segment's middle; a tie goes to the moment. With axes at 0 and
                // -100, a middle at -40 is 40 from one and 60 from the other, so it counts as
                // moment.
                moment = !layout.drawShear || std::fabs(y - layout.momentAxisY) <= std::fabs(y - layout.shearAxisY);
            }
            near.add(static_cast<int>(moment ? CurveSet::moment : CurveSet::shear), from.x, from.y, to.x, to.y);
        }
    } offer(near, layout);
    drawSheetCurves(layoutRecord, sheet, offer);
}

std::size_t drawSheetCurves(const BeamData& beam, const LabelledSheet& sheet, CurveSink& sink) {
    std::size_t dropped = 0;
    if (sheet.recorded && sheet.recorded->whole()) {
        sheet.recorded->replay(sink);
        dropped = sheet.recorded->dropped;
    } else {
        dropped = drawLoadedCurves(beam, sheet.curves, sink);
    }
    // The deflection curves are never in the recording, so they are drawn afresh on either path
    // and their dropped points added to the count.
    if (sheet.deflectionFactor > 0)
        dropped += drawDeflectionCurves(beam, sheet.deflections, sheet.deflectionAxisY, sheet.deflectionFactor, sink);
    return dropped;
}

void recordCurves(const BeamData& beam, LabelledSheet& sheet) {
    auto recording = std::make_shared<CurveRecording>();
    recording->dropped = drawLoadedCurves(beam, sheet.curves, *recording);
    // An overflowed recording holds nothing, so null is stored and drawSheetCurves computes the
    // curves each time.
    sheet.recorded = recording->whole() ? std::move(recording) : nullptr;
}

// Overflow is final: with 2097151 points held a vertex still fits, but a line needs two, so
// everything is discarded and every later call refused.
bool CurveRecording::room(std::size_t more) {
    if (overflowed_ || points_.size() + more > mostPoints) {
        if (!overflowed_) {
            overflowed_ = true;
            items_.clear();
            points_.clear();
            // clear() alone would keep the capacity allocated.
            items_.shrink_to_fit();
            points_.shrink_to_fit();
        }
        return false;
    }
    return true;
}

void CurveRecording::line(LayerName layer, SheetPoint from, SheetPoint to) {
    if (!room(2)) return;
    // An index, not a pointer, since points_ may reallocate as it grows.
    items_.push_back({layer, false, points_.size(), 2});
    points_.push_back(from);
    points_.push_back(to);
}

void CurveRecording::begin(LayerName layer) {
    if (!room(0)) return;
    items_.push_back({layer, true, points_.size(), 0});
}

void CurveRecording::vertex(SheetPoint p) {
    if (!room(1)) return;
    points_.push_back(p);
    // Needs a begin() before it; after an overflow items_ is empty, and room() has already
    // returned.
    ++items_.back().count;
}

void CurveRecording::end() {}

void CurveRecording::replay(CurveSink& sink) const {
    for (const Item& item : items_) {
        const SheetPoint* p = points_.data() + item.first;
        if (!item.polyline) {
            sink.line(item.layer, p[0], p[1]);
            continue;
        }
        sink.begin(item.layer);
        for (std::size_t i = 0; i < item.count; ++i) sink.vertex(p[i]);
        sink.end();
    }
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
    drawSheetCurves(beam, sheet, measure);
    for (const DrawingLabel& label : sheet.labels) measure.box.include(textBox(textOf(label, sheet.textHeight)));
    measure.box.include(sheet.extras.bounds());
    return measure.box;
}
