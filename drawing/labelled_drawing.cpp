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

float labelHeight(const BeamData& beam) { return 0.25f * std::fabs(beam.options.lengthScale); }

void offerCurves(CurvesNearLabels& near, const BeamData& layoutRecord, const SheetCurves& curves) {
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
                moment = !layout.drawShear || std::fabs(y - layout.momentAxisY) <= std::fabs(y - layout.shearAxisY);
            }
            near.add(static_cast<int>(moment ? CurveSet::moment : CurveSet::shear), from.x, from.y, to.x, to.y);
        }
    } offer(near, layout);
    drawLoadedCurves(layoutRecord, curves, offer);
}

std::size_t drawSheetCurves(const BeamData& beam, const LabelledSheet& sheet, CurveSink& sink) {
    return drawLoadedCurves(beam, sheet.curves, sink);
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
