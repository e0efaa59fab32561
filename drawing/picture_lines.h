#pragma once
// The lines of a picture drawn at its resolution (the SVG picture, the PDF page):
// consecutive segments of one layer as one path, the segments that join end to
// start as one line of points at least a resolution step apart (its last point
// always drawn), and a lone segment that lies on the lone one drawn before it left
// out. So a picture of many thousand segments stays a few elements per layer change
// and no larger than its resolution allows. The writer says how a path and a line
// are written:
//   writer.startLayer(layer), writer.line(points), writer.endLayer()

#include <cmath>
#include <utility>
#include <vector>

#include "drawing/sheet.h"

template <class Coordinate, class Writer>
class PictureLines {
public:
    struct Point {
        Coordinate x, y;
    };

    PictureLines(Writer& writer, double resolution) : writer_(writer), resolution_(resolution) {}

    void segment(LayerName layer, Coordinate x1, Coordinate y1, Coordinate x2, Coordinate y2) {
        if (!open_ || layer != layer_) {
            close();
            writer_.startLayer(layer);
            open_ = true;
            layer_ = layer;
        }
        const bool continues = !line_.empty() && x1 == end_.x && y1 == end_.y;
        if (!continues) {
            endLine();
            line_.push_back({x1, y1});
        }
        end_ = {x2, y2};
        // Kept when a resolution step or more from the last point kept.
        if (!near(line_.back(), end_)) line_.push_back(end_);
    }

    void close() {
        endLine();
        lastLone_ = false;
        if (open_) writer_.endLayer();
        open_ = false;
    }

private:
    bool near(const Point& a, const Point& b) const {
        return std::fabs(static_cast<double>(a.x) - b.x) < resolution_ &&
               std::fabs(static_cast<double>(a.y) - b.y) < resolution_;
    }

    void endLine() {
        if (line_.empty()) return;
        // The line's last point, even when it lies within a step of the one before.
        if (line_.size() == 1 || !(line_.back().x == end_.x && line_.back().y == end_.y)) line_.push_back(end_);
        const bool lone = line_.size() == 2;
        const bool onTheLast = lone && lastLone_ &&
                               ((near(line_[0], lone_.first) && near(line_[1], lone_.second)) ||
                                (near(line_[0], lone_.second) && near(line_[1], lone_.first)));
        if (!onTheLast) {
            writer_.line(line_);
            if (lone) {
                lone_ = {line_[0], line_[1]};
                lastLone_ = true;
            }
        }
        if (!lone) lastLone_ = false;
        line_.clear();
    }

    Writer& writer_;
    double resolution_;
    bool open_ = false;
    LayerName layer_ = LayerName::axes;
    std::vector<Point> line_;  // the points kept of the line being drawn
    Point end_{};              // the end of the last segment handed over
    std::pair<Point, Point> lone_{};
    bool lastLone_ = false;
};
