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

double deflectionScaleFor(double largestMm) {
    if (!(largestMm > 0) || !std::isfinite(largestMm)) return 1;
    const double wanted = largestMm / 2;
    const double decade = std::pow(10.0, std::floor(std::log10(wanted)));
    double best = 1, miss = INFINITY;
    for (double power : {decade, 10 * decade})
        for (double step : {1.0, 2.0, 5.0})
            if (const double m = std::fabs(std::log(step * power / wanted)); m < miss) best = step * power, miss = m;
    return best;
}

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

namespace {
// How far each side of a sheet laid out at one axis distance reaches: the moment
// side under its axis, the shear side over its own.
struct Reach {
    float momentDepth = 0;
    float shearHeight = 0;
    float lowest = 0;  // the bottom of the lower side
};

BeamData withAxisDistance(BeamData record, float distance) {
    // Whole centimetres, as the field takes them.
    record.options.axisDistance = distance;
    record.options.axisDistanceText = std::to_string(static_cast<long long>(distance));
    return record;
}

// The captions' height, a little over the labels'.
constexpr float captionScale = 1.2f;

std::string momentCaption(const SheetRequest& request) {
    return request.state.empty() ? "Momenti flettenti [kNm]" : "Inviluppo dei momenti " + request.state + " [kNm]";
}

std::string shearCaption(const SheetRequest& request) {
    return request.state.empty() ? "Taglio [kN]" : "Taglio " + request.state + " [kN]";
}

// The supports, the placed labels and the captions of the sheet's layout record;
// returns how far each side reaches. The reach is what the sheet measures: its
// curves are told apart by the axis they lie nearer, right when the sides are apart.
Reach composeDiagrams(LabelledSheet& sheet, const DiagramLayout& layout, const Envelope& envelope,
                      const SheetRequest& request) {
    const BeamData& beam = sheet.layout;
    const float h = sheet.textHeight;
    const int n = layout.spans;
    sheet.extras = {};
    sheet.labels.clear();
    // A spring or a settlement's arrow reaches into the moment side: the labels keep
    // off it as off the curves.
    std::vector<SheetLine> giving;
    for (int k = 0; k <= n; ++k) {
        const SupportSymbol symbol = k == 0   ? symbolOf(request.ends.left)
                                     : k == n ? symbolOf(request.ends.right)
                                              : SupportSymbol::pinned;
        SupportGive give{k};
        for (const SupportGive& g : request.gives)
            if (g.support == k) give = g;
        const std::size_t first = sheet.extras.lines.size();
        addSupportSymbol(sheet.extras, symbol, supportX(beam, layout, k), layout.momentAxisY, h, k == 0 ? -1 : 1, give);
        if (give.spring > 0 || give.settlement != 0)
            giving.insert(giving.end(), sheet.extras.lines.begin() + static_cast<std::ptrdiff_t>(first),
                          sheet.extras.lines.end());
    }
    std::vector<LabelRequest> requests;
    for (const ResultLabel& label : sheetLabels(beam, envelope)) requests.push_back(label.request);
    CurvesNearLabels curves(requests, h);
    recordCurves(beam, sheet);
    offerCurves(curves, beam, sheet);
    for (const SheetLine& l : giving)
        curves.add(static_cast<int>(CurveSet::moment), l.from.x, l.from.y, l.to.x, l.to.y);
    sheet.labels = placeLabels(requests, h, &curves);

    // Each side's extent: its curves, its labels, the supports on the moment axis.
    SheetBox moment, shear;
    moment.add({0, layout.momentAxisY});
    if (layout.drawShear) shear.add({0, layout.shearAxisY});
    struct Measure : SegmentSinkOfCurves {
        const DiagramLayout& layout;
        SheetBox &moment, &shear;
        Measure(const DiagramLayout& l, SheetBox& m, SheetBox& s) : layout(l), moment(m), shear(s) {}
        void segment(LayerName layer, SheetPoint from, SheetPoint to) override {
            bool isMoment = layer == LayerName::moment || layer == LayerName::shifted;
            if (layer != LayerName::moment && layer != LayerName::shifted && layer != LayerName::shear) {
                const float y = (from.y + to.y) / 2;
                isMoment = !layout.drawShear || std::fabs(y - layout.momentAxisY) <= std::fabs(y - layout.shearAxisY);
            }
            SheetBox& side = isMoment ? moment : shear;
            side.add(from);
            side.add(to);
        }
    } measure(layout, moment, shear);
    drawSheetCurves(beam, sheet, measure);
    for (std::size_t i = 0; i < requests.size() && i < sheet.labels.size(); ++i) {
        const SheetBox box = textBox(textOf(sheet.labels[i], h));
        (requests[i].curves == static_cast<int>(CurveSet::shear) ? shear : moment).include(box);
    }
    moment.include(sheet.extras.bounds());

    // The captions over each side, at the beam's left end; where diagrams a given
    // distance lets overlap put another text in the way, a line higher at a time.
    std::vector<SheetBox> taken;
    for (const DrawingLabel& l : sheet.labels) taken.push_back(textBox(textOf(l, h)));
    const auto addCaption = [&](SheetText text) {
        for (int tries = 0; tries < 400; ++tries) {
            const SheetBox box = textBox(text);
            if (std::none_of(taken.begin(), taken.end(), [&](const SheetBox& b) { return b.overlaps(box); })) break;
            text.at.y += 1.2f * h;
        }
        taken.push_back(textBox(text));
        sheet.extras.texts.push_back(text);
        return taken.back();
    };
    const float ch = captionScale * h;
    const float left = layout.spanStart[1];
    float y = moment.top + 0.8f * h;
    if (sheet.curves.shift > 0) {
        y = addCaption({LayerName::texts, {left, y},
                        "Inviluppo traslato di a1 = " + decimalCommaText(sheet.curves.shift, 2) + " m", h,
                        TextAlign::left})
                .top +
            0.4f * h;
    }
    addCaption({LayerName::texts, {left, y}, momentCaption(request), ch, TextAlign::left});
    if (!layout.drawShear) return {layout.momentAxisY - moment.bottom, 0, moment.bottom};
    shear.include(addCaption(
        {LayerName::texts, {left, shear.top + 0.5f * h + 0.2f * ch}, shearCaption(request), ch, TextAlign::left}));
    return {layout.momentAxisY - moment.bottom, shear.top - layout.shearAxisY, std::min(moment.bottom, shear.bottom)};
}

// The deflection diagram in its band under the lowest side, lowest its bottom: the
// caption at the beam's left end a margin under it, the axis under the caption and
// clear of the curves' rising part, every span's fmax under its point, a line lower
// while it would meet the one before.
void addDeflectionBand(LabelledSheet& sheet, const DiagramLayout& layout, const SheetResults& results,
                       const SheetRequest& request, float lowest) {
    const float h = sheet.textHeight, ch = captionScale * h;
    double largest = 0, rising = 0;
    for (const SpanDeflectionCurves& c : results.deflections)
        for (const std::vector<CurvePoint>* branch : {&c.greatest, &c.least})
            for (const CurvePoint& p : *branch) {
                largest = std::max(largest, std::fabs(p.value));
                rising = std::max(rising, -p.value);
            }
    sheet.deflectionScale = request.deflectionScale.value_or(deflectionScaleFor(largest));
    sheet.deflectionFactor = single(static_cast<double>(sheet.layout.options.lengthScale) / sheet.deflectionScale);
    sheet.deflections = results.deflections;
    const float captionY = lowest - diagramsMargin * h - ch;
    sheet.extras.texts.push_back(
        {LayerName::texts, {layout.spanStart[1], captionY}, request.deflectionCaption, ch, TextAlign::left});
    sheet.deflectionAxisY =
        roundToThousandths(captionY - 0.2f * ch - 0.5f * h - single(rising * sheet.deflectionFactor));
    const std::size_t first = sheet.extras.texts.size();
    for (const SpanDeflection& f : results.greatestDeflections) {
        if (f.span < 1 || f.span > layout.spans) continue;
        const float x = pointX(single(f.greatest.at), drawnSpanStart(layout, f.span));
        const float deepest = sheet.deflectionAxisY - single(std::max(0.0, f.greatest.value) * sheet.deflectionFactor);
        SheetText text{LayerName::texts, {x, deepest - 1.5f * h}, valueText(f.greatest.value, "mm"), h,
                       TextAlign::centre};
        for (std::size_t i = first; i < sheet.extras.texts.size();)
            if (textBox(text).overlaps(textBox(sheet.extras.texts[i]))) {
                text.at.y -= 1.2f * h;
                i = first;
            } else {
                ++i;
            }
        sheet.extras.texts.push_back(std::move(text));
    }
}

// How far the sides' curves reach, from the engine's envelope: a first guess of the
// distance, which the labels' places then correct.
Reach curvesReach(const DiagramLayout& layout, const SheetCurves& curves) {
    double sagging = 0, positiveShear = 0;
    for (const SpanEnvelopePolylines& e : curves.envelope) {
        for (const CurvePoint& p : e.greatestMoment) sagging = std::max(sagging, p.value);
        for (const CurvePoint& p : e.greatestShear) positiveShear = std::max(positiveShear, p.value);
    }
    for (const ShiftedBranches& b : curves.shifted)
        for (const CurvePoint& p : b.sagging) sagging = std::max(sagging, p.value);
    return {static_cast<float>(sagging * layout.momentFactor), static_cast<float>(positiveShear * layout.shearFactor)};
}

// The texts' lines of a labelled sheet move at most this far from where they are
// asked (label_placement.h), and the captions take two lines: a distance with this
// much room on top of the curves keeps the two sides' texts from meeting.
constexpr float roomForTexts = 2 * (nearbyLines * 1.2f + 2) + 8;

// "2", "0,5", "2,5": a scale with the decimals it has.
std::string shortText(double value) {
    std::string text = decimalCommaText(value, 6);
    if (text.find(',') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == ',') text.pop_back();
    return text;
}

std::string scaleLine(const LabelledSheet& sheet, bool shear) {
    const DrawingOptions& o = sheet.layout.options;
    std::string line = "Scala delle lunghezze 1:" + scaleText(o.lengthScaleText, o.lengthScale) +
                       "   Momenti: 1 cm = " + scaleText(o.momentScaleText, o.momentScale) + " kNm";
    if (shear) line += "   Tagli: 1 cm = " + scaleText(o.shearScaleText, o.shearScale) + " kN";
    if (sheet.deflectionFactor > 0) line += "   Frecce: 1 cm = " + shortText(sheet.deflectionScale) + " mm";
    return line;
}

// Puts the sheet on its paper: the legend under the drawing, wrapped to the frame,
// or beside the title block, or with it in a column right of a drawing narrower
// than the paper; the frame; the title block in its lower right corner.
void putOnPaper(LabelledSheet& sheet, const DiagramLayout& layout, const SheetRequest& request) {
    const BeamData& beam = sheet.layout;
    const float h = sheet.textHeight;
    const float mm = unitsPerMm(beam.options.lengthScale);
    const SheetBox drawn = drawingBounds(beam, sheet);
    const float gap = 5 * mm;  // between the frame and what it holds, and between parts
    const float sideMargins = static_cast<float>(frameLeftMm + frameMarginMm) * mm + 2 * gap;
    const float endMargins = static_cast<float>(2 * frameMarginMm) * mm + 2 * gap;
    const TitleBlockTexts texts{request.project, request.contents, scaleLine(sheet, layout.drawShear), request.name};
    Sheet trial;
    const SheetBox block = addTitleBlock(trial, texts, {0, 0}, mm);
    const float blockHeight = block.top - block.bottom, blockWidth = block.right - block.left;
    const float drawnWidth = drawn.right - drawn.left, drawnHeight = drawn.top - drawn.bottom;
    // How the legend goes on a sheet whose frame holds width inside: beside the
    // title block, in the band at the bottom, when that takes less height than
    // under the drawing above the title block; and the height all of it then takes.
    // In a column, the drawing stands at the frame's left and the legend over the
    // title block at its right: a long sheet of a short beam takes a smaller paper.
    struct Arrangement {
        bool beside = false;
        bool column = false;
        float legendWidth = 0;
        float height = 0;
    };
    const auto legendHeight = [&](float within) {
        Sheet legend;
        const SheetBox box = addTable(legend, request.legend, 0, 0, h, within);
        return box.empty ? 0.0f : box.top - box.bottom;
    };
    const auto arranged = [&](float width) {
        Arrangement below{false, false, width, 0};
        const float under = legendHeight(width);
        below.height = drawnHeight + (under > 0 ? gap + under : 0) + gap + blockHeight;
        Arrangement best = below;
        const float aside = width - blockWidth;
        if (!request.legend.empty() && aside >= 40 * mm) {
            const Arrangement beside{true, false, aside, drawnHeight + gap + std::max(legendHeight(aside), blockHeight)};
            if (beside.height < best.height) best = beside;
        }
        const float right = width - drawnWidth - gap;
        if (right >= blockWidth - 2 * gap && right >= 40 * mm) {
            const float legend = legendHeight(right);
            const Arrangement column{false, true, right,
                                     std::max(drawnHeight, (legend > 0 ? legend + gap : 0) + blockHeight)};
            if (column.height < best.height) best = column;
        }
        return best;
    };
    const auto holds = [&](const PaperSize& p) {
        const float inside = static_cast<float>(p.widthMm) * mm - sideMargins;
        return drawnWidth <= inside && blockWidth <= inside + 2 * gap &&
               arranged(inside).height <= static_cast<float>(p.heightMm) * mm - endMargins;
    };
    sheet.leastPaper.reset();
    for (const PaperSize& p : paperSizes())
        if (holds(p)) {
            sheet.leastPaper = p;
            break;
        }
    sheet.paper = request.paper && holds(*request.paper) ? request.paper : sheet.leastPaper;

    // The frame's inside: the paper's less its margins, or the drawing's own size.
    float width = 0, height = 0;
    if (sheet.paper) {
        width = static_cast<float>(sheet.paper->widthMm) * mm - sideMargins;
        height = static_cast<float>(sheet.paper->heightMm) * mm - endMargins;
    } else {
        Sheet legend;
        const SheetBox natural = addTable(legend, request.legend, 0, 0, h, INFINITY);
        width = std::max({drawnWidth, natural.empty ? 0 : natural.right - natural.left, blockWidth - 2 * gap});
        height = arranged(width).height;
    }
    const Arrangement legendPlace = arranged(width);
    const float frameLeft = drawn.left - gap - (legendPlace.column ? 0 : (width - drawnWidth) / 2);
    const float frameTop = drawn.top + gap;
    SheetBox paper;
    paper.add({frameLeft - static_cast<float>(frameLeftMm) * mm, frameTop + static_cast<float>(frameMarginMm) * mm});
    paper.add({frameLeft + width + 2 * gap + static_cast<float>(frameMarginMm) * mm,
               frameTop - height - 2 * gap - static_cast<float>(frameMarginMm) * mm});
    const SheetBox frame = addSheetFrame(sheet.extras, paper, mm);
    addTitleBlock(sheet.extras, texts, {frame.right, frame.bottom}, mm);
    if (legendPlace.column)
        addTable(sheet.extras, request.legend, frame.right - gap - legendPlace.legendWidth, frame.top - gap, h,
                 legendPlace.legendWidth);
    else if (legendPlace.beside)
        addTable(sheet.extras, request.legend, frame.left + gap, frame.bottom + gap + legendHeight(legendPlace.legendWidth),
                 h, legendPlace.legendWidth);
    else
        addTable(sheet.extras, request.legend, frame.left + gap, drawn.bottom - gap, h, legendPlace.legendWidth);
    sheet.page = paper;
}
}  // namespace

