// The parts of the CAD sheet in drawing/: the support symbols, the dimensions, the
// paper and its frame, the tables of text and the title block, the load scheme, the curves as polylines against the bare drawing's segments, the
// shifted envelope against its closed forms, the placement of the texts, the R12
// polyline and the text of the DXF file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "beam/beam_model.h"
#include "drawing/diagram.h"
#include "drawing/layered_dxf.h"
#include "drawing/loaded_curves.h"
#include "drawing/labelled_drawing.h"
#include "drawing/sheet.h"
#include "drawing/sheet_curves.h"
#include "drawing/sheet_parts.h"
#include "analysis/envelope_curves.h"
#include "drawing/labelled_sheet.h"

namespace {

struct StringSink : ByteSink {
    std::string bytes;
    void write(std::string_view data) override { bytes += data; }
};

// Uniform load q and the moments ms and md at the left and right end of a span, hogging negative:
// M(x) = ms (L - x) / L + md x / L + q x (L - x) / 2.
struct Load {
    float q, ms, md;
};

// Spans and conditions (loads[c][s]), moment scale 20, length scale 50, no shear.
BeamData beamOf(const std::vector<float>& lengths, const std::vector<std::vector<Load>>& loads, bool shear = false) {
    BeamData beam;
    beam.spanCount = static_cast<float>(lengths.size());
    beam.conditionCount = static_cast<float>(loads.size());
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        // The beam counts spans and conditions from 1 and the lists from 0, hence the + 1. Each
        // condition has to list a load for each span, even one of length 0, since loads[c][s] is
        // read unchecked.
        beam.spanLength[static_cast<int>(s) + 1] = lengths[s];
        for (std::size_t c = 0; c < loads.size(); ++c) {
            SpanLoad& l = beam.loads(static_cast<int>(s) + 1, static_cast<int>(c) + 1);
            l.q = loads[c][s].q;
            l.ms = loads[c][s].ms;
            l.md = loads[c][s].md;
        }
    }
    // With these scales the tests below expect x at 100 units per metre and a moment M at y = 50 -
    // 2.5 M, so -20 lies at 100, above the axis at 50. The axis distance of 300 puts the shear
    // axis at 50 - 300 = -250.
    beam.options.momentScale = 20;
    beam.options.lengthScale = 50;
    beam.options.shearScale = 20;
    beam.options.axisDistance = 300;
    beam.options.drawShear = shear ? "S" : "N";
    beam.options.hatched = "S";
    return beam;
}

std::vector<SheetLine> linesOn(const Sheet& sheet, LayerName layer) {
    std::vector<SheetLine> found;
    for (const SheetLine& l : sheet.lines)
        if (l.layer == layer) found.push_back(l);
    return found;
}

// ---- Supports ------------------------------------------------------------------

TEST(SupportSymbol, ATriangleUnderAPinnedSupportAWallAtAFixedEndNothingAtAFreeOne) {
    const float h = 12.5f, x = 300, axis = 50;
    struct Case {
        SupportSymbol symbol;
        int outward;
    };
    for (const Case c : {Case{SupportSymbol::pinned, 1}, Case{SupportSymbol::fixed, -1}, Case{SupportSymbol::fixed, 1},
                         Case{SupportSymbol::none, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.symbol) * 10 + c.outward);
        Sheet sheet;
        addSupportSymbol(sheet, c.symbol, x, axis, h, c.outward);
        const std::vector<SheetLine> lines = linesOn(sheet, LayerName::supports);
        EXPECT_EQ(lines.size(), sheet.lines.size()) << "every line on VINCOLI";
        if (c.symbol == SupportSymbol::none) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        const SheetBox box = sheet.bounds();
        // Sized by the text height: within two heights of the support, at least one tall.
        EXPECT_LE(box.right - box.left, 4 * h);
        EXPECT_GE(box.top - box.bottom, h);
        EXPECT_LE(std::max(std::fabs(box.left - x), std::fabs(box.right - x)), 2 * h);
        if (c.symbol == SupportSymbol::pinned) {
            // Two sides meet at the tip on the axis; all of it under the axis.
            const auto atTip = std::count_if(lines.begin(), lines.end(), [&](const SheetLine& l) {
                return l.from == SheetPoint{x, axis} || l.to == SheetPoint{x, axis};
            });
            EXPECT_EQ(atTip, 2);
            EXPECT_EQ(box.top, axis);
            EXPECT_LT(box.bottom, axis);
        } else {
            // A wall at x across the axis; the strokes on the outer side only.
            const auto wall = std::count_if(lines.begin(), lines.end(), [&](const SheetLine& l) {
                return l.from.x == x && l.to.x == x && std::min(l.from.y, l.to.y) < axis && std::max(l.from.y, l.to.y) > axis;
            });
            EXPECT_EQ(wall, 1);
            for (const SheetLine& l : lines) {
                // Multiplying by outward folds both sides into one test: with outward -1 a stroke
                // end at 290 gives (-10) * (-1) = 10, while one at 310 gives -10 and fails. The
                // wall itself gives 0, which is why 0 is allowed.
                EXPECT_GE((l.from.x - x) * static_cast<float>(c.outward), 0);
                EXPECT_GE((l.to.x - x) * static_cast<float>(c.outward), 0);
            }
        }
    }
}

