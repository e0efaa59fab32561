#include "drawing/labelled_sheet.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "base/number_text.h"
#include "drawing/diagram.h"
#include "drawing/sheet_parts.h"

namespace {
// The drawing holds its points in single; a text writes the value of the results,
// as the tables do, so the sheet and the table never differ in the last decimal.
float single(double v) { return static_cast<float>(v); }

std::string scaleText(const std::string& text, float value) { return text.empty() ? formatSingle(value) : text; }

// Where support k (0 the left end) is drawn.
float supportX(const BeamData& beam, const DiagramLayout& layout, int k) {
    if (k < layout.spans) return drawnSpanStart(layout, k + 1);
    return roundToThousandths(pointX(beam.spanLength[layout.spans], drawnSpanStart(layout, layout.spans)));
}

SupportSymbol symbolOf(BeamEnd end) {
    switch (end) {
        case BeamEnd::pinned: return SupportSymbol::pinned;
        case BeamEnd::fixed: return SupportSymbol::fixed;
        case BeamEnd::cantilever: return SupportSymbol::none;
    }
    return SupportSymbol::pinned;
}
}  // namespace

std::string valueText(double value, const char* unit) { return decimalCommaText(value, 2) + " " + unit; }

std::vector<ResultLabel> resultLabels(const BeamData& beam, const Envelope& envelope) {
    std::vector<ResultLabel> labels;
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return labels;
    const float h = labelHeight(beam);
    using Align = DrawingLabel::Align;
    using Of = ResultLabel::Of;

    for (int s = 1; s <= static_cast<int>(envelope.span.size()); ++s) {
        const SpanEnvelope& v = envelope.span[static_cast<std::size_t>(s - 1)];
        const float start = drawnSpanStart(layout, s);
        const auto momentPoint = [&](const Extreme& e, Of of) {
            ResultLabel label{of, s, pointX(single(e.at), start), momentY(layout, single(e.value)), {}};
            label.request.label.text = valueText(e.value, "kNm");
            return label;
        };
        // The largest moment under the lowest point of the curves (sagging is drawn below).
        if (v.greatestMoment) {
            ResultLabel label = momentPoint(*v.greatestMoment, Of::greatestMoment);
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
            if (e.condition == 0) return;
            ResultLabel label = momentPoint(e, of);
            label.request.label.x = label.pointX + dx;
            label.request.label.y = std::max(label.pointY, layout.momentAxisY) + 0.5f * h;
            label.request.label.align = align;
            label.request.away = 1;
            label.request.curves = static_cast<int>(CurveSet::moment);
            labels.push_back(std::move(label));
        };
        endLabel(v.left.leastMoment, Of::leftEndMoment, 0.3f * h, Align::left);
        endLabel(v.right.leastMoment, Of::rightEndMoment, -0.3f * h, Align::right);

        if (!layout.drawShear) continue;
        const auto shearLabel = [&](const std::optional<Extreme>& e, Of of, float dx, Align align, bool above) {
            if (!e) return;
            ResultLabel label{of, s, pointX(single(e->at), start), shearY(layout, e->value), {}};
            label.request.label = {label.pointX + dx,
                                   above ? std::max(label.pointY, layout.shearAxisY) + 0.5f * h
                                         : std::min(label.pointY, layout.shearAxisY) - 1.5f * h,
                                   valueText(e->value, "kN"), align};
            label.request.away = above ? 1 : -1;
            label.request.curves = static_cast<int>(CurveSet::shear);
            labels.push_back(std::move(label));
        };
        shearLabel(v.left.greatestShear, Of::greatestLeftShear, 0.3f * h, Align::left, true);
        shearLabel(v.left.leastShear, Of::leastLeftShear, 0.3f * h, Align::left, false);
        shearLabel(v.right.greatestShear, Of::greatestRightShear, -0.3f * h, Align::right, true);
        shearLabel(v.right.leastShear, Of::leastRightShear, -0.3f * h, Align::right, false);
    }
    return labels;
}

