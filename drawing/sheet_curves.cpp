#include "drawing/sheet_curves.h"

#include "base/number_text.h"
#include "drawing/diagram.h"
#include "drawing/envelope.h"

namespace {
// One part of the drawing in two passes: its curve as it comes, then its hatching.
class PartSink {
public:
    PartSink(CurveSink& sink, const DiagramLayout& layout, DiagramPart::Kind kind, bool hatching)
        : sink_(sink), layout_(layout), hatching_(hatching),
          chain_(sink, kind == DiagramPart::Kind::shearSpan ? LayerName::shear : LayerName::moment) {}

    void operator()(SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        roundSegment(x1, y1, x2, y2);
        const SheetPoint a{x1, y1}, b{x2, y2};
        if (kind == SegmentKind::axis) {
            if (!hatching_) sink_.line(LayerName::axes, a, b);
            return;
        }
        const bool hatch = kind == SegmentKind::momentHatching || kind == SegmentKind::shearHatching;
        if (hatch != hatching_) return;
        if (hatch) {
            sink_.line(LayerName::hatching, a, b);
            return;
        }
        switch (kind) {
            case SegmentKind::momentCurve:
                // The closing line at the start, which the drawing hands over later,
                // runs from the axis up to where the curve starts.
                if (!chain_.started()) chain_.to({a.x, layout_.momentAxisY});
                chain_.to(a);
                chain_.to(b);
                break;
            case SegmentKind::momentClosing:
                if (!closingSeen_) {
                    closingSeen_ = true;
                    // Only a span with no curve (of length 0) starts here.
                    if (!chain_.started()) {
                        chain_.to(a);
                        chain_.to(b);
                    }
                } else {
                    chain_.to(b);
                    chain_.to(a);
                    chain_.end();
                }
                break;
            case SegmentKind::shearLine:
                // The shear line comes first, then its end lines from the axis: the
                // polyline is all four points at once.
                if (!shearWritten_) {
                    chain_.to({a.x, layout_.shearAxisY});
                    chain_.to(a);
                    chain_.to(b);
                    chain_.to({b.x, layout_.shearAxisY});
                    chain_.end();
                    shearWritten_ = true;
                }
                break;
            default: break;
        }
    }
    void finish() { chain_.end(); }

private:
    CurveSink& sink_;
    const DiagramLayout& layout_;
    bool hatching_;
    CurveChain chain_;
    bool closingSeen_ = false;
    bool shearWritten_ = false;
};
}  // namespace

std::size_t drawDiagramCurves(const BeamData& beam, CurveSink& sink) {
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return 0;
    std::size_t dropped = 0;
    for (const DiagramPart& part : diagramParts(beam, layout)) {
        {
            PartSink curves(sink, layout, part.kind, false);
            dropped += evaluateDiagramPart(beam, layout, part, curves);
            curves.finish();
        }
        if (layout.hatched && (part.kind == DiagramPart::Kind::momentSpan || part.kind == DiagramPart::Kind::shearSpan)) {
            PartSink hatching(sink, layout, part.kind, true);
            evaluateDiagramPart(beam, layout, part, hatching);
        }
    }
    return dropped;
}

void drawEnvelopeCurves(const BeamData& beam, CurveSink& sink) {
    CurveChain chain(sink, LayerName::envelope);
    SegmentKind last = SegmentKind::largestMoment;
    auto join = [&](SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        roundSegment(x1, y1, x2, y2);
        // A line of the envelope goes on from where its last segment ended.
        if (chain.started() && (kind != last || !(chain.last() == SheetPoint{x1, y1}))) chain.end();
        last = kind;
        chain.to({x1, y1});
        chain.to({x2, y2});
    };
    evaluateEnvelope(beam, join);
    chain.end();
}
