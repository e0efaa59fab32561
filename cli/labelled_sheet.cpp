/*
 * Turns the extremes of a beam's envelope into texts placed on its drawing. resultLabels finds the
 * point of the diagram each value belongs to and a first position for its text, off the curve;
 * labelledSheet hands those requests, with the curves near them, to placeLabels and puts the line
 * of the scales above the result. Both work out the layout and the text height from the same beam,
 * so positions and offsets share the same drawing units. A beam with no layout gets no labels.
 */
#include "cli/labelled_sheet.h"

#include <algorithm>

#include "base/number_text.h"
#include "drawing/diagram.h"

namespace {
// The drawing holds its values in single: a text writes the value of the point it
// names as drawn (the envelope says which condition and where), so it can differ
// from the tables' value in the last decimal when the exact value is within a
// rounding of a half hundredth.
float single(double v) { return static_cast<float>(v); }

// The record's own text wins over the number, which is formatted only when there is no text.
std::string scaleText(const std::string& text, float value) { return text.empty() ? formatSingle(value) : text; }
}  // namespace

std::string valueText(double value, const char* unit) { return decimalCommaText(value, 2) + " " + unit; }

std::vector<ResultLabel> resultLabels(const BeamData& beam, const Envelope& envelope) {
    std::vector<ResultLabel> labels;
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return labels;
    const float h = labelHeight(beam);
    using Align = DrawingLabel::Align;
    using Of = ResultLabel::Of;

    // Spans count from 1 for the drawing and in the labels, from 0 in envelope.span, hence the s -
    // 1.
    for (int s = 1; s <= static_cast<int>(envelope.span.size()); ++s) {
        const SpanEnvelope& v = envelope.span[static_cast<std::size_t>(s - 1)];
        const float start = drawnSpanStart(layout, s);
        // Height and text come from the same single value, so the figure agrees with the point it
        // names. The text's position is left to the caller.
        const auto momentPoint = [&](const Extreme& e, Of of) {
            ResultLabel label{of, s, pointX(single(e.at), start), momentY(layout, single(e.value)), {}};
            label.request.label.text = valueText(single(e.value), "kNm");
            return label;
        };
        // The largest moment under the lowest point of the curves (sagging is drawn below).
        if (v.greatestMoment) {
            ResultLabel label = momentPoint(*v.greatestMoment, Of::greatestMoment);
            // A text reaches from its y up to y + h, so 1.5 h below the point leaves half a text
            // height free. With the axis at 10, h 0.2 and the point at 7 the text goes at 6.7; a
            // point at 11, above the axis, would give 9.7.
            const float lowest = std::min(label.pointY, layout.momentAxisY);
            label.request.label.x = label.pointX;
            label.request.label.y = lowest - 1.5f * h;
            label.request.label.align = Align::centre;
            label.request.away = -1;
            label.request.curves = static_cast<int>(CurveSet::moment);
            labels.push_back(std::move(label));
        }
        // The end moments above the highest point of the curves at each end.
        const auto endLabel = [&](const Extreme& e, Of of, float dx, Align align) {
            // Condition 0 marks a value that no condition gives: such an end moment gets no text.
            if (e.condition == 0) return;
            ResultLabel label = momentPoint(e, of);
            label.request.label.x = label.pointX + dx;
            label.request.label.y = std::max(label.pointY, layout.momentAxisY) + 0.5f * h;
            label.request.label.align = align;
            label.request.away = 1;
            label.request.curves = static_cast<int>(CurveSet::moment);
            labels.push_back(std::move(label));
        };
        // Each text grows into its own span: the left one starts 0.3 h inside it, the right one
        // ends 0.3 h inside it. Where two spans meet, the two texts stand on either side of the
        // support.
        endLabel(v.left.leastMoment, Of::leftEndMoment, 0.3f * h, Align::left);
        endLabel(v.right.leastMoment, Of::rightEndMoment, -0.3f * h, Align::right);

        // Leaves out this span's shears alone; its moments are already in the list.
        if (!layout.drawShear) continue;
        // The end of the shear line as drawn: its ends are held in single, the right
        // one worked from the left one.
        const auto drawnEnd = [&](const Extreme& e, bool left) {
            // With no condition to work the shear from again, the envelope's value is used,
            // rounded to single.
            if (e.condition == 0) return single(e.value);
            const SpanValues drawn = spanValues(beam, s, e.condition);
            return left ? drawn.leftShear : drawn.rightShear;
        };
        const auto shearLabel = [&](const std::optional<Extreme>& e, Of of, float dx, Align align, bool above) {
            if (!e) return;
            const bool left = of == Of::greatestLeftShear || of == Of::leastLeftShear;
            // One value sets both the height of the point and the figure written, so they cannot
            // disagree.
            const float drawn = drawnEnd(*e, left);
            ResultLabel label{of, s, pointX(single(e->at), start), shearY(layout, drawn), {}};
            label.request.label = {label.pointX + dx,
                                   above ? std::max(label.pointY, layout.shearAxisY) + 0.5f * h
                                         : std::min(label.pointY, layout.shearAxisY) - 1.5f * h,
                                   valueText(drawn, "kN"), align};
            label.request.away = above ? 1 : -1;
            label.request.curves = static_cast<int>(CurveSet::shear);
            labels.push_back(std::move(label));
        };
        // Greatest above and least below, measured from the axis when the point lies on its other
        // side: the two texts of one end start apart even when both shears have the same sign.
        shearLabel(v.left.greatestShear, Of::greatestLeftShear, 0.3f * h, Align::left, true);
        shearLabel(v.left.leastShear, Of::leastLeftShear, 0.3f * h, Align::left, false);
        shearLabel(v.right.greatestShear, Of::greatestRightShear, -0.3f * h, Align::right, true);
        shearLabel(v.right.leastShear, Of::leastRightShear, -0.3f * h, Align::right, false);
    }
    return labels;
}

LabelledSheet labelledSheet(const BeamData& beam, const Envelope& envelope) {
    LabelledSheet sheet;
    sheet.textHeight = labelHeight(beam);
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return sheet;
    const float h = sheet.textHeight;
    std::vector<LabelRequest> requests;
    for (const ResultLabel& label : resultLabels(beam, envelope)) requests.push_back(label.request);
    // The curves object is built from the requests, so all of them are collected first, and it
    // must have its curves before placeLabels uses it.
    CurvesNearLabels curves(requests, h);
    addCurvesOf(curves, beam);
    sheet.labels = placeLabels(requests, h, &curves);

    // Measured on the labels as placed, since they may have moved. Starting from the axis gives
    // the title a height even with no labels: with the highest text at y 12 and h 0.2, top is 12.2
    // and the title goes at 12.5.
    float top = layout.momentAxisY;
    for (const DrawingLabel& label : sheet.labels) top = std::max(top, label.y + h);
    const DrawingOptions& o = beam.options;
    std::string title = "Scala delle lunghezze 1:" + scaleText(o.lengthScaleText, o.lengthScale) +
                        "   Momenti: 1 cm = " + scaleText(o.momentScaleText, o.momentScale) + " kNm";
    if (layout.drawShear) title += "   Tagli: 1 cm = " + scaleText(o.shearScaleText, o.shearScale) + " kN";
    // Added after the placement, so the title stays where it is put and is the last label.
    // spanStart is read from 1, the first span.
    sheet.labels.push_back({layout.spanStart[1], top + 1.5f * h, title, DrawingLabel::Align::left});
    return sheet;
}
