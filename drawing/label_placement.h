#pragma once
// Where the texts of the labelled drawing go:
//   DrawingLabel  a text: its insertion point, its alignment about that point
//   LabelBox      the box a text covers on the drawing, and labelBox
//   LabelRequest  a text where it would go first, and which way it may move
//   placeLabels   the texts of the requests, moved apart from one another

#include <string>
#include <vector>

// x is the left edge, the centre or the right edge of the text's line; y its
// baseline; both in drawing units.
struct DrawingLabel {
    enum class Align { left, centre, right };
    float x = 0;
    float y = 0;
    std::string text;
    Align align = Align::left;
};

struct LabelBox {
    float left, bottom, right, top;
    bool overlaps(const LabelBox& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

// The box of a text of that height: the width a fair guess of a proportional
// font's (six tenths of the height per character), from two tenths of the height
// under the baseline to the height above it.
LabelBox labelBox(const DrawingLabel& label, float height);

struct LabelRequest {
    DrawingLabel label;  // where it goes when nothing is in the way
    int away = 1;        // +1: it may move up, -1: down (away from the line it names)
};

// In the order of the requests: each text moved away, a line (1.2 heights) at a
// time, while its box overlaps one placed before; at most 40 lines.
std::vector<DrawingLabel> placeLabels(const std::vector<LabelRequest>& requests, float height);
