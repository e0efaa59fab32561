#pragma once
// Where the texts of the labelled drawing go:
//   DrawingLabel      a text: its insertion point, its alignment about that point
//   textOf            the label as a text of the sheet, on TESTI
//   LabelBox          the box a text covers on the drawing, and labelBox
//   LabelRequest      a text where it would go first, which way it may move, and
//                     which curves it keeps clear of
//   CurvesNearLabels  the segments of those curves that lie where a text may go
//   placeLabels       the texts of the requests, apart from one another and off
//                     their curves where a free place is near

#include <cstddef>
#include <string>
#include <vector>

#include "drawing/sheet.h"

// x is the left edge, the centre or the right edge of the text's line; y its
// baseline; both in drawing units.
struct DrawingLabel {
    using Align = TextAlign;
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

// The label written at that height on TESTI.
SheetText textOf(const DrawingLabel& label, float height);

// The box of the label at that height: textBox of drawing/sheet.h.
LabelBox labelBox(const DrawingLabel& label, float height);

struct LabelRequest {
    DrawingLabel label;  // where it goes when nothing is in the way
    int away = 1;        // +1: it may move up, -1: down (away from the line it names)
    int curves = -1;     // the set of curves it keeps clear of; -1: none
};

// A text moves a line (1.2 heights) at a time, and looks this many lines far for a
// place off its curves.
inline constexpr int nearbyLines = 40;

// The segments of each set of curves that pass through the strip a request may
// move along (its box at every line within reach), kept per request: a drawing of
// any size keeps only what lies under its texts.
class CurvesNearLabels {
public:
    CurvesNearLabels(const std::vector<LabelRequest>& requests, float height);
    // Offers one segment of a set; kept for every request of that set whose strip it enters.
    void add(int set, float x1, float y1, float x2, float y2);
    // Whether a segment kept for the request passes through the inside of the box.
    bool crosses(std::size_t request, const LabelBox& box) const;

private:
    struct Strip {
        LabelBox box;
        int set;
        std::size_t request;
    };
    struct Segment {
        float x1, y1, x2, y2;
    };
    std::vector<Strip> strips_;  // by left edge
    float widest_ = 0;
    std::vector<std::vector<Segment>> kept_;  // per request
};

// In the order of the requests: each text goes to the first line, from where it
// would go and away from its line, whose box overlaps no text placed before and
// crosses none of its curves; when no such line is within nearbyLines, to the
// first one that overlaps no text. No two texts overlap (unless a text lies so far
// out that adding a line to its ordinate leaves it where it is).
std::vector<DrawingLabel> placeLabels(const std::vector<LabelRequest>& requests, float height,
                                      const CurvesNearLabels* curves = nullptr);
