#pragma once
// The layers of the labelled drawing and what a sheet adds to its curves:
//   LayerName, DrawingLayer, drawingLayer  the layers, their ACI and SVG colours
//   SheetPoint, SheetLine, SheetText       a point, a line and a text on a layer
//   SheetBox, textBox                      the box of a text, and of several things
//   Sheet                                  the lines and texts beside the curves: the
//                                          supports, the dimensions, the captions,
//                                          the legend, the frame and title block,
//                                          the load scheme
// Drawing units throughout (1 unit = 1 cm along the beam).

#include <string>
#include <vector>

// In the order of the LAYER table. titleBlock (CARTIGLIO) holds the sheet's frame
// and its title block; loads (CARICHI) the load scheme above the diagrams;
// deflection (FRECCE) the deflection diagram under the shear.
enum class LayerName {
    axes, moment, shear, hatching, envelope, texts, supports, dimensions, shifted, titleBlock, loads, deflection
};
inline constexpr int drawingLayerCount = 12;

struct DrawingLayer {
    const char* name;       // upper case, as R12 layer names are
    int colour;             // ACI colour number
    const char* svgColour;  // the same colour in the picture
};
const DrawingLayer& drawingLayer(LayerName layer);

struct SheetPoint {
    float x = 0;
    float y = 0;
    bool operator==(const SheetPoint&) const = default;
};

struct SheetLine {
    LayerName layer;
    SheetPoint from;
    SheetPoint to;
};

enum class TextAlign { left, centre, right };

struct SheetText {
    LayerName layer = LayerName::texts;
    SheetPoint at;     // on the baseline: the left edge, the centre or the right edge
    std::string text;  // UTF-8
    float height = 0;
    TextAlign align = TextAlign::left;
};

// An upright rectangle, empty until a point is added.
struct SheetBox {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;
    void add(SheetPoint p);
    void include(const SheetBox& box);
    bool overlaps(const SheetBox& other) const;
};

// The box of a text, the labels' too (drawing/label_placement.h): six tenths of
// the height a character (a fair guess of a proportional font's; UTF-8 counted by
// character), from two tenths of the height under the baseline to the height above.
SheetBox textBox(const SheetText& text);

struct Sheet {
    std::vector<SheetLine> lines;
    std::vector<SheetText> texts;

    void line(LayerName layer, SheetPoint from, SheetPoint to) { lines.push_back({layer, from, to}); }
    // Every line and text box.
    SheetBox bounds() const;
};