std::vector<ResultLabel> sheetLabels(const BeamData& beam, const Envelope& envelope) {
    std::vector<ResultLabel> all = resultLabels(beam, envelope);
    std::vector<ResultLabel> written;
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return written;
    using Of = ResultLabel::Of;
    const int n = layout.spans;
    const float h = labelHeight(beam);
    std::vector<std::set<std::string>> atSupport(static_cast<std::size_t>(n) + 1);
    // A text already at a support is not written there again.
    const auto add = [&](int support, ResultLabel label) {
        if (support >= 0 && !atSupport[static_cast<std::size_t>(support)].insert(label.request.label.text).second) return;
        written.push_back(std::move(label));
    };
    const auto find = [&](Of of, int span) -> const ResultLabel* {
        for (const ResultLabel& l : all)
            if (l.of == of && l.span == span) return &l;
        return nullptr;
    };
    // Every support's least moment over both its sides, centred over the support.
    for (int k = 0; k <= n; ++k) {
        const ResultLabel* right = k >= 1 ? find(Of::rightEndMoment, k) : nullptr;
        const ResultLabel* left = k < n ? find(Of::leftEndMoment, k + 1) : nullptr;
        const ResultLabel* least = right;
        if (left != nullptr && (least == nullptr || left->pointY > least->pointY)) least = left;
        if (least == nullptr) continue;
        ResultLabel label = *least;
        label.request.label.x = supportX(beam, layout, k);
        label.request.label.align = DrawingLabel::Align::centre;
        add(k, std::move(label));
    }
    // A value drawn at a support's abscissa belongs to that support.
    const auto supportAt = [&](const ResultLabel& l, int near, int far) {
        for (int k : {near, far})
            if (k >= 0 && k <= n && std::fabs(l.pointX - supportX(beam, layout, k)) < 0.5f * h) return k;
        return -1;
    };
    for (const ResultLabel& l : all) {
        switch (l.of) {
            case Of::leftEndMoment:
            case Of::rightEndMoment: break;  // at the supports
            case Of::greatestMoment: add(supportAt(l, l.span - 1, l.span), l); break;
            case Of::greatestLeftShear:
            case Of::leastLeftShear: add(l.span - 1, l); break;
            case Of::greatestRightShear:
            case Of::leastRightShear: add(l.span, l); break;
        }
    }
    return written;
}

LabelledSheet labelledSheet(const BeamData& beam, SheetResults results, const SheetRequest& request) {
    LabelledSheet sheet;
    sheet.textHeight = labelHeight(beam);
    sheet.curves = std::move(results.curves);
    const Envelope& envelope = results.values;
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return sheet;
    const float h = sheet.textHeight;
    const int n = layout.spans;
    for (int k = 0; k <= n; ++k) {
        const SupportSymbol symbol = k == 0   ? symbolOf(request.ends.left)
                                     : k == n ? symbolOf(request.ends.right)
                                              : SupportSymbol::pinned;
        addSupportSymbol(sheet.extras, symbol, supportX(beam, layout, k), layout.momentAxisY, h, k == 0 ? -1 : 1);
    }
    std::vector<LabelRequest> requests;
    for (const ResultLabel& label : sheetLabels(beam, envelope)) requests.push_back(label.request);
    CurvesNearLabels curves(requests, h);
    recordCurves(beam, sheet);
    offerCurves(curves, beam, sheet);
    sheet.labels = placeLabels(requests, h, &curves);

    // The dimensions and the support numbers under all of it.
    const SheetBox drawn = drawingBounds(beam, sheet);
    std::vector<float> supports;
    std::vector<double> lengths;
    for (int k = 0; k <= n; ++k) supports.push_back(supportX(beam, layout, k));
    for (int s = 1; s <= n; ++s) lengths.push_back(beam.spanLength[s]);
    const std::size_t firstLine = sheet.extras.lines.size(), firstText = sheet.extras.texts.size();
    addSpanDimensions(sheet.extras, supports, lengths, drawn.bottom - 2.5f * h, h);
    // Lengths raised over their neighbours' stay under the drawing: all of it moves down.
    float highest = -INFINITY;
    for (std::size_t i = firstText; i < sheet.extras.texts.size(); ++i)
        highest = std::max(highest, textBox(sheet.extras.texts[i]).top);
    if (const float over = highest - (drawn.bottom - 0.5f * h); over > 0) {
        for (std::size_t i = firstLine; i < sheet.extras.lines.size(); ++i)
            sheet.extras.lines[i].from.y -= over, sheet.extras.lines[i].to.y -= over;
        for (std::size_t i = firstText; i < sheet.extras.texts.size(); ++i) sheet.extras.texts[i].at.y -= over;
    }

    // The title above all of it: the name, the line of the scales, the legend.
    float top = layout.momentAxisY;
    for (const DrawingLabel& label : sheet.labels) top = std::max(top, label.y + h);
    top = std::max(top, drawn.top);
    const float left = layout.spanStart[1];
    const float scalesY =
        addTitle(sheet.extras, left, top + 1.5f * h, h, request.name, request.legend);
    const DrawingOptions& o = beam.options;
    std::string title = "Scala delle lunghezze 1:" + scaleText(o.lengthScaleText, o.lengthScale) +
                        "   Momenti: 1 cm = " + scaleText(o.momentScaleText, o.momentScale) + " kNm";
    if (layout.drawShear) title += "   Tagli: 1 cm = " + scaleText(o.shearScaleText, o.shearScale) + " kN";
    sheet.labels.push_back({left, scalesY, title, DrawingLabel::Align::left});
    return sheet;
}

LabelledSheet labelledSheetOfConditions(const BeamData& record, const BeamModel& beam, double shift,
                                        const SheetRequest& request) {
    std::vector<std::vector<LoadedSpan>> conditions = loadedConditionsOf(beam);
    const std::vector<SpanEnvelopeCurves> envelope = envelopeBranchesOf(conditions);
    return labelledSheet(record, {sheetCurvesOf(std::move(conditions), envelope, shift), envelopeOf(beam)}, request);
}
