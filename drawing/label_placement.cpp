#include "drawing/label_placement.h"

#include <algorithm>
#include <cmath>

SheetText textOf(const DrawingLabel& label, float height) {
    return {LayerName::texts, {label.x, label.y}, label.text, height, label.align};
}

LabelBox labelBox(const DrawingLabel& label, float height) {
    const SheetBox box = textBox(textOf(label, height));
    return {box.left, box.bottom, box.right, box.top};
}

namespace {
float lineStep(float height) { return 1.2f * height; }

// Whether the segment passes through the inside of the box (clipped against its
// four sides in turn).
bool passesThrough(const LabelBox& box, float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    double enter = 0;
    double leave = 1;
    const double sides[4][2] = {{-dx, static_cast<double>(x1) - box.left},
                                {dx, static_cast<double>(box.right) - x1},
                                {-dy, static_cast<double>(y1) - box.bottom},
                                {dy, static_cast<double>(box.top) - y1}};
    for (const auto& side : sides) {
        const double towards = side[0];
        const double room = side[1];
        if (towards == 0) {
            if (room <= 0) return false;  // parallel to the side and outside it (or on it)
            continue;
        }
        const double t = room / towards;
        if (towards < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    return enter < leave;
}
}  // namespace

CurvesNearLabels::CurvesNearLabels(const std::vector<LabelRequest>& requests, float height)
    : kept_(requests.size()) {
    const float reach = static_cast<float>(nearbyLines) * lineStep(height);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const LabelRequest& r = requests[i];
        if (r.curves < 0) continue;
        LabelBox strip = labelBox(r.label, height);
        if (r.away > 0)
            strip.top += reach;
        else
            strip.bottom -= reach;
        strips_.push_back({strip, r.curves, i});
        widest_ = std::max(widest_, strip.right - strip.left);
    }
    std::sort(strips_.begin(), strips_.end(), [](const Strip& a, const Strip& b) { return a.box.left < b.box.left; });
}

void CurvesNearLabels::add(int set, float x1, float y1, float x2, float y2) {
    const float left = std::min(x1, x2);
    const float right = std::max(x1, x2);
    // The strips that begin no further left than the widest before the segment.
    auto strip = std::lower_bound(strips_.begin(), strips_.end(), left - widest_,
                                  [](const Strip& s, float x) { return s.box.left < x; });
    for (; strip != strips_.end() && strip->box.left <= right; ++strip)
        if (strip->set == set && passesThrough(strip->box, x1, y1, x2, y2))
            kept_[strip->request].push_back({x1, y1, x2, y2});
}

bool CurvesNearLabels::crosses(std::size_t request, const LabelBox& box) const {
    return std::any_of(kept_[request].begin(), kept_[request].end(),
                       [&](const Segment& s) { return passesThrough(box, s.x1, s.y1, s.x2, s.y2); });
}

std::vector<DrawingLabel> placeLabels(const std::vector<LabelRequest>& requests, float height,
                                      const CurvesNearLabels* curves) {
    std::vector<DrawingLabel> placed;
    const auto overlapsPlaced = [&](const LabelBox& box) {
        return std::any_of(placed.begin(), placed.end(),
                           [&](const DrawingLabel& other) { return box.overlaps(labelBox(other, height)); });
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const LabelRequest& request = requests[i];
        const float step = static_cast<float>(request.away) * lineStep(height);
        const auto at = [&](int line) {
            DrawingLabel label = request.label;
            // Line by line as a sum, so a text lands where it always has.
            for (int k = 0; k < line; ++k) label.y += step;
            return label;
        };
        int chosen = -1;
        for (int line = 0; line < nearbyLines && chosen < 0; ++line) {
            const LabelBox box = labelBox(at(line), height);
            if (!overlapsPlaced(box) && !(curves && request.curves >= 0 && curves->crosses(i, box))) chosen = line;
        }
        // No free place near: the first line clear of the other texts, however far
        // (the texts before are finitely many, so one is found unless the text is so
        // far out that a line is lost in the rounding).
        DrawingLabel label = request.label;
        if (chosen >= 0) {
            label = at(chosen);
        } else {
            while (overlapsPlaced(labelBox(label, height))) {
                const float before = label.y;
                label.y += step;
                if (label.y == before) break;  // so far out a line no longer moves it
            }
        }
        placed.push_back(std::move(label));
    }
    return placed;
}
