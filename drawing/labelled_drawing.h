#pragma once
// The drawing for CAD users and for reports: the same curves as the bare drawing,
// each kind of line on a layer of its own, the envelope over every load condition,
// and the texts of a sheet written beside the lines they belong to. What is in it:
//   DrawingLayer, LayerName, drawingLayer, layerOf   the layers and their colours
//   labelHeight                                      the height of the texts
//   CurveSet, offerCurves                            the curves the texts keep clear of
//   LabelledSheet                                    what the drawing writes besides
//                                                    the curves: its placed texts, the
//                                                    supports, dimensions and title
//   drawSheetCurves                                  the curves a sheet draws
//   drawingBounds                                    all of it, for the view and page
//   drawing/sheet.h                                  the layers, lines and texts
//   drawing/sheet_curves.h                           the curves as polylines
//   drawing/label_placement.h                        where the texts go
//   drawing/layered_dxf.h                            DXF R12 with its tables and layers
//   drawing/svg_picture.h                            the same drawing as an SVG picture
// The drawing draws what it is given: the values of the texts come from the results
// (analysis/), put together above this layer (drawing/labelled_sheet.h).

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/envelope_curves.h"
#include "analysis/support_results.h"
#include "beam/beam_data.h"
#include "drawing/diagram.h"
#include "drawing/label_placement.h"
#include "drawing/sheet.h"
#include "drawing/sheet_curves.h"
#include "drawing/sheet_parts.h"

// The layer a segment of the bare drawing or of the envelope goes on.
LayerName layerOf(SegmentKind kind);

// Text height: 2.5 mm on paper at the length scale.
float labelHeight(const BeamData& beam);

// The sets of curves a text keeps clear of: each diagram's axis, curves, closing
// lines, hatching and envelope lines.
enum class CurveSet { moment = 0, shear = 1 };
// Offers every segment of the sheet's curves to the set of its diagram: MOMENTO and
// TRASLATO to the moment's, TAGLIO to the shear's, the axes, the hatching and the
// envelope to the set of the axis they lie nearer.
struct LabelledSheet;
void offerCurves(CurvesNearLabels& near, const BeamData& layoutRecord, const LabelledSheet& sheet);

// Curves drawn once and handed over again at will: the sheet asks for them for its
// bounds, for the texts to keep clear of and for each of its writers. Kept up to a
// bound (a data file's beam of a thousand kilometres has millions of points, drawn
// afresh each time instead).
class CurveRecording : public CurveSink {
public:
    static constexpr std::size_t mostPoints = 1u << 21;
    void line(LayerName layer, SheetPoint from, SheetPoint to) override;
    void begin(LayerName layer) override;
    void vertex(SheetPoint p) override;
    void end() override;
    bool whole() const { return !overflowed_; }
    std::size_t dropped = 0;  // as drawLoadedCurves counted them
    // Hands every line and polyline over to sink in the order they came.
    void replay(CurveSink& sink) const;

private:
    struct Item {
        LayerName layer;
        bool polyline;
        std::size_t first, count;  // into points_
    };
    bool room(std::size_t more);
    std::vector<Item> items_;
    std::vector<SheetPoint> points_;
    bool overflowed_ = false;
};

struct LabelledSheet {
    float textHeight = 0;
    std::vector<DrawingLabel> labels;  // on TESTI, placed, in the order they are written
    Sheet extras;                      // the supports, the dimensions, the captions, the
                                       // legend, the frame and the title block
    SheetCurves curves;                // the diagrams, the envelope, the shifted envelope
    // The record the sheet was laid out with: the caller's, with the axis distance
    // the sheet took when it chose one. What the writers are given.
    BeamData layout;
    // The least axis distance that keeps the moment side (curves, labels, supports,
    // captions) and the shear side apart with a margin; 0 without the shear diagram.
    float neededAxisDistance = 0;
    bool diagramsOverlap = false;      // at the distance the record gave
    // The A sheet it is drawn on: the one asked when it holds the drawing, otherwise
    // the smallest that does; none when no A sheet does (a sheet of its own size).
    std::optional<PaperSize> paper;
    std::optional<PaperSize> leastPaper;  // the smallest A sheet that holds it, if any
    SheetBox page;                        // the paper's edge, drawing units
    // The deflection diagram in its band under the shear, drawn with the curves
    // (drawDeflectionCurves): every span's two branches about an axis at
    // deflectionAxisY, deflectionFactor units a millimetre; none: no band.
    std::vector<SpanDeflectionCurves> deflections;
    float deflectionAxisY = 0;
    float deflectionFactor = 0;
    double deflectionScale = 0;  // 1 cm of paper = deflectionScale mm, for the title block
    // The curves as drawn once (recordCurves), when they were few enough to keep.
    std::shared_ptr<const CurveRecording> recorded;
};

// Draws the sheet's curves once into sheet.recorded, for every later use.
void recordCurves(const BeamData& beam, LabelledSheet& sheet);

// The sheet's curves as polylines and lines (drawing/loaded_curves.h), the
// deflection diagram last. Returns how many points were left out because a
// coordinate would not be finite.
std::size_t drawSheetCurves(const BeamData& beam, const LabelledSheet& sheet, CurveSink& sink);

// What the drawing covers: its curves, the envelope (and the shifted one), the
// labels and the extras. The DXF header's extents and the picture's page.
SheetBox drawingBounds(const BeamData& beam, const LabelledSheet& sheet);