TEST(SupportGive, ASpringUnderTheSymbolAnArrowOutwardTheWayTheSupportSettles) {
    const float h = 10, x = 300, axis = 50;
    struct Case {
        SupportSymbol symbol;
        int outward;
        SupportGive give;
    };
    for (const Case c : {Case{SupportSymbol::pinned, 1, {1, 50000, 0}}, Case{SupportSymbol::pinned, -1, {0, 0, 0.005}},
                         Case{SupportSymbol::fixed, 1, {3, 1e5, -0.0025}}, Case{SupportSymbol::fixed, -1, {0, 800, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.symbol) * 10 + c.outward);
        Sheet rigid, giving;
        addSupportSymbol(rigid, c.symbol, x, axis, h, c.outward);
        addSupportSymbol(giving, c.symbol, x, axis, h, c.outward, c.give);
        EXPECT_EQ(linesOn(giving, LayerName::supports).size(), giving.lines.size()) << "every line on VINCOLI";
        // The flat strokes of a zigzag, under the symbol as drawn rigid; a pinned
        // support's ground line goes under the spring.
        std::vector<SheetLine> zigzag;
        for (const SheetLine& l : giving.lines)
            if (l.from.y != l.to.y && std::fabs(l.from.y - l.to.y) < 0.5f * std::fabs(l.from.x - l.to.x)) zigzag.push_back(l);
        const SheetBox still = rigid.bounds();
        if (c.give.spring > 0) {
            EXPECT_GE(zigzag.size(), 6u);
            for (const SheetLine& l : zigzag) {
                EXPECT_LT(std::max(l.from.y, l.to.y), c.symbol == SupportSymbol::pinned ? axis - h : still.bottom + 1e-3f);
                EXPECT_LT(std::fabs((l.from.x + l.to.x) / 2 - x), h);
            }
            EXPECT_LE(giving.bounds().bottom, still.bottom - 0.9f * h) << "the spring stands on a ground of its own";
        } else {
            EXPECT_TRUE(zigzag.empty());
        }
        // The arrow: the one vertical stroke off the support's line, outward of the symbol.
        std::vector<SheetLine> arrow;
        for (const SheetLine& l : giving.lines)
            if (l.from.x == l.to.x && std::fabs(l.from.x - x) > h) arrow.push_back(l);
        if (c.give.settlement == 0) {
            EXPECT_TRUE(arrow.empty());
            continue;
        }
        ASSERT_EQ(arrow.size(), 1u);
        const float side = static_cast<float>(c.outward);
        EXPECT_GT((arrow[0].from.x - x) * side, 0);
        EXPECT_GT((arrow[0].from.x - x) * side, (still.right - still.left) / 2 - 1e-3f) << "clear of the symbol";
        const float low = std::min(arrow[0].from.y, arrow[0].to.y), high = std::max(arrow[0].from.y, arrow[0].to.y);
        const float tip = c.give.settlement > 0 ? low : high;
        const auto atTip = std::count_if(giving.lines.begin(), giving.lines.end(), [&](const SheetLine& l) {
            return (l.from == SheetPoint{arrow[0].from.x, tip}) != (l.to == SheetPoint{arrow[0].from.x, tip}) &&
                   l.from.x != l.to.x;
        });
        EXPECT_EQ(atTip, 2) << "the head at the end the support moves to";
    }
}

TEST(SupportGive, GroupedNumbers) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{50000, "50 000"},    {120000.5, "120 000,5"}, {800, "800"},     {-2.5, "-2,5"}, {999, "999"},
                 {-1000, "-1 000"},    {0.25, "0,25"},           {1234567.891, "1 234 567,89"}, {5, "5"}};
    for (const auto& c : cases) EXPECT_EQ(groupedText(c.value), c.text) << c.value;
}

// A support's k and δ under its reactions; a column that would meet the one beside
// it goes down by as many lines as it has, its own lines kept together.
TEST(SupportGive, WrittenUnderTheReactionsAndKeptApart) {
    const float h = 10, top = 0;
    const std::vector<float> supports = {0, 1000, 1020};
    std::vector<ReactionEnvelope> reactions(3);
    for (int k = 0; k < 3; ++k) reactions[static_cast<std::size_t>(k)].support = k;
    Sheet without, with;
    addSupportReactions(without, supports, reactions, top, h);
    addSupportReactions(with, supports, reactions, top, h, {{0, 50000, 0}, {2, 1000, 0.005}});
    ASSERT_EQ(without.texts.size(), 6u);
    ASSERT_EQ(with.texts.size(), 9u);
    const auto find = [&](const std::string& text) -> const SheetText* {
        for (const SheetText& t : with.texts)
            if (t.text == text) return &t;
        return nullptr;
    };
    const SheetText* k0 = find("k = 50 000 kN/m");
    const SheetText* k2 = find("k = 1 000 kN/m");
    const SheetText* d2 = find("δ = 5 mm");
    ASSERT_TRUE(k0 && k2 && d2);
    EXPECT_EQ(k0->layer, LayerName::supports);
    EXPECT_EQ(k0->at.x, 0);
    EXPECT_NEAR(k0->at.y, without.texts[1].at.y - 1.3f * h, 1e-4) << "under Rmin";
    EXPECT_EQ(with.texts[0].at.y, without.texts[0].at.y);
    // Support 2 is too near support 1 to stand beside it: four lines lower.
    const std::vector<SheetText> column2 = {with.texts[5], with.texts[6], *k2, *d2};
    EXPECT_EQ(with.texts[5].text.rfind("Rmax", 0), 0u);
    EXPECT_NEAR(with.texts[5].at.y, top - h - 4 * 1.3f * h, 1e-3);
    for (std::size_t i = 1; i < column2.size(); ++i) EXPECT_NEAR(column2[i].at.y, column2[i - 1].at.y - 1.3f * h, 1e-3);
    for (std::size_t i = 0; i < with.texts.size(); ++i)
        for (std::size_t j = i + 1; j < with.texts.size(); ++j)
            EXPECT_FALSE(textBox(with.texts[i]).overlaps(textBox(with.texts[j]))) << with.texts[i].text << with.texts[j].text;
}

// ---- Dimensions and title ------------------------------------------------------

TEST(SpanDimensions, OneLengthPerSpanOverItsMiddleAndTheNumbersUnderTheSupports) {
    const float h = 12.5f;
    // Short spans whose lengths would overlap if they stayed on one row; a span of 0.
    const std::vector<float> xs = {0, 500, 560, 600, 600, 1050};
    const std::vector<double> lengths = {5, 0.6, 0.4, 0, 4.5};
    Sheet sheet;
    addSpanDimensions(sheet, xs, lengths, -400, h);
    std::vector<SheetText> spans, numbers;
    for (const SheetText& t : sheet.texts) {
        EXPECT_EQ(t.layer, LayerName::dimensions);
        (t.text.ends_with(" m") ? spans : numbers).push_back(t);
    }
    ASSERT_EQ(spans.size(), lengths.size());
    const char* const expected[] = {"5,00 m", "0,60 m", "0,40 m", "0,00 m", "4,50 m"};
    for (std::size_t s = 0; s < spans.size(); ++s) {
        EXPECT_EQ(spans[s].text, expected[s]);
        EXPECT_EQ(spans[s].align, TextAlign::centre);
        // The middles 530, 580 and 600 lie only 50 and 20 units apart, so texts that would collide
        // have to move in height, not sideways.
        EXPECT_FLOAT_EQ(spans[s].at.x, (xs[s] + xs[s + 1]) / 2);
        EXPECT_GT(spans[s].at.y, -400) << "above its line";
    }
    ASSERT_EQ(numbers.size(), xs.size());
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        EXPECT_EQ(numbers[k].text, std::to_string(k));
        EXPECT_EQ(numbers[k].at.x, xs[k]);
        EXPECT_LT(textBox(numbers[k]).top, -400) << "under the line";
    }
    for (std::size_t i = 0; i < sheet.texts.size(); ++i)
        for (std::size_t j = i + 1; j < sheet.texts.size(); ++j)
            EXPECT_FALSE(textBox(sheet.texts[i]).overlaps(textBox(sheet.texts[j])))
                << sheet.texts[i].text << " and " << sheet.texts[j].text;
    // The line of every span at y, from support to support.
    const std::vector<SheetLine> lines = linesOn(sheet, LayerName::dimensions);
    // Span 4 has length 0 and still needs its line, from (600, -400) to the same point.
    for (std::size_t s = 0; s < lengths.size(); ++s)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const SheetLine& l) {
            return l.from == SheetPoint{xs[s], -400} && l.to == SheetPoint{xs[s + 1], -400};
        })) << "span " << s + 1;
}

