// The PDF page of the labelled sheet, without the tools: the page is the sheet's
// paper with its edge on the page's edge, the font built into the program read against the names its own post
// table gives its glyphs, the subset read back (every outline and advance of the
// glyphs kept, the composites' parts, the checksums a font file carries), and the
// file's own structure (every object where the cross-reference table says, the
// same bytes each time, nothing written when no A sheet holds the drawing). What a
// PDF reader makes of the page is held by tests/e2e/e2e_cli_pdf.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "analysis/span_results.h"
#include "beam/beam_model.h"
#include "drawing/embedded_font.h"
#include "drawing/labelled_sheet.h"
#include "drawing/pdf_picture.h"
#include "drawing/true_type.h"
#include "files/byte_sink.h"

namespace {

std::uint32_t be(std::string_view b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}

struct TableEntry {
    std::uint32_t checksum, offset, length;
};

std::map<std::string, TableEntry> directoryOf(std::string_view font) {
    std::map<std::string, TableEntry> tables;
    const std::uint32_t count = be(font, 4, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t r = 12 + 16 * i;
        tables[std::string(font.substr(r, 4))] = {be(font, r + 4, 4), be(font, r + 8, 4), be(font, r + 12, 4)};
    }
    return tables;
}

std::uint32_t sumOfWords(std::string_view bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        for (std::size_t k = 0; k < 4; ++k)
            sum += static_cast<std::uint32_t>(i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0)
                   << (24 - 8 * k);
    return sum;
}

std::string_view builtIn() {
    return {reinterpret_cast<const char*>(embeddedSansBytes), embeddedSansSize};
}

// The name the font's post table (format 2) gives a glyph, or its index among
// the 258 standard Macintosh names ("#36") when it takes one of those.
std::string postName(std::string_view font, std::uint16_t glyph) {
    const TableEntry post = directoryOf(font).at("post");
    EXPECT_EQ(be(font, post.offset, 4), 0x00020000u);
    const std::uint32_t count = be(font, post.offset + 32, 2);
    const std::uint32_t index = be(font, post.offset + 34 + 2 * glyph, 2);
    if (index < 258) return "#" + std::to_string(index);
    std::size_t at = post.offset + 34 + 2 * count;
    for (std::uint32_t k = 258; k < index; ++k) at += 1 + static_cast<unsigned char>(font[at]);
    return std::string(font.substr(at + 1, static_cast<unsigned char>(font[at])));
}

// --- the font -----------------------------------------------------------------------

// The cmap's glyph of each character is the one the post table names for it: the
// standard Macintosh names of ASCII (space is the fourth), DejaVu's own of the rest.
TEST(EmbeddedFont, TheGlyphOfACharacterIsTheOneNamedForIt) {
    const TrueTypeFont& font = embeddedSans();
    for (char32_t c = 0x20; c < 0x7F; ++c)
        EXPECT_EQ(postName(builtIn(), font.glyphOf(c)), "#" + std::to_string(c - 0x20 + 3)) << static_cast<char>(c);
    const std::map<char32_t, std::string> named = {{U'\u03C8', "psi"},   {U'\u03B3', "gamma"},
                                                   {U'\u2013', "#178"} /* endash, a standard name */, {U'\u03C6', "phi"},
                                                   {U'\u0394', "uni0394"}};
    for (const auto& [code, name] : named) EXPECT_EQ(postName(builtIn(), font.glyphOf(code)), name) << name;
    EXPECT_EQ(font.glyphOf(0x10000), 0);   // beyond the plane the cmap covers
    EXPECT_EQ(font.glyphOf(0xE000), 0);    // a private character DejaVu lacks
    EXPECT_EQ(font.unitsPerEm(), 2048);
    // Advances as DejaVu Sans draws them: the digits all alike, "i" narrower than "m".
    for (char32_t d = U'1'; d <= U'9'; ++d) EXPECT_EQ(font.advance(font.glyphOf(d)), font.advance(font.glyphOf(U'0')));
    EXPECT_LT(font.advance(font.glyphOf(U'i')), font.advance(font.glyphOf(U'm')));
}

// The subset: the glyphs asked and their composites' parts with their outlines and
// advances, every other glyph up to the last kept empty, the tables' checksums and
// the whole file's as a font file carries them.
TEST(EmbeddedFont, TheSubsetKeepsTheGlyphsAskedAndTheirParts) {
    const TrueTypeFont& font = embeddedSans();
    std::set<std::uint16_t> asked;
    for (char32_t c : std::u32string(U"Aeè×²ψγ0 ")) asked.insert(font.glyphOf(c));
    const std::set<std::uint16_t> kept = font.withComponents(asked);
    // "è" is a composite in DejaVu Sans: "e" and the grave accent, kept with it.
    const std::string_view grave = font.outline(font.glyphOf(U'è'));
    ASSERT_GE(grave.size(), 10u);
    EXPECT_LT(static_cast<std::int16_t>(be(grave, 0, 2)), 0) << "not a composite";
    const auto firstPart = static_cast<std::uint16_t>(be(grave, 12, 2));
    EXPECT_TRUE(kept.count(firstPart));
    EXPECT_NE(firstPart, font.glyphOf(U'è'));
    EXPECT_GT(kept.size(), asked.size() + 1) << "no part of a composite was added";
    EXPECT_TRUE(kept.count(0));

    const std::string bytes = font.subset(asked);
    const TrueTypeFont subset(bytes);
    EXPECT_EQ(subset.glyphCount(), *kept.rbegin() + 1);
    EXPECT_EQ(subset.unitsPerEm(), font.unitsPerEm());
    for (int g = 0; g < subset.glyphCount(); ++g) {
        const auto glyph = static_cast<std::uint16_t>(g);
        EXPECT_EQ(subset.advance(glyph), font.advance(glyph)) << g;
        if (kept.count(glyph))
            EXPECT_EQ(subset.outline(glyph), font.outline(glyph)) << g;
        else
            EXPECT_TRUE(subset.outline(glyph).empty()) << g;
    }
    EXPECT_LT(bytes.size(), builtIn().size() / 10);

    const std::map<std::string, TableEntry> tables = directoryOf(bytes);
    for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep", "name"})
        EXPECT_TRUE(tables.count(tag)) << tag;
    EXPECT_FALSE(tables.count("cmap"));
    std::string previous;
    for (const auto& [tag, entry] : tables) {
        EXPECT_EQ(entry.offset % 4, 0u) << tag;
        std::string table = bytes.substr(entry.offset, entry.length);
        if (tag == "head") table.replace(8, 4, std::string(4, '\0'));
        EXPECT_EQ(sumOfWords(table), entry.checksum) << tag;
    }
    EXPECT_EQ(sumOfWords(bytes), 0xB1B0AFBAu);
    // The copyright and licence travel with every copy.
    const TableEntry name = tables.at("name");
    EXPECT_EQ(bytes.substr(name.offset, name.length), std::string(builtIn().substr(directoryOf(builtIn()).at("name").offset,
                                                                                   name.length)));
}

// --- the file -----------------------------------------------------------------------

BeamData beamOf(int spans, const char* length) {
    BeamData b;
    b.spanCount = static_cast<float>(spans);
    b.spanCountText = std::to_string(spans);
    b.conditionCount = 1;
    b.conditionCountText = "1";
    for (int s = 1; s <= spans; ++s) {
        b.spanLength[s] = std::stof(length);
        b.spanLengthText[s] = length;
        b.loads(s, 1).q = 10;
        b.loads(s, 1).qText = "10";
        b.loads(s, 1).msText = b.loads(s, 1).mdText = "0";
    }
    DrawingOptions& o = b.options;
    o.momentScale = 20;
    o.momentScaleText = "20";
    o.shearScale = 20;
    o.shearScaleText = "20";
    o.lengthScale = 50;
    o.lengthScaleText = "50";
    o.axisDistance = 300;
    o.axisDistanceText = "300";
    o.drawShear = "S";
    o.hatched = "S";
    return b;
}

LabelledSheet sheetOf(const BeamData& b, std::optional<PaperSize> paper = std::nullopt) {
    SheetRequest request;
    request.name = "PROVA.cad";
    request.legend.above = {"\u03c80 = 0,7 \u00d7 \u03b3 m\u00b2 perch\u00e9"};
    request.paper = paper;
    return labelledSheetOfConditions(b, modelOf(b), 0, request);
}

constexpr double pointsPerMm = 72 / 25.4;

// The page's size in points from its MediaBox.
std::pair<double, double> mediaBoxOf(const std::string& pdf) {
    std::smatch m;
    const std::regex box("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]");
    if (!std::regex_search(pdf, m, box)) return {0, 0};
    return {std::stod(m[1]), std::stod(m[2])};
}

// Every point a path of the content stream moves or draws to ("x y m", "x y l").
std::vector<std::pair<double, double>> pathPointsOf(const std::string& pdf) {
    std::vector<std::pair<double, double>> points;
    const std::regex point("(-?[0-9.]+) (-?[0-9.]+) [ml]\n");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), point); it != std::sregex_iterator(); ++it)
        points.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return points;
}