std::string axisDistanceWords(const LabelledSheet& sheet) {
    if (!sheet.diagramsOverlap) return "";
    const DrawingOptions& o = sheet.layout.options;
    return "con la distanza degli assi di " + scaleText(o.axisDistanceText, o.axisDistance) +
           " cm i diagrammi del momento e del taglio si sovrappongono: li tiene separati una distanza di almeno " +
           std::to_string(static_cast<long long>(sheet.neededAxisDistance)) + " cm";
}

LabelledSheet labelledSheet(const BeamData& beam, SheetResults results, const SheetRequest& request) {
    LabelledSheet sheet;
    sheet.textHeight = labelHeight(beam);
    sheet.curves = std::move(results.curves);
    sheet.layout = beam;
    const Envelope& envelope = results.values;
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return sheet;
    const float h = sheet.textHeight;
    const int n = layout.spans;

    if (layout.drawShear) {
        // Laid out first with room enough that neither side's texts meet the other's,
        // to measure each side; then at the least distance that keeps them apart.
        const Reach guess = curvesReach(layout, sheet.curves);
        const float roomy = std::ceil(guess.momentDepth + guess.shearHeight + roomForTexts * h);
        sheet.layout = withAxisDistance(beam, roomy);
        DiagramLayout apart;
        diagramLayout(sheet.layout, apart);
        const Reach reach = composeDiagrams(sheet, apart, envelope, request);
        const float touching = reach.momentDepth + reach.shearHeight;
        sheet.neededAxisDistance = std::ceil(touching + diagramsMargin * h);
        if (request.automaticAxisDistance)
            sheet.layout = withAxisDistance(beam, sheet.neededAxisDistance);
        else
            sheet.layout = beam;
        sheet.diagramsOverlap = !request.automaticAxisDistance && !(beam.options.axisDistance >= touching);
        diagramLayout(sheet.layout, layout);
    }
    const Reach reach = composeDiagrams(sheet, layout, envelope, request);
    if (!results.deflections.empty()) addDeflectionBand(sheet, layout, results, request, reach.lowest);
    const BeamData& laid = sheet.layout;

    // The dimensions and the support numbers under all of it.
    const SheetBox drawn = drawingBounds(laid, sheet);
    std::vector<float> supports;
    std::vector<double> lengths;
    for (int k = 0; k <= n; ++k) supports.push_back(supportX(laid, layout, k));
    for (int s = 1; s <= n; ++s) lengths.push_back(laid.spanLength[s]);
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
    // Each support's reactions under its number, its spring and settlement under them.
    if (!results.reactions.empty() || !request.gives.empty()) {
        float numbers = INFINITY;
        for (std::size_t i = firstText; i < sheet.extras.texts.size(); ++i)
            numbers = std::min(numbers, textBox(sheet.extras.texts[i]).bottom);
        addSupportReactions(sheet.extras, supports, results.reactions, numbers - 0.4f * h, h, request.gives);
    }
    // The load scheme over the highest point of the moment side (hogging is drawn up):
    // its diagrams, envelopes, labels and captions.
    std::vector<float> starts;
    for (int s = 1; s <= n; ++s) starts.push_back(drawnSpanStart(layout, s));
    addLoadScheme(sheet.extras, request.loads, supports, starts, drawn.top + 2 * h, h);
    putOnPaper(sheet, layout, request);
    return sheet;
}

LabelledSheet labelledSheetOfConditions(const BeamData& record, const BeamModel& beam, double shift,
                                        const SheetRequest& request) {
    std::vector<std::vector<LoadedSpan>> conditions = loadedConditionsOf(beam);
    const std::vector<SpanEnvelopeCurves> envelope = envelopeBranchesOf(conditions);
    return labelledSheet(record, {sheetCurvesOf(std::move(conditions), envelope, shift), envelopeOf(beam)}, request);
}
