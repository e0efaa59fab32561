#pragma once
// Where the curves of the labelled drawing go as a CAD user picks them: lines, and
// polylines handed over vertex by vertex (drawing/loaded_curves.h draws them).

#include <cstddef>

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
// a point equal to the last not repeated, ended when asked; a chain of one point is
// no polyline and nothing is handed over. Ending writes (the sink may be a file), so
// it is never left to a destructor, which may not throw.
class CurveChain {
public:
    CurveChain(CurveSink& sink, LayerName layer) : sink_(sink), layer_(layer) {}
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