bool hasNear(const std::vector<double>& values, double wanted) {
    return std::any_of(values.begin(), values.end(), [&](double v) { return std::fabs(v - wanted) < 0.01; });
}

// Every object starts where the cross-reference table says, the table where
// startxref says, the content stream is as long as its length object; two
// writings are the same bytes, and the page is the sheet's paper.
TEST(PdfPicture, TheFileIsWhereItsCrossReferenceSaysAndTheSameEachTime) {
    const BeamData beam = beamOf(2, "5");
    const LabelledSheet sheet = sheetOf(beam);
    StringSink first, second;
    ASSERT_TRUE(writePdf(first, sheet.layout, sheet).ok());
    ASSERT_TRUE(writePdf(second, sheet.layout, sheet).ok());
    EXPECT_TRUE(first.text == second.text);
    const std::string& pdf = first.text;
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    const std::size_t count = std::stoul(pdf.substr(xref + 7));
    EXPECT_EQ(count, 12u);
    for (std::size_t i = 1; i < count; ++i) {
        const std::size_t at = std::stoul(pdf.substr(xref + 5 + pdf.substr(xref + 5).find('\n') + 1 + 20 * i, 10));
        const std::string head = std::to_string(i) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(at, head.size(), head), 0) << "object " << i;
    }
    const std::size_t content = pdf.find("stream\n", pdf.find("4 0 obj\n")) + 7;
    const std::size_t length = std::stoul(pdf.substr(pdf.find("5 0 obj\n") + 8));
    EXPECT_EQ(pdf.compare(content + length, 10, "\nendstream"), 0);
    // The sheet's paper, landscape, in points: 10 m at 1:50 is 200 mm, on an A4.
    ASSERT_TRUE(sheet.paper);
    EXPECT_STREQ(sheet.paper->name, "A4");
    EXPECT_NE(pdf.find("/MediaBox [0 0 841.89 595.276]"), std::string::npos);
    EXPECT_EQ(pdf.find("Date"), std::string::npos);
    EXPECT_TRUE(std::regex_search(pdf, std::regex("/ID \\[<[0-9A-F]{32}> <[0-9A-F]{32}>\\]")));
    // The same drawing with another text has another /ID.
    LabelledSheet other = sheet;
    other.extras.texts.front().text += "!";
    StringSink third;
    ASSERT_TRUE(writePdf(third, sheet.layout, other).ok());
    EXPECT_NE(third.text.substr(third.text.find("/ID")), pdf.substr(pdf.find("/ID")));
}

