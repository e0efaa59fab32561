#include "drawing/label_placement.h"

#include <algorithm>

LabelBox labelBox(const DrawingLabel& label, float height) {
    const float width = 0.6f * height * static_cast<float>(label.text.size());
    float left = label.x;
    if (label.align == DrawingLabel::Align::centre) left -= width / 2;
    if (label.align == DrawingLabel::Align::right) left -= width;
    return {left, label.y - 0.2f * height, left + width, label.y + height};
}

std::vector<DrawingLabel> placeLabels(const std::vector<LabelRequest>& requests, float height) {
    constexpr int mostMoves = 40;
    std::vector<DrawingLabel> placed;
    for (const LabelRequest& request : requests) {
        DrawingLabel label = request.label;
        for (int move = 0; move < mostMoves; ++move) {
            const LabelBox box = labelBox(label, height);
            const bool free = std::none_of(placed.begin(), placed.end(), [&](const DrawingLabel& other) {
                return box.overlaps(labelBox(other, height));
            });
            if (free) break;
            label.y += static_cast<float>(request.away) * 1.2f * height;
        }
        placed.push_back(std::move(label));
    }
    return placed;
}
