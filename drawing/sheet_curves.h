#pragma once
// The curves of the labelled drawing as a CAD user picks them: each diagram of a
// span and condition one polyline through the bare drawing's points (rounded as
// its writer rounds them), the axes and the hatching lines. Handed over as they are
// made, a polyline vertex by vertex: nothing is kept, whatever the beam.

#include <cstddef>

#include "beam/beam_data.h"
#include "drawing/sheet.h"

class CurveSink {
public:
    virtual ~CurveSink() = default;
    virtual void line(LayerName layer, SheetPoint from, SheetPoint to) = 0;
    // A polyline: begin, two vertices or more, end.
    virtual void begin(LayerName layer) = 0;
    virtual void vertex(SheetPoint p) = 0;
    virtual void end() = 0;
};

// A sink for those who draw segments (the picture, the curves the texts keep clear
// of): a line is one segment, a polyline its segments one after another.
class SegmentSinkOfCurves : public CurveSink {
public:
    virtual void segment(LayerName layer, SheetPoint from, SheetPoint to) = 0;
    void line(LayerName layer, SheetPoint from, SheetPoint to) override { segment(layer, from, to); }
    void begin(LayerName layer) override {
        layer_ = layer;
        started_ = false;
    }
    void vertex(SheetPoint p) override {
        if (started_) segment(layer_, last_, p);
        last_ = p;
        started_ = true;
    }
    void end() override {}

private:
    LayerName layer_ = LayerName::axes;
    SheetPoint last_;
    bool started_ = false;
};

// A polyline handed over to a sink as its points come: begun at its second point,
// a point equal to the last not repeated, ended when asked (or when it goes); a
// chain of one point is no polyline and nothing is handed over.
class CurveChain {
public:
    CurveChain(CurveSink& sink, LayerName layer) : sink_(sink), layer_(layer) {}
    ~CurveChain() { end(); }
    CurveChain(const CurveChain&) = delete;
    CurveChain& operator=(const CurveChain&) = delete;
    void to(SheetPoint p) {
        if (count_ > 0 && last_ == p) return;
        if (count_ == 0) first_ = p;
        if (count_ == 1) {
            sink_.begin(layer_);
            sink_.vertex(first_);
        }
        if (count_ >= 1) sink_.vertex(p);
        last_ = p;
        ++count_;
    }
    bool started() const { return count_ > 0; }
    SheetPoint last() const { return last_; }
    void end() {
        if (count_ >= 2) sink_.end();
        count_ = 0;
    }

private:
    CurveSink& sink_;
    LayerName layer_;
    SheetPoint first_, last_;
    int count_ = 0;
};

// The axes (ASSI) and the hatching (TRATTEGGIO) as lines; the moment diagram of
// every span and condition as one polyline on MOMENTO, from the axis at the span's
// start up its closing line, along the curve and down the closing line at its end;
// with the shear diagram, each span's shear line with its two end lines as one
// polyline on TAGLIO. Returns how many segments were left out because a coordinate
// would not be finite (as the bare drawing leaves them out).
std::size_t drawDiagramCurves(const BeamData& beam, CurveSink& sink);

// The envelope lines (drawing/envelope.h) on INVILUPPO, each line of a span one
// polyline.
void drawEnvelopeCurves(const BeamData& beam, CurveSink& sink);