// The paper's edge is the page's edge and the frame is 20 mm in from the left,
// 10 mm from the other sides, on every A size the sheet is drawn for (the smallest
// and one asked larger); nothing is drawn off the page.
TEST(PdfPicture, ThePaperEdgeIsThePageEdgeAndTheFrameLandsWhereItIsDrawn) {
    const BeamData beam = beamOf(2, "5");
    for (const std::optional<PaperSize> asked : {std::optional<PaperSize>{}, paperNamed("A1")}) {
        const LabelledSheet sheet = sheetOf(beam, asked);
        ASSERT_TRUE(sheet.paper);
        SCOPED_TRACE(sheet.paper->name);
        if (asked) {
            EXPECT_STREQ(sheet.paper->name, "A1");
        }
        StringSink out;
        ASSERT_TRUE(writePdf(out, sheet.layout, sheet).ok());
        const auto [width, height] = mediaBoxOf(out.text);
        EXPECT_NEAR(width, sheet.paper->widthMm * pointsPerMm, 0.001);
        EXPECT_NEAR(height, sheet.paper->heightMm * pointsPerMm, 0.001);
        std::vector<double> xs, ys;
        for (const auto& [x, y] : pathPointsOf(out.text)) {
            EXPECT_GE(x, -0.01);
            EXPECT_LE(x, width + 0.01);
            EXPECT_GE(y, -0.01);
            EXPECT_LE(y, height + 0.01);
            xs.push_back(x);
            ys.push_back(y);
        }
        EXPECT_TRUE(hasNear(xs, 0) && hasNear(xs, width) && hasNear(ys, 0) && hasNear(ys, height)) << "no paper edge";
        EXPECT_TRUE(hasNear(xs, 20 * pointsPerMm)) << "no frame 20 mm from the left edge";
        EXPECT_TRUE(hasNear(xs, width - 10 * pointsPerMm)) << "no frame 10 mm from the right edge";
        EXPECT_TRUE(hasNear(ys, 10 * pointsPerMm) && hasNear(ys, height - 10 * pointsPerMm))
            << "no frame 10 mm from the bottom and top";
        EXPECT_TRUE(hasNear(xs, width - (10 + 180) * pointsPerMm)) << "no title block 180 mm wide in the corner";
    }
}

// A drawing no A0 holds with its frame and title block: nothing written, the
// refusal saying how large the sheet is at its scale.
TEST(PdfPicture, RefusesASheetNoASheetHolds) {
    const BeamData huge = beamOf(19, "10");  // 190 m: 3,8 m across at 1:50
    const LabelledSheet sheet = sheetOf(huge);
    ASSERT_FALSE(sheet.paper);
    StringSink none;
    const Outcome<std::size_t> onNone = writePdf(none, sheet.layout, sheet);
    ASSERT_FALSE(onNone.ok());
    EXPECT_TRUE(none.text.empty());
    EXPECT_EQ(sheetPage(sheet).refusal(), onNone.refusal());
    EXPECT_NE(onNone.refusal().find("la tavola alla scala 1:50 con la cornice e il cartiglio misura 38"),
              std::string::npos)
        << onNone.refusal();
    EXPECT_NE(onNone.refusal().find(": non sta nemmeno in un foglio A0 (1189 x 841 mm)"), std::string::npos)
        << onNone.refusal();
    const BeamData small = beamOf(2, "5");
    EXPECT_STREQ(sheetPage(sheetOf(small)).value().name, "A4");
}

}  // namespace