// ---- The sheet of paper, tables and the title block --------------------------------

TEST(Paper, TheSmallestLandscapeASheetThatHoldsTheSize) {
    struct Case {
        double width, height;
        const char* paper;  // nullptr: none holds it
    };
    const Case cases[] = {
        {0, 0, "A4"},        {297, 210, "A4"},   {297.01, 100, "A3"}, {100, 210.01, "A3"},
        {420, 297, "A3"},    {500, 100, "A2"},   {841, 594, "A1"},    {842, 10, "A0"},
        {1189, 841, "A0"},   {1190, 10, nullptr}, {10, 842, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<PaperSize> p = smallestPaper(c.width, c.height);
        if (!c.paper) {
            EXPECT_FALSE(p) << c.width << " x " << c.height;
            continue;
        }
        ASSERT_TRUE(p) << c.width << " x " << c.height;
        EXPECT_STREQ(p->name, c.paper) << c.width << " x " << c.height;
    }
    // ISO 216: each sheet half the next, its sides in the ratio of the root of two.
    const std::vector<PaperSize>& all = paperSizes();
    ASSERT_EQ(all.size(), 5u);
    for (const PaperSize& p : all) {
        EXPECT_NEAR(p.widthMm / p.heightMm, std::sqrt(2.0), 0.01) << p.name;
        EXPECT_STREQ(paperNamed(p.name)->name, p.name);
    }
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_NEAR(all[i].heightMm, all[i - 1].widthMm, 1) << all[i].name;
    EXPECT_FALSE(paperNamed("A5"));
    EXPECT_FALSE(paperNamed("a4")) << "the tools give the name in capitals";
}

TEST(Paper, AMillimetreOfPaperIsTheScaleOverTenUnitsAndTheFrameSitsInsideTheEdge) {
    // 1 unit = 1 cm of the beam: at 1:50 one millimetre of paper is 5 cm of the beam.
    EXPECT_FLOAT_EQ(unitsPerMm(50), 5);
    EXPECT_FLOAT_EQ(unitsPerMm(100), 10);
    EXPECT_FLOAT_EQ(unitsPerMm(20), 2);
    Sheet sheet;
    SheetBox paper;
    paper.add({-100, -1000});
    paper.add({-100 + 297 * 5.0f, -1000 + 210 * 5.0f});
    const SheetBox frame = addSheetFrame(sheet, paper, 5);
    EXPECT_FLOAT_EQ(frame.left, -100 + 20 * 5.0f);
    EXPECT_FLOAT_EQ(frame.right, -100 + 287 * 5.0f);
    EXPECT_FLOAT_EQ(frame.bottom, -1000 + 10 * 5.0f);
    EXPECT_FLOAT_EQ(frame.top, -1000 + 200 * 5.0f);
    ASSERT_EQ(sheet.lines.size(), 8u) << "two rectangles";
    for (const SheetLine& l : sheet.lines) EXPECT_EQ(l.layer, LayerName::titleBlock);
    const SheetBox drawn = sheet.bounds();
    EXPECT_FLOAT_EQ(drawn.left, paper.left);
    EXPECT_FLOAT_EQ(drawn.top, paper.top);
}

TEST(WrappedLines, AtBlanksWithinTheWidthAndInsideAWordTooLong) {
    struct Case {
        const char* text;
        std::size_t most;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 10, {""}},
        {"corta", 10, {"corta"}},
        {"×1,3 sulla campata 1; ×1 sulla campata 2", 20, {"×1,3 sulla campata", "1; ×1 sulla campata", "2"}},
        {"due  parole", 4, {"due", "paro", "le"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"però più già", 5, {"però", "più", "già"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrappedLines(c.text, c.most), c.lines) << c.text;
}

TEST(SheetTable, ColumnsAlignedRowsApartAndTheWidestColumnCutToFit) {
    const float h = 10, charWidth = 6;
    SheetTable table;
    table.above = {"Condizioni scritte: il fattore di ogni azione, campata per campata."};
    table.headings = {"Condizione", "Dà", "G1", "Q"};
    table.rows = {{"1", "Mmin appoggio 1", "×1,3 sulle campate 1, 2; ×1 sulla campata 3", "×1,5 su tutte"},
                  {"2", "Mmax campata 1, Mmax campata 3", "×1,3 su tutte", "×1,5 sulle campate 1, 3; ×0 sulla campata 2"},
                  {"una nota che va da una parte all'altra della tabella e oltre, più lunga di ogni riga"}};
    for (const float width : {10000.0f, 600.0f}) {
        Sheet sheet;
        const SheetBox box = addTable(sheet, table, 100, 0, h, width);
        ASSERT_FALSE(box.empty);
        EXPECT_FLOAT_EQ(box.left, 100);
        EXPECT_LE(box.right, 100 + width + 1e-3) << width;
        EXPECT_LE(box.top, 0 + 1e-3);
        // Every text inside the box, none over another.
        for (std::size_t i = 0; i < sheet.texts.size(); ++i) {
            const SheetBox t = textBox(sheet.texts[i]);
            EXPECT_LE(t.right, 100 + width + 1e-3) << sheet.texts[i].text;
            EXPECT_EQ(sheet.texts[i].layer, LayerName::texts);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(t.overlaps(textBox(sheet.texts[j]))) << sheet.texts[i].text << " / " << sheet.texts[j].text;
        }
        // Each column's texts share their left edge: the headings' edges.
        std::vector<float> edges;
        for (const SheetText& t : sheet.texts)
            if (std::find(table.headings.begin(), table.headings.end(), t.text) != table.headings.end())
                edges.push_back(t.at.x);
        ASSERT_EQ(edges.size(), 4u);
        for (const SheetText& t : sheet.texts) {
            if (t.text.rfind("Condizioni", 0) == 0 || t.text.rfind("una nota", 0) == 0) {
                EXPECT_FLOAT_EQ(t.at.x, 100) << "a line across starts at the table's edge";
                continue;
            }
            EXPECT_NE(std::find(edges.begin(), edges.end(), t.at.x), edges.end()) << t.text << " at " << t.at.x;
        }
        // The words of every cell are all written, in order.
        std::string written;
        for (const SheetText& t : sheet.texts) written += t.text + " ";
        for (const auto& row : table.rows)
            for (const std::string& cell : row)
                for (const std::string& word : wrappedLines(cell, 1000))
                    EXPECT_NE(written.find(word.substr(0, 5)), std::string::npos) << word;
        if (width > 1000) {
            // Wide enough: one line a row, the G1 column as wide as its widest cell.
            EXPECT_FLOAT_EQ(edges[3] - edges[2], charWidth * static_cast<float>(characterCount("×1,3 sulle campate 1, 2; ×1 sulla campata 3") + 2));
        } else {
            // Narrow: the long cells take several lines, the table still 600 wide at most.
            EXPECT_GT(box.top - box.bottom, 8 * 1.3f * h);
        }
    }
    // A rule under the headings, as wide as the columns.
    Sheet sheet;
    addTable(sheet, table, 0, 0, h, 10000);
    ASSERT_EQ(sheet.lines.size(), 1u);
    EXPECT_EQ(sheet.lines[0].from.y, sheet.lines[0].to.y);
    Sheet none;
    EXPECT_TRUE(addTable(none, {}, 0, 0, h, 100).empty);
    EXPECT_TRUE(none.texts.empty());
}

TEST(TitleBlock, EveryTextInItsCellInTheCornerGivenTheWidthOfTheUsualOne) {
    const float mm = 5;  // 1:50
    TitleBlockTexts texts;
    texts.project = {"Edificio residenziale in via Roma 12, Comune di Sopra", "Trave di piano, filo 3", "Rossi s.r.l.",
                     "Ing. Maria Bianchi", "12 maggio 2025", "S-07"};
    texts.contents = "Inviluppo esatto delle combinazioni, stato slu, combinazione fondamentale (NTC 2018, 2.5.3, "
                     "(2.5.1); coefficienti della Tab. 2.6.I). Categorie: Q categoria A (ψ0 0,7, ψ1 0,5, ψ2 0,3).";
    texts.scales = "Scala delle lunghezze 1:50   Momenti: 1 cm = 20 kNm   Tagli: 1 cm = 20 kN";
    texts.source = "FILO3.toml";
    Sheet sheet;
    const SheetBox block = addTitleBlock(sheet, texts, {3000, -500}, mm);
    EXPECT_FLOAT_EQ(block.right, 3000);
    EXPECT_FLOAT_EQ(block.bottom, -500);
    EXPECT_FLOAT_EQ(block.right - block.left, 180 * mm);
    EXPECT_GT(block.top - block.bottom, 40 * mm);
    EXPECT_LT(block.top - block.bottom, 90 * mm);
    std::string all;
    for (const SheetText& t : sheet.texts) {
        all += t.text + "\n";
        EXPECT_EQ(t.layer, LayerName::titleBlock);
        const SheetBox box = textBox(t);
        EXPECT_GE(box.left, block.left) << t.text;
        EXPECT_LE(box.right, block.right) << t.text;
        EXPECT_GE(box.bottom, block.bottom) << t.text;
        EXPECT_LE(box.top, block.top) << t.text;
        EXPECT_GE(t.height, 1.8f * mm - 1e-3) << "readable on paper";
    }
    for (const SheetLine& l : sheet.lines) EXPECT_EQ(l.layer, LayerName::titleBlock);
    for (std::size_t i = 0; i < sheet.texts.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(textBox(sheet.texts[i]).overlaps(textBox(sheet.texts[j])))
                << sheet.texts[i].text << " / " << sheet.texts[j].text;
    for (const char* caption : {"Opera", "Elemento", "Committente", "Progettista", "Contenuto", "Scale", "File", "Data",
                                "Tavola"})
        EXPECT_NE(all.find(std::string(caption) + "\n"), std::string::npos) << caption;
    for (const std::string& value : {texts.project.element, texts.project.client, texts.project.designer,
                                     texts.project.date, texts.project.sheetNumber, texts.scales, texts.source})
        EXPECT_NE(all.find(value + "\n"), std::string::npos) << value;
    // A long text is cut to lines in its cell, every word kept.
    EXPECT_EQ(all.find(texts.contents), std::string::npos);
    for (const char* word : {"Inviluppo", "fondamentale", "ψ0", "0,3)."}) EXPECT_NE(all.find(word), std::string::npos) << word;
}

// ---- The load scheme -----------------------------------------------------------------

// The upright lines at x (a band's side or stroke, an arrow's shaft).
std::vector<SheetLine> uprightAt(const Sheet& sheet, float x) {
    std::vector<SheetLine> found;
    for (const SheetLine& l : sheet.lines)
        if (std::fabs(l.from.x - x) < 1e-3f && std::fabs(l.to.x - x) < 1e-3f) found.push_back(l);
    return found;
}

// The lines along x from x0 to x1, their ordinates.
std::vector<float> alongAt(const Sheet& sheet, float x0, float x1) {
    std::vector<float> found;
    for (const SheetLine& l : sheet.lines)
        if (std::fabs(l.from.y - l.to.y) < 1e-3f && std::fabs(std::min(l.from.x, l.to.x) - x0) < 1e-3f &&
            std::fabs(std::max(l.from.x, l.to.x) - x1) < 1e-3f)
            found.push_back(l.from.y);
    std::sort(found.begin(), found.end());
    return found;
}

const SheetText* textNamed(const Sheet& sheet, const std::string& text) {
    for (const SheetText& t : sheet.texts)
        if (t.text == text) return &t;
    return nullptr;
}

// A crowded span: two downward forces a tenth of a metre apart, an upward one, two
// partial loads that overlap, a uniform load under them all; a row with nothing on
// it. Each part where its load is, the values apart from one another and from the
// arrows, the rows and the caption stacked up from the bottom asked.
TEST(LoadScheme, BandsArrowsAndValuesAtTheirLoadsTheValuesApartTheRowsStacked) {
    const float h = 12.5f, bottom = 700;
    SpanLoading crowded;
    crowded.uniform = 10;
    crowded.points = {{0.9, 40}, {1.0, 25.5}, {1.8, -15}};
    crowded.patches = {{0.2, 1.2, 5}, {0.8, 1.6, 2.25}};
    const LoadScheme scheme{"Carichi caratteristici delle azioni",
                            {{"G1", {crowded, {}}}, {"Q", {{0, {}, {}}, {0, {}, {}}}}}};
    // Two spans of 2 m and 3 m, the second drawn from 200.
    const std::vector<float> supports = {0, 200, 500}, starts = {0, 200};
    Sheet sheet;
    const SheetBox box = addLoadScheme(sheet, scheme, supports, starts, bottom, h);
    for (const SheetLine& l : sheet.lines) EXPECT_EQ(l.layer, LayerName::loads);
    for (const SheetText& t : sheet.texts) {
        EXPECT_EQ(t.layer, LayerName::loads) << t.text;
        EXPECT_GE(t.height, h) << t.text;
    }
    const SheetBox all = sheet.bounds();
    EXPECT_FLOAT_EQ(box.bottom, all.bottom);
    EXPECT_FLOAT_EQ(box.top, all.top);
    EXPECT_GE(all.bottom, bottom - 1e-3f) << "nothing under the bottom asked";

    // The rows' lines along the whole beam: Q's the lowest, on the bottom asked (its
    // name reaches a fifth of h under its baseline a tenth over the line); G1's above.
    const std::vector<float> rows = alongAt(sheet, 0, 500);
    ASSERT_EQ(rows.size(), 2u);
    const float qLine = rows[0], gLine = rows[1];
    EXPECT_NEAR(qLine, bottom + 0.1f * h, 1e-3f);
    const SheetText* g1 = textNamed(sheet, "G1");
    const SheetText* q = textNamed(sheet, "Q");
    ASSERT_TRUE(g1 && q);
    EXPECT_EQ(g1->align, TextAlign::right);
    EXPECT_LT(g1->at.x, supports[0]) << "the name at the left of the beam";
    EXPECT_NEAR(g1->at.y, gLine + 0.1f * h, 1e-3f);
    EXPECT_NEAR(q->at.y, qLine + 0.1f * h, 1e-3f);
    const SheetText* caption = textNamed(sheet, "Carichi caratteristici delle azioni");
    ASSERT_TRUE(caption);
    for (const SheetText& t : sheet.texts) {
        if (&t == caption) continue;
        EXPECT_GT(textBox(*caption).bottom, textBox(t).top) << t.text << " under the caption";
    }
    for (const SheetLine& l : sheet.lines) EXPECT_LT(std::max(l.from.y, l.to.y), textBox(*caption).bottom);

    // The uniform band over the first span alone: its top a line from support to support.
    const std::vector<float> uniformTop = alongAt(sheet, 0, 200);
    ASSERT_EQ(uniformTop.size(), 1u);
    EXPECT_GT(uniformTop[0], gLine);
    EXPECT_TRUE(alongAt(sheet, 200, 500).empty()) << "no band where there is no load";
    // The partial bands over their stretches, the second on top of the first.
    const std::vector<float> first = alongAt(sheet, 20, 120), second = alongAt(sheet, 80, 160);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(first[0] - uniformTop[0], uniformTop[0] - gLine, 1e-3f) << "on the uniform band, as deep";
    EXPECT_NEAR(second[0] - first[0], uniformTop[0] - gLine, 1e-3f) << "on the one it overlaps";

    // The arrows: a shaft from the top of the bands under it, the head at its lower end
    // for a downward force, at its upper end for an upward one, as long whatever the force.
    struct Arrow {
        float x;
        double force;
        float standsOn;
    };
    std::vector<SheetBox> arrows;
    for (const Arrow a : {Arrow{90, 40, second[0]}, Arrow{100, 25.5, second[0]}, Arrow{180, -15, uniformTop[0]}}) {
        SCOPED_TRACE(a.x);
        const std::vector<SheetLine> at = uprightAt(sheet, a.x);
        const auto shaft = std::find_if(at.begin(), at.end(), [&](const SheetLine& l) {
            return std::fabs(l.from.y - l.to.y) > 2 * h;
        });
        ASSERT_NE(shaft, at.end());
        const float low = std::min(shaft->from.y, shaft->to.y), high = std::max(shaft->from.y, shaft->to.y);
        EXPECT_NEAR(low, a.standsOn, 1e-3f);
        EXPECT_NEAR(high - low, 2.5f * h, 1e-3f);
        const float tip = a.force > 0 ? low : high;
        int head = 0;
        for (const SheetLine& l : sheet.lines)
            if (l.to == SheetPoint{a.x, tip} && l.from.x != a.x) {
                ++head;
                EXPECT_EQ(l.from.y > tip, a.force > 0) << "the head behind the tip";
            }
        EXPECT_EQ(head, 2);
        SheetBox b;
        b.add({a.x - 0.2f * h, low});
        b.add({a.x + 0.2f * h, high});
        arrows.push_back(b);
        const SheetText* value = textNamed(sheet, decimalCommaText(a.force, 2) + " kN");
        ASSERT_TRUE(value);
        EXPECT_FLOAT_EQ(value->at.x, a.x);
        EXPECT_GE(textBox(*value).bottom, high) << "over its arrow";
    }
    // Every value written once, none over another or across an arrow.
    for (const char* text : {"10,00 kN/m", "5,00 kN/m", "2,25 kN/m", "40,00 kN", "25,50 kN", "-15,00 kN"}) {
        int count = 0;
        for (const SheetText& t : sheet.texts) count += t.text == text;
        EXPECT_EQ(count, 1) << text;
    }
    EXPECT_EQ(sheet.texts.size(), 9u) << "two names, six values, the caption";
    for (std::size_t i = 0; i < sheet.texts.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(textBox(sheet.texts[i]).overlaps(textBox(sheet.texts[j])))
                << sheet.texts[i].text << " / " << sheet.texts[j].text;
        for (const SheetBox& a : arrows) EXPECT_FALSE(textBox(sheet.texts[i]).overlaps(a)) << sheet.texts[i].text;
    }
    // The uniform value over its span, the partial ones over their stretches.
    const SheetText* uniform = textNamed(sheet, "10,00 kN/m");
    ASSERT_TRUE(uniform);
    EXPECT_GT(uniform->at.x, 0);
    EXPECT_LT(uniform->at.x, 200);
    EXPECT_FLOAT_EQ(textNamed(sheet, "5,00 kN/m")->at.x, 70);
    EXPECT_FLOAT_EQ(textNamed(sheet, "2,25 kN/m")->at.x, 120);
}

// A trapezoid on a uniform load and a couple each way: the band's top slopes from
// 2 to 8 kN/m, its ends a quarter and the whole of 1.6 h over the uniform band,
// each end's value over it; each couple an arc of radius 1.2 h about its point on
// the band, its head at the end it turns to, its kNm over it; no value over another.
TEST(LoadScheme, ATrapezoidSlopesAsItsLoadAndACoupleTurnsItsWay) {
    const float h = 10;
    SpanLoading span;
    span.uniform = 5;
    span.trapezoids = {{1, 3, 2, 8}};
    span.couples = {{0.5, 10}, {3.5, -6}};
    Sheet sheet;
    addLoadScheme(sheet, {"", {{"G1", {span}}}}, {0, 400}, {0}, 0, h);
    const std::vector<float> along = alongAt(sheet, 0, 400);
    ASSERT_EQ(along.size(), 2u) << "the row's line and the uniform band's top";
    const float band = along[1];

    const auto slope = std::find_if(sheet.lines.begin(), sheet.lines.end(), [](const SheetLine& l) {
        return std::fabs(l.from.x - 100) < 1e-3f && std::fabs(l.to.x - 300) < 1e-3f;
    });
    ASSERT_NE(slope, sheet.lines.end()) << "a top from 1 m to 3 m";
    EXPECT_NEAR(slope->to.y - band, 1.6f * h, 1e-3f);
    EXPECT_NEAR(slope->from.y - band, 0.25f * 1.6f * h, 1e-3f);
    const SheetText* low = textNamed(sheet, "2,00 kN/m");
    const SheetText* high = textNamed(sheet, "8,00 kN/m");
    ASSERT_TRUE(low && high);
    EXPECT_GE(low->at.x, 100);
    EXPECT_LE(low->at.x, 150);
    EXPECT_GE(high->at.x, 250);
    EXPECT_LE(high->at.x, 300);
    EXPECT_GT(textBox(*low).bottom, slope->from.y);
    EXPECT_GT(textBox(*high).bottom, slope->to.y);

    for (const auto& [x, moment] : {std::pair{50.0f, 10.0}, std::pair{350.0f, -6.0}}) {
        SCOPED_TRACE(x);
        const auto onArc = [&](SheetPoint p) { return std::fabs(std::hypot(p.x - x, p.y - band) - 1.2f * h) < 1e-3f; };
        std::vector<SheetLine> arc;
        for (const SheetLine& l : sheet.lines)
            if (onArc(l.from) && onArc(l.to)) arc.push_back(l);
        ASSERT_GE(arc.size(), 12u);
        float top = band;
        for (const SheetLine& l : arc) top = std::max({top, l.from.y, l.to.y});
        EXPECT_NEAR(top, band + 1.2f * h, 0.05f * h) << "over the top of its point";
        // The head: two lines that are not the arc's meeting at one of its ends.
        std::vector<SheetPoint> tips;
        for (const SheetLine& l : sheet.lines)
            if (onArc(l.to) && !onArc(l.from) && std::hypot(l.from.x - l.to.x, l.from.y - l.to.y) < h) tips.push_back(l.to);
        ASSERT_EQ(tips.size(), 2u);
        EXPECT_EQ(tips[0], tips[1]);
        EXPECT_EQ(tips[0].x > x, moment > 0) << "clockwise ends on the right";
        EXPECT_LT(tips[0].y, band) << "at the lower end of the arc";
        const SheetText* value = textNamed(sheet, decimalCommaText(moment, 2) + " kNm");
        ASSERT_TRUE(value);
        EXPECT_FLOAT_EQ(value->at.x, x);
        EXPECT_GT(textBox(*value).bottom, top);
    }
    for (std::size_t i = 0; i < sheet.texts.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(textBox(sheet.texts[i]).overlaps(textBox(sheet.texts[j])))
                << sheet.texts[i].text << " / " << sheet.texts[j].text;
}

TEST(LoadScheme, NothingWithoutRowsAndABandsStrokesBoundedOnALongSpan) {
    Sheet none;
    EXPECT_TRUE(addLoadScheme(none, {"Carichi", {}}, {0, 500}, {0}, 0, 12.5f).empty);
    EXPECT_TRUE(none.lines.empty() && none.texts.empty());
    // 1000 km of uniform load: the band and a couple of hundred strokes, not millions.
    Sheet sheet;
    addLoadScheme(sheet, {"", {{"G1", {{3, {}, {}}}}}}, {0, 1e8f}, {0}, 0, 12.5f);
    EXPECT_GT(sheet.lines.size(), 100u);
    EXPECT_LT(sheet.lines.size(), 210u);
    // A short span: strokes a text height and a half apart.
    Sheet shortSpan;
    addLoadScheme(shortSpan, {"", {{"G1", {{3, {}, {}}}}}}, {0, 150}, {0}, 0, 10);
    int strokes = 0;
    for (const SheetLine& l : shortSpan.lines) strokes += l.from.x == l.to.x && l.from.x > 0 && l.from.x < 150;
    EXPECT_EQ(strokes, 9);
}

// ---- Curves --------------------------------------------------------------------

// What a curve sink is handed, kept.
struct Polyline {
    LayerName layer;
    std::vector<SheetPoint> points;
};
// Checks the order of calls while it collects: begin, two or more vertices, end, and loose lines
// only between polylines. The flag open carries that state; a test has to look at it after
// drawing, since a last polyline left without its end fails nothing here.
struct Collected : CurveSink {
    std::vector<SheetLine> lines;
    std::vector<Polyline> polylines;
    bool open = false;
    void line(LayerName layer, SheetPoint from, SheetPoint to) override {
        EXPECT_FALSE(open) << "a line inside a polyline";
        lines.push_back({layer, from, to});
    }
    void begin(LayerName layer) override {
        EXPECT_FALSE(open);
        open = true;
        polylines.push_back({layer, {}});
    }
    void vertex(SheetPoint p) override {
        EXPECT_TRUE(open);
        polylines.back().points.push_back(p);
    }
    void end() override {
        EXPECT_TRUE(open);
        EXPECT_GE(polylines.back().points.size(), 2u);
        open = false;
    }
};

// The sheet of a data file draws each condition as loaded spans, in double: its
// points are the bare drawing's to the rounding of a coordinate.
TEST(SheetCurves, EachDiagramIsOnePolylineThroughTheBareDrawingsPoints) {
    const BeamData beams[] = {
        beamOf({5, 4.5f}, {{{10, 0, -20}, {10, -20, 0}}, {{-5, 3, 7}, {30, 7, -40}}}, true),
        beamOf({0.7f, 3, 0, 6}, {{{10, 0, -1}, {10, -1, -5}, {0, -5, -5}, {8, -5, 0}}}, true),
    };
    for (const BeamData& beam : beams) {
        // The bare drawing's segments, rounded as its writer rounds them.
        std::set<std::pair<float, float>> points;
        auto record = [&](SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
            roundSegment(x1, y1, x2, y2);
            // The sheet hatches once at each place, to the farthest curve.
            if (kind == SegmentKind::momentHatching || kind == SegmentKind::shearHatching) return;
            points.insert({x1, y1});
            points.insert({x2, y2});
        };
        evaluateDiagrams(beam, record);
        Collected sheet;
        EXPECT_EQ(drawSheetCurves(beam, labelledSheetOfConditions(beam, modelOf(beam), 0), sheet), 0u);
        EXPECT_FALSE(sheet.open);
        const int spans = static_cast<int>(beam.spanCount), conditions = static_cast<int>(beam.conditionCount);
        int moment = 0, shear = 0, shearSpans = 0;
        for (int s = 1; s <= spans; ++s) shearSpans += beam.spanLength[s] != 0 ? 1 : 0;
        for (const SheetLine& l : sheet.lines) EXPECT_TRUE(l.layer == LayerName::axes || l.layer == LayerName::hatching);
        // The nearest point of the bare drawing, over both coordinates.
        const auto nearest = [&](SheetPoint v) {
            double best = HUGE_VAL;
            for (const auto& [x, y] : points) best = std::min(best, static_cast<double>(std::max(std::fabs(x - v.x), std::fabs(y - v.y))));
            return best;
        };
        for (const Polyline& p : sheet.polylines) {
            if (p.layer != LayerName::moment && p.layer != LayerName::shear) continue;
            moment += p.layer == LayerName::moment ? 1 : 0;
            shear += p.layer == LayerName::shear ? 1 : 0;
            const float axis = p.layer == LayerName::moment ? 50 : roundToThousandths(50 - 300.0f);
            EXPECT_EQ(p.points.front().y, axis) << "a diagram starts on its axis";
            EXPECT_EQ(p.points.back().y, axis) << "and ends on it";
            for (const SheetPoint& v : p.points) EXPECT_LE(nearest(v), 0.0021) << v.x << " " << v.y;
        }
        EXPECT_EQ(moment, spans * conditions);
        EXPECT_EQ(shear, shearSpans * conditions);
        // Every point of the bare drawing is drawn.
        std::vector<SheetPoint> drawn;
        for (const Polyline& p : sheet.polylines)
            if (p.layer == LayerName::moment || p.layer == LayerName::shear) drawn.insert(drawn.end(), p.points.begin(), p.points.end());
        for (const SheetLine& l : sheet.lines) drawn.insert(drawn.end(), {l.from, l.to});
        for (const auto& [x, y] : points) {
            double best = HUGE_VAL;
            for (const SheetPoint& v : drawn) best = std::min(best, static_cast<double>(std::max(std::fabs(x - v.x), std::fabs(y - v.y))));
            EXPECT_LE(best, 0.0021) << x << " " << y;
        }
    }
}

// A couple of 30 kNm at 2,13 m (between two of the bare drawing's samples) on a span
// of 5 m under 10 kN/m: the moment diagram takes
// two vertices at its abscissa, M just left of it and 30 kNm more just right of it;
// the envelope's branches the same; no other abscissa inside the span holds two.
TEST(SheetCurves, AMomentDiagramJumpsWhereACoupleStands) {
    const BeamData beam = beamOf({5}, {{{10, 0, 0}}});
    DiagramLayout layout;
    ASSERT_TRUE(diagramLayout(beam, layout));
    SpanLoading loading;
    loading.uniform = 10;
    loading.couples = {{2.13, 30}};
    const LoadedSpan span{5, loading, 0, 0};
    const std::vector<std::vector<LoadedSpan>> conditions = {{span}};
    Collected sheet;
    EXPECT_EQ(drawLoadedCurves(beam, sheetCurvesOf(conditions, envelopeBranchesOf(conditions), 0), sheet), 0u);
    const float at = pointX(2.13f, drawnSpanStart(layout, 1));
    // M0 = 19 x - 5 x^2 left of the couple (the left reaction 25 - 30 / 5), 30 more right of it.
    const double m = 19 * 2.13 - 5 * 2.13 * 2.13;
    const float left = momentY(layout, m), right = momentY(layout, m + 30);
    int diagrams = 0;
    for (const Polyline& p : sheet.polylines) {
        if (p.layer != LayerName::moment && p.layer != LayerName::envelope) continue;
        ++diagrams;
        std::map<float, int> perX;
        for (const SheetPoint& v : p.points) ++perX[v.x];
        const auto first = std::find_if(p.points.begin(), p.points.end(),
                                        [&](const SheetPoint& v) { return std::fabs(v.x - at) < 0.002f; });
        ASSERT_NE(first, p.points.end());
        ASSERT_NE(first + 1, p.points.end());
        EXPECT_NEAR(first->y, left, 0.002f);
        EXPECT_NEAR((first + 1)->x, at, 0.002f);
        EXPECT_NEAR((first + 1)->y, right, 0.002f);
        // The closing lines stand at the span's ends, the couple's jump at 2,13 m only.
        for (const auto& [x, count] : perX) {
            const bool end = x == p.points.front().x || x == p.points.back().x;
            if (!end && std::fabs(x - at) >= 0.002f) {
                EXPECT_EQ(count, 1) << x;
            }
        }
    }
    EXPECT_EQ(diagrams, 3);  // the condition's diagram and the envelope's two branches
}

// ---- The shifted envelope ------------------------------------------------------

TEST(ShiftedEnvelope, TwoPolylinesPerSpanOnTheirOwnLayerAtTheShiftedValues) {
    const BeamData beam = beamOf({5, 0, 3}, {{{10, 0, -25}, {0, -25, -25}, {12, -25, 0}}, {{5, 0, -15}, {0, -15, -15}, {0, -15, 0}}});
    DiagramLayout layout;
    ASSERT_TRUE(diagramLayout(beam, layout));
    const std::vector<SpanEnvelopeCurves> envelope = envelopeBranchesOf(loadedConditionsOf(modelOf(beam)));
    const std::vector<double> lengths = {5, 0, 3};
    const auto shiftedMoment = [&](double x, double a1, bool sagging) {
        return a1 > 0 ? shiftedMomentAt(envelope, lengths, x, a1, sagging) : shiftedMomentAt(envelope, lengths, x, 1e-12, sagging);
    };
    Collected all;
    drawSheetCurves(beam, labelledSheetOfConditions(beam, modelOf(beam), 0.4), all);
    Collected sheet;
    for (const Polyline& p : all.polylines)
        if (p.layer == LayerName::shifted) sheet.polylines.push_back(p);
    ASSERT_EQ(sheet.polylines.size(), 4u) << "a span of length 0 has none";
    const double starts[] = {0, 0, 5, 5};
    for (std::size_t i = 0; i < sheet.polylines.size(); ++i) {
        const Polyline& p = sheet.polylines[i];
        EXPECT_EQ(p.layer, LayerName::shifted);
        const bool sagging = i % 2 == 0;
        const float spanEnd = static_cast<float>(100 * (starts[i] + (i < 2 ? 5 : 3)));
        EXPECT_NEAR(p.points.front().x, 100 * starts[i], 0.001);
        EXPECT_NEAR(p.points.back().x, spanEnd, 0.002);
        for (const SheetPoint& v : p.points) {
            const double m = shiftedMoment(v.x / 100.0, 0.4, sagging);
            EXPECT_NEAR(v.y, 50 - 2.5 * m, 0.002) << v.x;
            // Shifted towards the unfavourable side: never better than unshifted.
            const double unshifted = shiftedMoment(v.x / 100.0, 0, sagging);
            EXPECT_TRUE(sagging ? m >= unshifted - 1e-9 : m <= unshifted + 1e-9) << v.x;
        }
    }
}

// ---- The DXF file --------------------------------------------------------------

TEST(DxfText, TheCodePageOfTheFileAndEscapesForTheRest) {
    struct Case {
        const char* name;
        // The input is UTF-8, the output one byte per character where code page 1252 has it, else
        // \U+ and four hexadecimal digits: CE B3 is U+03B3. A tab becomes a blank, and bytes that
        // are no UTF-8 become a question mark.
        std::string utf8, dxf;
    };
    // Some literals are split because a \x escape takes in each hexadecimal digit that follows: in
    // one piece, \x93 and the 3 after it would be read as a single value.
    const Case cases[] = {
        {"plain", "Momenti: 1 cm = 20 kNm", "Momenti: 1 cm = 20 kNm"},
        {"Latin-1 letters", "perch\xC3\xA9 pi\xC3\xB9", "perch\xE9 pi\xF9"},
        {"the euro and the middle dot", "\xE2\x82\xAC 1\xC2\xB7G", "\x80 1\xB7G"},
        {"an en dash of 1252", "1\xE2\x80\x93" "3", "1\x96" "3"},
        {"gamma, not in 1252", "\xCE\xB3G1", "\\U+03B3G1"},
        {"a sign outside the plane's first page", "\xE2\x88\x92" "5", "\\U+2212" "5"},
        {"a tab", "a\tb", "a b"},
        {"a stray continuation byte", "a\x80z", "a?z"},
        {"a cut sequence", "a\xC3", "a?"},
    };
    for (const Case& c : cases) EXPECT_EQ(dxfText(c.utf8), c.dxf) << c.name;
    EXPECT_LE(dxfText(std::string(400, 'x')).size(), 250u) << "R12 values are short";
}

TEST(DxfPolyline, OneHeadAVertexPerPointAndTheEndOfTheSequence) {
    StringSink out;
    writeDxfPolyline(out, "MOMENTO", {{0, 50}, {5.0004f, -12.3456f}});
    // The head says that vertices follow (66, 1) and that the line is open (70, 0); its own point
    // is a fixed 0, 0. The layer is repeated on each entity, the closing one included.
    EXPECT_EQ(out.bytes,
              "0\nPOLYLINE\n8\nMOMENTO\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n0\n"
              // Coordinates as every number of the drawing is written (formatDxfNumber).
              "0\nVERTEX\n8\nMOMENTO\n10\n 0\n20\n50\n30\n0.0\n"
              "0\nVERTEX\n8\nMOMENTO\n10\n5\n20\n-12.346\n30\n0.0\n"
              "0\nSEQEND\n8\nMOMENTO\n");
}

TEST(LabelledDxf, TheHeaderAndTheOpeningViewEncloseEveryEntity) {
    BeamData beam = beamOf({5, 4.5f}, {{{10, 0, -20}, {10, -20, 0}}, {{-5, 3, 7}, {30, 7, -40}}}, true);
    LabelledSheet sheet;
    sheet.textHeight = 12.5f;
    sheet.curves = sheetCurvesOf(loadedConditionsOf(modelOf(beam)), envelopeBranchesOf(loadedConditionsOf(modelOf(beam))), 0.5);
    sheet.labels.push_back({-30, 120, "Scala delle lunghezze 1:50", DrawingLabel::Align::left});
    addSupportSymbol(sheet.extras, SupportSymbol::fixed, 0, 50, 12.5f, -1);
    sheet.extras.texts.push_back({LayerName::dimensions, {475, -700}, "9,50 m", 12.5f, TextAlign::centre});
    StringSink out;
    writeLabelledDxf(out, beam, sheet);
    const std::string& f = out.bytes;
    // The file's groups, code and value.
    std::vector<std::pair<int, std::string>> groups;
    for (std::size_t at = 0; at < f.size();) {
        const std::size_t a = f.find('\n', at), b = f.find('\n', a + 1);
        if (b == std::string::npos) break;
        groups.push_back({std::stoi(f.substr(at, a - at)), f.substr(a + 1, b - a - 1)});
        at = b + 1;
    }
    const auto after = [&](const std::string& name, int code) -> double {
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groups[i].second == name)
                for (std::size_t j = i + 1; j < groups.size(); ++j)
                    if (groups[j].first == code) return std::stod(groups[j].second);
        ADD_FAILURE() << name << " " << code;
        return NAN;
    };
    const double left = after("$EXTMIN", 10), bottom = after("$EXTMIN", 20);
    const double right = after("$EXTMAX", 10), top = after("$EXTMAX", 20);
    const SheetBox box = drawingBounds(beam, sheet);
    EXPECT_NEAR(left, box.left, 1e-3);
    EXPECT_NEAR(right, box.right, 1e-3);
    EXPECT_NEAR(bottom, box.bottom, 1e-3);
    EXPECT_NEAR(top, box.top, 1e-3);
    EXPECT_LE(left, -30) << "the title's left edge counts";
    EXPECT_LE(bottom, -700 - 0.2 * 12.5 + 1e-3) << "the dimension text's box counts";
    // Every coordinate of every entity inside the extents.
    bool entities = false;
    std::size_t coordinates = 0;
    for (const auto& [code, value] : groups) {
        if (value == "ENTITIES") entities = true;
        if (!entities || !(code == 10 || code == 11 || code == 20 || code == 21)) continue;
        const double v = std::stod(value);
        ++coordinates;
        if (code == 10 || code == 11) {
            EXPECT_GE(v, left - 1e-3);
            EXPECT_LE(v, right + 1e-3);
        } else {
            EXPECT_GE(v, bottom - 1e-3);
            EXPECT_LE(v, top + 1e-3);
        }
    }
    EXPECT_GT(coordinates, 1000u);
    // The view: centred on the extents, a square as wide as their longer side and a
    // little more, so that any window at least as wide as tall shows all of them.
    const double cx = after("*ACTIVE", 12), cy = after("*ACTIVE", 22);
    const double height = after("*ACTIVE", 40), width = height * after("*ACTIVE", 41);
    const double longer = std::max(right - left, top - bottom);
    EXPECT_NEAR(cx, (left + right) / 2, 1e-2);
    EXPECT_NEAR(cy, (bottom + top) / 2, 1e-2);
    EXPECT_GE(height, longer);
    EXPECT_LE(height, 1.1 * longer);
    EXPECT_NEAR(width, height, 1e-3);
    EXPECT_LT(f.find("$EXTMIN"), f.find("ENTITIES")) << "the header comes first";
    EXPECT_NE(f.find("0\nPOLYLINE\n8\nTRASLATO\n"), std::string::npos);
    EXPECT_TRUE(f.ends_with("0\nENDSEC\n0\nEOF\r\n"));
}

}  // namespace
